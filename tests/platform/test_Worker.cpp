/*
 * Tests runWorker, whenFinished and currentFailure. A job runs off the calling thread, and its
 * result reaches a handler on the receiving object's thread. A receiver deleted before the result
 * arrives means the handler never runs and nothing keeps the result alive. A caught exception of
 * any type becomes a failure with a reason.
 */
#include "platform/Worker.h"

#include "platform/Error.h"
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

using namespace Qt::StringLiterals;

namespace {

TEST(Worker, hands_its_result_to_the_window_on_the_window_thread)
{
    QObject window;
    QThread *workerThread = nullptr;
    QThread *handlerThread = nullptr;
    std::optional<int> handed;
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
    std::promise<void> release;
    auto *window = new QObject;
    bool handled = false;
    // The shared future holds the job back until the window has been deleted, so the result always
    // arrives after its receiver is gone.
    QFuture<std::shared_ptr<int>> work = platform::runWorker([go = release.get_future().share()] {
        go.wait();
        return std::make_shared<int>(7);
    });
    platform::whenFinished(work, window, [&](const std::shared_ptr<int> &) { handled = true; });
    delete window;
    release.set_value();
    work.waitForFinished();
    // The weak pointer watches the result without keeping it alive, so the last check can see
    // whether anything but `work` still holds it.
    const std::weak_ptr<int> result = work.result();
    // Delivering posted events gives a queued handler its chance to run before `handled` is
    // checked.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(handled);
    // Dropping the future releases its copy of the result.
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
    for (const auto &c : cases) {
        try {
            c.raise();
        } catch (...) {
            EXPECT_EQ(platform::currentFailure().reason, c.reason);
        }
    }
}

} // namespace
