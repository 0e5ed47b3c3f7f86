/*
 * Checks datagen::mainStationsFirst against a table of station lists. In each case a city name
 * moves just ahead of the first station named as that city plus one more character, and every
 * other name keeps its relative place. A longer extension such as 虹桥 does not count, and siblings
 * with no city stay as they are. A chain like 宁东, 宁东南, 宁东南北 comes out in prefix order.
 */
#include "tests/support/Printers.h"
#include "tools/datagen/DataGen.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(MainStationsFirst, a_city_goes_before_its_compass_stations_and_nothing_else_moves)
{
    struct Case
    {
        const char *what;
        QStringList line;
        QStringList ordered;
    };
    const std::vector<Case> cases = {
        { "city after its siblings",
            { u"北京北"_s, u"北京东"_s, u"北京"_s, u"北京南"_s, u"北京西"_s },
            { u"北京"_s, u"北京北"_s, u"北京东"_s, u"北京南"_s, u"北京西"_s } },
        { "others keep their places", { u"广州南"_s, u"长春"_s, u"广州东"_s, u"广州"_s, u"贵阳"_s },
            { u"广州"_s, u"广州南"_s, u"长春"_s, u"广州东"_s, u"贵阳"_s } },
        { "city already first", { u"上海"_s, u"上海南"_s, u"上海虹桥"_s, u"上海西"_s },
            { u"上海"_s, u"上海南"_s, u"上海虹桥"_s, u"上海西"_s } },
        { "a longer name is not a sibling", { u"东方红"_s, u"东方"_s, u"上海虹桥"_s, u"上海"_s },
            { u"东方红"_s, u"东方"_s, u"上海虹桥"_s, u"上海"_s } },
        { "siblings without their city", { u"天津西"_s, u"天津北"_s },
            { u"天津西"_s, u"天津北"_s } },
        { "a sibling's own sibling", { u"宁东南北"_s, u"包头"_s, u"宁东"_s, u"宁东南"_s },
            { u"宁东"_s, u"宁东南"_s, u"宁东南北"_s, u"包头"_s } },
        { "empty line", {}, {} },
    };
    // Each case is checked on its own, so one failing case does not hide the rest; the case's text
    // names it in the failure message.
    for (const Case &c : cases)
        EXPECT_EQ(datagen::mainStationsFirst(c.line), c.ordered) << c.what;
}

} // namespace
