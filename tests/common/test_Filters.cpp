// The train-type and seat-class filters and the release-time order.

#include "common/Filters.h"
#include "tests/support/Printers.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The cases show a number led by a letter matches only when that letter, in the same case, is in
// the filter ("k511" and "Y1" fail against "CGDZTKPL"). An all-digit number matches only when the
// filter holds P: "1461" passes with "CGDZTKPL" and fails with "CGDZTKL". An empty number never
// matches.
TEST(MatchTrainType, tests_the_first_character_and_digits_under_p)
{
    struct Case
    {
        QString train, filter;
        bool expected;
    };
    const std::vector<Case> cases = {
        { u"K511"_s, u"CGDZTKPL"_s, true },
        { u"k511"_s, u"CGDZTKPL"_s, false },
        { u"1461"_s, u"CGDZTKPL"_s, true },
        { u"1461"_s, u"CGDZTKL"_s, false },
        { u""_s, u"CGDZTKPL"_s, false },
        { u"G1"_s, u"CDZTKPL"_s, false },
        { u"L5"_s, u"L"_s, true },
        { u"Y1"_s, u"CGDZTKPL"_s, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(matchTrainType(c.train, c.filter), c.expected) << c.train.toStdString();
}

// Each code in a filter ends with "|". "YZ|" accepts 二等座, "RW|" rejects 硬卧, and "ALL|" and an
// empty filter accept nothing here. The initial filter takes 无座, 硬卧下铺 and 一等座 but not 商务座.
TEST(MatchSeatType, finds_the_seat_words_of_the_codes_in_the_filter)
{
    struct Case
    {
        QString filter, seat;
        bool expected;
    };
    const std::vector<Case> cases = {
        { initialSeatTypeFilter, u"无座"_s, true },
        { initialSeatTypeFilter, u"硬卧下铺"_s, true },
        { initialSeatTypeFilter, u"一等座"_s, true },
        { initialSeatTypeFilter, u"商务座"_s, false },
        { u""_s, u"硬卧"_s, false },
        { u"ALL|"_s, u"硬卧"_s, false },
        { u"RW|"_s, u"硬卧"_s, false },
        { u"YZ|"_s, u"二等座"_s, true },
        { u"ZP|"_s, u"站票"_s, true },
        { u"RZ|"_s, u"软座"_s, true },
    };
    for (const auto &c : cases)
        EXPECT_EQ(matchSeatType(c.filter, c.seat), c.expected) << c.seat.toStdString();
}

} // namespace
