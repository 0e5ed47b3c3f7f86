// The train-type and seat-class filters and the release-time order.

#include "common/Filters.h"
#include "common/SharedState.h"
#include "tests/support/Printers.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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

TEST(CompareByReleaseTime, sorts_the_latest_first_a_bare_date_after_its_day_and_no_moment_last)
{
    std::vector<TInfo_SP> items(9);
    items[0].releaseTime = u"2011-08-18 23:00:00"_s;
    items[1].releaseTime = u"2011-08-19"_s;
    items[2].releaseTime = u"2011-08-19 10:00:00"_s;
    items[3].releaseTime = u"2011-08-19 09:00:00"_s;
    items[4].releaseTime = u"2011-08-19 10:00:00"_s;
    // Texts that name no moment: each would rise above the moments by its first character.
    items[5].releaseTime = u"3天前"_s;
    items[6].releaseTime = u"前天"_s;
    items[7].releaseTime = u"2011-08-32 10:00:00"_s;
    items[8].releaseTime = QString();
    std::vector<const TInfo_SP *> order;
    for (const auto &item : items)
        order.push_back(&item);
    std::sort(order.begin(), order.end(),
        [](const TInfo_SP *a, const TInfo_SP *b) { return compareByReleaseTime(a, b) < 0; });
    QStringList sorted;
    for (const TInfo_SP *item : order)
        sorted << item->releaseTime;
    EXPECT_EQ(sorted,
        (QStringList { u"2011-08-19 10:00:00"_s, u"2011-08-19 10:00:00"_s, u"2011-08-19 09:00:00"_s,
            u"2011-08-19"_s, u"2011-08-18 23:00:00"_s, u"前天"_s, u"3天前"_s,
            u"2011-08-32 10:00:00"_s, QString() }));
    EXPECT_EQ(compareByReleaseTime(&items[2], &items[4]), 0);
    EXPECT_EQ(compareByReleaseTime(&items[2], &items[3]), -1);
    EXPECT_EQ(compareByReleaseTime(&items[3], &items[2]), 1);
    EXPECT_EQ(compareByReleaseTime(&items[5], &items[0]), 1);
    EXPECT_EQ(compareByReleaseTime(&items[0], &items[5]), -1);
    EXPECT_EQ(compareByReleaseTime(nullptr, &items[2]), 0);
}

TEST(CompareByReleaseTime, compares_utf16_code_units_not_code_points)
{
    TInfo_SP bmp;
    bmp.releaseTime = QString(QChar(0xFFFF));
    TInfo_SP astral;
    astral.releaseTime = QString::fromUcs4(U"\U00010000");
    EXPECT_EQ(compareByReleaseTime(&bmp, &astral), -1); // 0xFFFF is the greater code unit
    TInfo_SP prefix;
    prefix.releaseTime = u"2011-08-19"_s;
    TInfo_SP longer;
    longer.releaseTime = u"2011-08-19 00:00:00"_s;
    EXPECT_EQ(compareByReleaseTime(&prefix, &longer), 1); // a prefix is the smaller
}

} // namespace
