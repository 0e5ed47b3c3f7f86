/*
 * Checks that theme::styleSheet puts each colour in place of its @name in a sheet and leaves all
 * other text unchanged, with one sheet and its expected result per case.
 */
#include "common/ui/Theme.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ThemeStyleSheet, puts_each_colour_in_place_of_its_name)
{
    struct Case
    {
        QString sheet;
        QString styled;
    };
    // The cases cover @accentHover beside its shorter prefix @accent, a #title selector that must
    // stay as written, a sheet with no @ at all, and the null sheet.
    const std::vector<Case> cases = {
        { u"QPushButton { background: @accent; }"_s, u"QPushButton { background: #2d6aa3; }"_s },
        { u"a:hover { background: @accentHover; border: 1px solid @accent; }"_s,
            u"a:hover { background: #3b7fc0; border: 1px solid #2d6aa3; }"_s },
        { u"@gridHeader @gridHeaderLine @gridLine"_s, u"#dfe8f2 #c5d3e2 #d5dee8"_s },
        { u"#title { color: @title; }"_s, u"#title { color: #1f4e79; }"_s },
        { u"QLabel { color: white; }"_s, u"QLabel { color: white; }"_s },
        { QString(), QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(theme::styleSheet(c.sheet), c.styled) << c.sheet.toStdString();
}

} // namespace
