/*
 * Tests the worker helpers. runWorker runs a function on another thread and returns a QFuture, and
 * whenFinished delivers the result on the receiver's thread unless the receiver is gone.
 * currentFailure turns the exception being handled into reason text. startWorker, runningWorkers
 * and waitForWorkers share one global count of running workers, so each test leaves it at zero for
 * the next.
 */
#include "platform/Worker.h"

#include "platform/Error.h"
#include "platform/ThreadList.h"
#include "tests/support/Printers.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

TEST(Worker, hands_its_result_to_the_window_on_the_window_thread)
{
    QObject window;
    QThread *workerThread = nullptr;
    QThread *handlerThread = nullptr;
    std::optional<int> handed;
    // The value 7 travels from the worker to the handler.
    platform::whenFinished(platform::runWorker([&] {
        workerThread = QThread::currentThread();
        return 7;
    }),
        &window, [&](int result) {
            handlerThread = QThread::currentThread();
            handed = result;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return handed.has_value(); }));
    EXPECT_EQ(*handed, 7);
    EXPECT_EQ(handlerThread, window.thread());
    EXPECT_NE(workerThread, window.thread());
}

TEST(Worker, a_result_that_arrives_after_its_window_has_gone_is_dropped)
{
    // Holds the worker back until the window is deleted, so the result is certain to arrive late.
    std::promise<void> release;
    auto *window = new QObject;
    bool handled = false;
    // A shared_future is copyable, which keeps the lambda copyable, and go.wait() blocks until
    // release.
    QFuture<std::shared_ptr<int>> work = platform::runWorker([go = release.get_future().share()] {
        go.wait();
        return std::make_shared<int>(7);
    });
    platform::whenFinished(work, window, [&](const std::shared_ptr<int> &) { handled = true; });
    // The receiver is deleted while the worker is still blocked.
    delete window;
    release.set_value();
    work.waitForFinished();
    // The future itself still holds the result at this point.
    const std::weak_ptr<int> result = work.result();
    // Flushes any delivery that was queued, and the handler must not run for a deleted receiver.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(handled);
    // Once the future is dropped, nothing holds the result, so no queued event or connection kept
    // a copy of it.
    work = {};
    EXPECT_TRUE(result.expired()) << "nothing holds on to the result";
}

TEST(Worker, a_failure_keeps_the_reason_of_what_was_raised)
{
    const struct
    {
        std::function<void()> raise;
        QString reason;
    } cases[] = {
        { [] { throw platform::Error(u"HTTP 404"_s); }, u"HTTP 404"_s },
        { [] { throw std::runtime_error("bad_alloc"); }, u"bad_alloc"_s },
        { [] { throw 42; }, u"an unknown failure"_s },
    };
    // currentFailure is called inside the catch. Error and std::exception give their own message,
    // and any other type gives the fixed text.
    for (const auto &c : cases) {
        try {
            c.raise();
        } catch (...) {
            EXPECT_EQ(platform::currentFailure().reason, c.reason);
        }
    }
}

TEST(Worker, is_counted_until_it_ends_and_the_wait_is_bounded)
{
    // No worker left over from an earlier test may still be counted.
    ASSERT_TRUE(platform::waitForWorkers(5s));
    std::promise<void> release;
    // The worker blocks until release is set.
    platform::startWorker([done = release.get_future().share()] { done.wait(); });
    EXPECT_EQ(platform::runningWorkers(), 1);
    // The wait gives up after 10ms and returns false while the worker still runs.
    EXPECT_FALSE(platform::waitForWorkers(10ms));

    release.set_value();
    EXPECT_TRUE(platform::waitForWorkers(5s));
    EXPECT_EQ(platform::runningWorkers(), 0);
}

TEST(Worker, exception_escaping_the_body_is_swallowed)
{
    // An exception escaping a body must not end the process, and the count still drops for that
    // worker.
    platform::startWorker([] { throw std::runtime_error("fetch failed"); });
    platform::startWorker([] { throw 42; });
    EXPECT_TRUE(platform::waitForWorkers(5s));
    EXPECT_EQ(platform::runningWorkers(), 0);
}

TEST(Worker, releases_what_it_captured_before_it_counts_as_ended)
{
    // Lets go of the list slowly, so that a wait ending before the release shows.
    struct SlowHolder
    {
        std::shared_ptr<platform::ThreadList<int>> list;
        // The 20ms sleep makes the capture slow to release. If the count dropped before the lambda
        // was destroyed, the wait would return while the list was still alive.
        ~SlowHolder() { std::this_thread::sleep_for(20ms); }
    };
    auto list = std::make_shared<platform::ThreadList<int>>();
    std::weak_ptr<platform::ThreadList<int>> watch = list;
    auto holder = std::make_shared<SlowHolder>();
    holder->list = list;
    platform::startWorker(
        [holder = std::move(holder)] { holder->list->append(1); });
    // From here on, only the holder captured by the worker keeps the list alive.
    list.reset();
    ASSERT_TRUE(platform::waitForWorkers(5s));
    // Expired right after the wait means the capture was released before the worker counted as
    // ended.
    EXPECT_TRUE(watch.expired());
}

} // namespace
