#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// A list of records with a re-entrant lock of its own. It owns its records:
// removing a record releases it. Share it through std::shared_ptr so that a worker
// that ends late still writes to a live list.
//
// Nothing it hands out outlives its lock: callers get copies, or run a function
// while the lock is held.
template <typename T> class ThreadList
{
public:
    using Items = std::vector<std::unique_ptr<T>>;

    // Runs `f(items)` with the lock held and returns what it returns. The reference
    // must not escape `f`.
    template <typename F> decltype(auto) withLock(F &&f)
    {
        const std::lock_guard guard(m_mutex);
        return std::forward<F>(f)(m_items);
    }
    template <typename F> decltype(auto) withLock(F &&f) const
    {
        const std::lock_guard guard(m_mutex);
        return std::forward<F>(f)(std::as_const(m_items));
    }

    void append(std::unique_ptr<T> item)
    {
        const std::lock_guard guard(m_mutex);
        m_items.push_back(std::move(item));
    }
    void append(T item) { append(std::make_unique<T>(std::move(item))); }

    // A copy of every record, in list order.
    std::vector<T> snapshot() const
    {
        const std::lock_guard guard(m_mutex);
        std::vector<T> out;
        out.reserve(m_items.size());
        for (const auto &item : m_items)
            out.push_back(*item);
        return out;
    }

    template <typename Pred> std::size_t removeIf(Pred pred)
    {
        const std::lock_guard guard(m_mutex);
        return std::erase_if(m_items, [&](const std::unique_ptr<T> &p) { return pred(*p); });
    }

    void clear()
    {
        const std::lock_guard guard(m_mutex);
        m_items.clear();
    }

    std::size_t size() const
    {
        const std::lock_guard guard(m_mutex);
        return m_items.size();
    }

private:
    mutable std::recursive_mutex m_mutex;
    Items m_items;
};

// An ordered string list whose membership test ignores letter case.
class CaseInsensitiveStringList
{
public:
    bool contains(const QString &s) const { return m_folded.contains(s.toCaseFolded()); }
    void append(const QString &s)
    {
        m_items.append(s);
        m_folded.insert(s.toCaseFolded());
    }
    void clear()
    {
        m_items.clear();
        m_folded.clear();
    }
    qsizetype size() const { return m_items.size(); }
    const QStringList &items() const { return m_items; }

private:
    QStringList m_items;
    QSet<QString> m_folded;
};

} // namespace platform
