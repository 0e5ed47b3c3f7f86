// Date and moment texts.

#include "common/DateTexts.h"
#include "platform/Error.h"
#include "tests/support/Printers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The format is fixed, so a text in any other form gives an invalid QDateTime.
QDateTime at(const QString &moment)
{
    return QDateTime::fromString(moment, u"yyyy-MM-dd HH:mm:ss"_s);
}

const QDateTime exampleNow = at(u"2011-08-19 10:30:05"_s);

// Units are removed, not converted: "1小时5分钟前" becomes "15".
TEST(ChineseDateTexts, units_are_replaced_or_removed)
{
    EXPECT_EQ(chineseDateToIso(u"2011年8月6日"_s), u"2011-8-6"_s);
    EXPECT_EQ(chineseDateToIso(u"8月19日"_s), u"8-19"_s);
    EXPECT_EQ(stripTimeUnits(u"5分钟前"_s), u"5"_s);
    EXPECT_EQ(stripTimeUnits(u"2小时前"_s), u"2"_s);
    EXPECT_EQ(stripTimeUnits(u"1小时5分钟前"_s), u"15"_s);
}

struct YearCase
{
    QString now, monthDay, expected;
};

// A month-day more than 273 days before now moves to the next year, and one more than 183 days
// ahead moves to the previous year. For example, 2011-02-20 is 273 days before 2011-11-20 and
// stays in 2011, while 02-19 is 274 days back and moves to 2012. A time after the date is kept.
TEST(CompleteDateYear, chooses_the_year_by_the_nine_and_six_month_rules)
{
    const std::vector<YearCase> cases = {
        { u"2011-11-20 10:00:00"_s, u"01-05"_s, u"2012-01-05"_s },
        { u"2012-01-03 10:00:00"_s, u"12-28"_s, u"2011-12-28"_s },
        { u"2011-08-19 10:30:05"_s, u"08-25"_s, u"2011-08-25"_s },
        { u"2011-08-19 10:30:05"_s, u"08-19 10:30"_s, u"2011-08-19 10:30"_s },
        { u"2011-08-19 10:30:05"_s, u"8-6"_s, u"2011-8-6"_s },
        { u"2011-12-31 12:00:00"_s, u"01-02"_s, u"2012-01-02"_s },
        { u"2011-12-31 12:00:00"_s, u"12-29"_s, u"2011-12-29"_s },
        // the thresholds: 273 days back stays, 274 moves on; 183 ahead stays, 184 moves back
        { u"2011-11-20 12:00:00"_s, u"02-20"_s, u"2011-02-20"_s },
        { u"2011-11-20 12:00:00"_s, u"02-19"_s, u"2012-02-19"_s },
        { u"2011-03-01 12:00:00"_s, u"08-31"_s, u"2011-08-31"_s },
        { u"2011-03-01 12:00:00"_s, u"09-01"_s, u"2010-09-01"_s },
        // 29 February weighed as 1 March of a common year, given in the year chosen
        { u"2011-12-01 12:00:00"_s, u"02-29"_s, u"2012-02-29"_s },
        { u"2012-05-01 12:00:00"_s, u"02-29"_s, u"2012-02-29"_s },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(completeDateYear(c.monthDay, at(c.now)), c.expected)
            << c.monthDay.toStdString() << " at " << c.now.toStdString();
    }
}

// 02-29 at 2011-08-19 is weighed as 2011-03-01, 171 days back, so 2011 is kept, and it has no such
// day. At 2012-12-01 it is 275 days back, so 2013 is chosen, which also lacks one. A text that
// already has a year raises as well.
TEST(CompleteDateYear, impossible_dates_and_other_texts_raise)
{
    const std::vector<YearCase> cases = {
        { u"2011-08-19 12:00:00"_s, u"02-30"_s, {} },
        { u"2011-08-19 12:00:00"_s, u"02-29"_s, {} }, // 2011 is chosen and has none
        { u"2012-12-01 12:00:00"_s, u"02-29"_s, {} }, // 2013 is chosen and has none
        { u"2013-06-01 12:00:00"_s, u"02-29 08:00"_s, {} },
        { u"2011-08-19 12:00:00"_s, u"13-01"_s, {} },
        { u"2011-08-19 12:00:00"_s, u"08-19 25:00"_s, {} },
        { u"2011-08-19 12:00:00"_s, u"abc"_s, {} },
        { u"2011-08-19 12:00:00"_s, u""_s, {} },
        { u"2011-08-19 12:00:00"_s, u"2011-08-19"_s, {} },
    };
    for (const auto &c : cases) {
        EXPECT_THROW(completeDateYear(c.monthDay, at(c.now)), platform::ConvertError)
            << c.monthDay.toStdString();
    }
}

// Single-digit months and days pass. Slashes, a time, leading space and a missing day fail.
TEST(IsValidDate, accepts_calendar_dates_with_dashes_only)
{
    for (const QString &s : { u"2011-08-19"_s, u"2011-8-9"_s, u"2012-02-29"_s })
        EXPECT_TRUE(isValidDate(s)) << s.toStdString();
    for (const QString &s : { u"2011-02-29"_s, u"2011-13-01"_s, u"2011/08/19"_s, u""_s,
             u"2011-08-19 10:00"_s, u" 2011-08-19"_s, u"2011-08-"_s })
        EXPECT_FALSE(isValidDate(s)) << s.toStdString();
}

