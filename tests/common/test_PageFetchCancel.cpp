// A fetch cancelled before any answer has arrived: while its host name is being resolved,
// while it connects and while it waits for the first byte. Its own program, because it
// replaces the name lookup of the whole process.

#include "common/PageFetch.h"
#include "platform/Cancel.h"
#include "platform/Error.h"
#include "platform/Worker.h"
#include "tests/support/Printers.h"
#include "tests/support/SilentListener.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <mutex>
#include <netdb.h>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A made-up host whose lookup hangs, as it does when the DNS server never answers.
constexpr const char *stalledHost = "stalled-resolver.test";
constexpr auto longestStall = 8s;

struct ResolverStall
{
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int entered = 0;
    int inside = 0;
};

ResolverStall &resolverStall()
{
    // Never destroyed: a lookup thread may still be waiting here while the program ends.
    static auto *stall = new ResolverStall;
    return *stall;
}

} // namespace

// A fetch's lookup thread looks names up through here; every name but the stalled one
// goes on to the system's own lookup.
extern "C" int getaddrinfo(
    const char *node, const char *service, const addrinfo *hints, addrinfo **result) noexcept
{
    if (node && std::strcmp(node, stalledHost) == 0) {
        ResolverStall &stall = resolverStall();
        std::unique_lock lock(stall.mutex);
        ++stall.entered;
        ++stall.inside;
        stall.changed.notify_all();
        stall.changed.wait_for(lock, longestStall, [&] { return stall.released; });
        --stall.inside;
        stall.changed.notify_all();
        return EAI_AGAIN;
    }
    using Lookup = int (*)(const char *, const char *, const addrinfo *, addrinfo **);
    static const auto next = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, result);
}

namespace {

class CancelBeforeAnswer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::lock_guard lock(resolverStall().mutex);
        resolverStall().released = false;
        resolverStall().entered = 0;
    }
    // Lets a stalled lookup end, so that no lookup thread outlives the test.
    void TearDown() override
    {
        ResolverStall &stall = resolverStall();
        std::unique_lock lock(stall.mutex);
        stall.released = true;
        stall.changed.notify_all();
        stall.changed.wait_for(lock, longestStall, [&] { return stall.inside == 0; });
    }

    static bool lookupStalled()
    {
        ResolverStall &stall = resolverStall();
        std::unique_lock lock(stall.mutex);
        return stall.changed.wait_for(lock, 5s, [&] { return stall.entered > 0; });
    }

    fixture::SilentListener m_neverConnects { fixture::SilentListener::Mode::NeverConnects };
    fixture::SilentListener m_silent { fixture::SilentListener::Mode::Silent };
};

// Limits under which the fetch could only end by being cancelled.
constexpr FetchLimits patientLimits { 0ms, 30s, maxPageBytes };

TEST_F(CancelBeforeAnswer, a_cancelled_fetch_raises_within_a_second_in_every_phase)
{
    struct Case
    {
        const char *phase;
        QByteArray url;
    };
    const std::vector<Case> cases = {
        { "resolving", QByteArray("http://") + stalledHost + "/page" },
        { "connecting", QByteArray::fromStdString(m_neverConnects.baseUrl() + "/page") },
        { "waiting for the answer", QByteArray::fromStdString(m_silent.baseUrl() + "/page") },
    };
    for (const Case &c : cases) {
        const auto token = std::make_shared<platform::CancelToken>();
        Clock::time_point cancelledAt;
        std::thread canceller([&] {
            // Well inside the phase: none of them ever ends by itself.
            std::this_thread::sleep_for(300ms);
            cancelledAt = Clock::now();
            token->cancel();
        });
        QString error;
        try {
            fetchPageBytes(c.url, { nullptr, token, std::nullopt }, patientLimits);
        } catch (const platform::Error &e) {
            error = e.message();
        }
        const auto ended = Clock::now();
        canceller.join();
        EXPECT_EQ(error, QStringLiteral("The request was cancelled")) << c.phase;
        EXPECT_LT(ended - cancelledAt, 1s) << c.phase;
    }
    EXPECT_TRUE(lookupStalled()) << "the lookup of the made-up host was never reached";
    const std::lock_guard lock(resolverStall().mutex);
    EXPECT_EQ(resolverStall().inside, 1) << "the fetch returned while its lookup still hung";
}

TEST_F(CancelBeforeAnswer, the_programs_abort_ends_a_fetch_that_is_still_resolving)
{
    // The abort flag cannot be lowered again, so it is raised in a child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread aborter([] {
                lookupStalled();
                std::this_thread::sleep_for(100ms);
                platform::requestAbort();
            });
            const auto started = Clock::now();
            bool raised = false;
            try {
                fetchPageText(QStringLiteral("http://stalled-resolver.test/"), PageEncoding::Utf8,
                    {}, patientLimits);
            } catch (const platform::Error &e) {
                raised = true;
                std::fputs(e.what(), stderr);
            }
            const bool quick = Clock::now() - started < 2s;
            aborter.join();
            std::_Exit(raised && quick ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "program is ending");
}

} // namespace
