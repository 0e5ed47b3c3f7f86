/*
 * Checks how failing handlers turn into error boxes. runGuarded runs a handler once, shows
 * anything it throws through a message-box sink and returns whether it succeeded. HandlerGuard
 * holds such a sink, a window and an optional prefix. whenFinished hands a future's result to a
 * callback tied to a context object. RecordingMessageBoxes stands in for real dialogs, so each
 * test can compare the exact list of boxes shown.
 */
#include "platform/ErrorGuard.h"

#include "platform/Worker.h"
#include "tests/support/Fakes.h"
#include "tests/support/Printers.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

TEST(RunGuarded, shows_the_error_of_a_failed_handler_and_reports_failure)
{
    struct Case
    {
        std::function<void()> handler;
        QList<MessageBoxEntry> shown;
    };
    // A handler that returns shows nothing. platform::Error and std::exception each show their own
    // message, and a thrown value of any other type shows one generic error box.
    const std::vector<Case> cases = {
        { [] {}, {} },
        { [] { throw platform::Error(u"Unable to write to /tmp/historyLog.ini"_s); },
            { { MessageBoxKind::Error, u"Unable to write to /tmp/historyLog.ini"_s } } },
        { [] { throw std::runtime_error("数据文件损坏"); },
            { { MessageBoxKind::Error, u"数据文件损坏"_s } } },
        { [] { throw 1; }, { { MessageBoxKind::Error, u"未知错误"_s } } },
    };
    for (const Case &c : cases) {
        RecordingMessageBoxes boxes;
        // The result is true only when nothing was thrown, which is exactly when the expected list
        // is empty.
        EXPECT_EQ(platform::runGuarded(boxes, nullptr, c.handler), c.shown.isEmpty());
        EXPECT_EQ(boxes.shown, c.shown);
    }
}

TEST(HandlerGuard, shows_errors_over_its_window_with_the_prefix_before_platform_errors)
{
    const auto boxes = std::make_shared<RecordingMessageBoxes>();
    const platform::HandlerGuard plain(boxes, nullptr);
    const platform::HandlerGuard database(boxes, nullptr, u"数据库错误："_s);
    int runs = 0;
    // A succeeding handler runs exactly once and the guard returns true.
    EXPECT_TRUE(database([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(plain([] { throw platform::Error(u"no such table: Province"_s); }));
    EXPECT_FALSE(database([] { throw platform::Error(u"no such table: Province"_s); }));
    EXPECT_FALSE(database([] { throw std::runtime_error("数据文件损坏"); }));
    // The prefix goes only before platform::Error messages: the std::runtime_error thrown under
    // the same prefixed guard is shown bare.
    EXPECT_EQ(boxes->shown,
        (QList<MessageBoxEntry> { { MessageBoxKind::Error, u"no such table: Province"_s },
            { MessageBoxKind::Error, u"数据库错误：no such table: Province"_s },
            { MessageBoxKind::Error, u"数据文件损坏"_s } }));
}

TEST(GuardedHandler, a_failing_result_handler_shows_the_error_box_and_the_loop_goes_on)
{
    const auto boxes = std::make_shared<RecordingMessageBoxes>();
    const platform::HandlerGuard guard(boxes, nullptr);
    QList<int> handled;
    const auto handler = [&](int result) {
        handled.append(result);
        if (result == 2025)
            throw platform::Error(u"无法读取新版本的升级信息"_s);
    };
    QObject guardedWindow;
    QObject bareWindow;
    // The guarded path turns the 2025 throw into one box, and the 2026 result is still delivered
    // afterwards.
    for (const int result : { 2025, 2026 }) {
        platform::whenFinished(QtFuture::makeReadyFuture(result), &guardedWindow,
            [&](int r) { guard([&] { handler(r); }); });
    }
    for (const int result : { 2025, 2026 })
        platform::whenFinished(QtFuture::makeReadyFuture(result), &bareWindow, handler);
    // The callbacks may run after whenFinished has returned, so the test processes events until
    // all four have run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled.size() == 4; }));
    EXPECT_EQ(handled, (QList<int> { 2025, 2026, 2025, 2026 }));
    EXPECT_EQ(boxes->shown,
        (QList<MessageBoxEntry> { { MessageBoxKind::Error, u"无法读取新版本的升级信息"_s } }))
        << "the bare handler only logs";
}

} // namespace