// "昨天" gives only yesterday's date, with or without a time after it. "11小时前" crosses midnight into
// the previous day. A full moment passes through, and "3天前" is returned unchanged. A prefix, a
// missing number or a space before the unit raises.
TEST(RelativeToAbsoluteTime, turns_site_texts_into_moments)
{
    struct Case
    {
        QString s, expected;
    };
    const std::vector<Case> cases = {
        { u"5分钟前"_s, u"2011-08-19 10:25:05"_s },
        { u"0分钟前"_s, u"2011-08-19 10:30:05"_s },
        { u"2小时前"_s, u"2011-08-19 08:30:05"_s },
        { u"刚刚"_s, u"2011-08-19 10:30:05"_s },
        { u"昨天 09:12"_s, u"2011-08-18"_s },
        { u"昨天"_s, u"2011-08-18"_s },
        { u"1小时5分钟前"_s, u"2011-08-19 10:15:05"_s }, // minutes are tested first
        { u"11小时前"_s, u"2011-08-18 23:30:05"_s },
        { u"2011-08-17 08:00:00"_s, u"2011-08-17 08:00:00"_s },
        { u"3天前"_s, u"3天前"_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(relativeToAbsoluteTime(c.s, exampleNow), c.expected) << c.s.toStdString();

    for (const QString &s : { u"约5分钟前"_s, u"分钟前"_s, u"5 分钟前"_s })
        EXPECT_THROW(relativeToAbsoluteTime(s, exampleNow), platform::ConvertError);
}

// The cases show elapsed whole minutes taken from the clock minutes. Zero gives "刚刚", and 1 to 59
// give minutes. From 60 up the hour numbers are subtracted, so 11:00 against 09:59 gives 2 hours
// even though only 61 minutes passed. A date alone counts as midnight: 10 − 0 gives 10 hours. A
// later moment or another day is returned unchanged.
TEST(AbsoluteToRelativeTime, gives_the_short_form_for_moments_of_today)
{
    struct Case
    {
        QString now, s, expected;
    };
    const QString now = u"2011-08-19 10:30:05"_s;
    const std::vector<Case> cases = {
        { now, u"2011-08-19 10:30:59"_s, u"刚刚"_s },
        { now, u"2011-08-19 10:29:00"_s, u"1分钟前"_s },
        { now, u"2011-08-19 09:31:00"_s, u"59分钟前"_s },
        { now, u"2011-08-19 09:30:00"_s, u"1小时前"_s },
        { now, u"2011-08-19 08:59:00"_s, u"2小时前"_s },
        { u"2011-08-19 11:00:00"_s, u"2011-08-19 09:59:00"_s, u"2小时前"_s }, // hour numbers
        { now, u"2011-08-19"_s, u"10小时前"_s }, // midnight
        { now, u"2011-08-19 10:31:00"_s, u"2011-08-19 10:31:00"_s }, // later today
        { now, u"2011-08-18 23:59:00"_s, u"2011-08-18 23:59:00"_s }, // an earlier day
    };
    for (const auto &c : cases)
        EXPECT_EQ(absoluteToRelativeTime(c.s, at(c.now)), c.expected) << c.s.toStdString();

    EXPECT_THROW(absoluteToRelativeTime(u"昨天"_s, exampleNow), platform::ConvertError);
}

// An empty start date admits anything, even unreadable texts. Otherwise "N 天之内" admits the start
// date and the N−1 days after it. From 08-31, 20 days reach 9-19, and 0 days admit nothing.
// Unreadable counts, dates or start dates raise.
TEST(IsWithinDays, admits_the_start_date_and_the_days_after_it)
{
    struct Case
    {
        QString from, days, date;
        bool expected;
    };
    const std::vector<Case> cases = {
        { u""_s, u"unreadable"_s, u"also unreadable"_s, true },
        { u"2011-08-19"_s, u"1 天之内"_s, u"2011-08-19"_s, true },
        { u"2011-08-19"_s, u"1 天之内"_s, u"2011-08-20"_s, false },
        { u"2011-08-19"_s, u"3 天之内"_s, u"2011-08-21"_s, true },
        { u"2011-08-19"_s, u"3 天之内"_s, u"2011-08-22"_s, false },
        { u"2011-08-19"_s, u"3 天之内"_s, u"2011-08-18"_s, false },
        { u"2011-08-31"_s, u"20 天之内"_s, u"2011-9-19"_s, true },
        { u"2011-08-19"_s, u"0 天之内"_s, u"2011-08-19"_s, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(isWithinDays(c.from, c.days, c.date), c.expected) << c.date.toStdString();

    EXPECT_THROW(
        isWithinDays(u"2011-08-19"_s, u"x 天之内"_s, u"2011-08-19"_s), platform::ConvertError);
    EXPECT_THROW(
        isWithinDays(u"2011-08-19"_s, u"3 天之内"_s, u"8月19日"_s), platform::ConvertError);
    EXPECT_THROW(
        isWithinDays(u"19.08.2011"_s, u"3 天之内"_s, u"2011-08-19"_s), platform::ConvertError);
}

} // namespace
