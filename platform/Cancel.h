#pragma once

// Cancellation of one piece of work. The window that starts a worker keeps the worker's
// token in its CancelGroup and cancels the group when it closes or stops; the worker (and
// every fetch it makes) checks the token and ends early. The process-wide abort flag
// (Worker.h) stays for the end of the program.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class CancelToken
{
public:
    void cancel() { m_cancelled.store(true); }
    bool cancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled { false };
};

using CancelTokenPtr = std::shared_ptr<CancelToken>;

// Hands out tokens and cancels all of them at once. Thread-safe; cancels what is still
// alive when it is destroyed.
class CancelGroup
{
public:
    CancelGroup() = default;
    CancelGroup(const CancelGroup &) = delete;
    CancelGroup &operator=(const CancelGroup &) = delete;
    ~CancelGroup() { cancelAll(); }

    CancelTokenPtr newToken()
    {
        auto token = std::make_shared<CancelToken>();
        const std::lock_guard guard(m_mutex);
        std::erase_if(m_tokens, [](const std::weak_ptr<CancelToken> &t) { return t.expired(); });
        m_tokens.push_back(token);
        return token;
    }

    void cancelAll()
    {
        const std::lock_guard guard(m_mutex);
        for (const auto &weak : m_tokens)
            if (const auto token = weak.lock())
                token->cancel();
        m_tokens.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<std::weak_ptr<CancelToken>> m_tokens;
};

} // namespace platform
