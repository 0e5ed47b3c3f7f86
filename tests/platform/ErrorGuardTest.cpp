/*
 * runGuarded runs a handler and returns true only when nothing escaped it, showing one error box
 * otherwise. The text of a platform::Error or std::exception is shown as it is, and any other
 * thrown value gets a fixed fallback text.
 */
#include "platform/ErrorGuard.h"

#include "tests/support/Fakes.h"
#include "tests/support/Printers.h"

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
    const std::vector<Case> cases = {
        { [] {}, {} },
        { [] { throw platform::Error(u"Unable to write to /tmp/historyLog.ini"_s); },
            { { MessageBoxKind::Error, u"Unable to write to /tmp/historyLog.ini"_s } } },
        { [] { throw std::runtime_error("数据文件损坏"); },
            { { MessageBoxKind::Error, u"数据文件损坏"_s } } },
        { [] { throw 1; }, { { MessageBoxKind::Error, u"未知错误"_s } } },
    };
    for (const Case &c : cases) {
        // A fresh recorder for each case keeps boxes from one case out of the next.
        RecordingMessageBoxes boxes;
        // The expected return value is derived from the case: true exactly when no box is
        // expected.
        EXPECT_EQ(platform::runGuarded(boxes, nullptr, c.handler), c.shown.isEmpty());
        EXPECT_EQ(boxes.shown, c.shown);
    }
}

} // namespace
