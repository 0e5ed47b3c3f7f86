/*
 * Reads and writes the date and moment texts the program exchanges, and converts Chinese relative
 * times to and from moments. Every reader goes through parseFields for the text's shape, then
 * through QDate and QTime, which reject impossible values such as 2023-02-30 or 24:00. Moment
 * arithmetic uses UTC-tagged wall-clock values, so local zone shifts never move a result.
 */
#include "common/DateTexts.h"

#include "common/Integers.h"
#include "platform/Error.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Reads 1 to maxDigits ASCII digits at `pos`.
std::optional<int> readDigits(QStringView s, qsizetype &pos, int minDigits, int maxDigits)
{
    int value = 0;
    int digits = 0;
    // Reading stops at maxDigits, so in '20245-1-1' the year reads as 2024 and the stray '5' then
    // fails the '-' check.
    while (pos < s.size() && digits < maxDigits && s[pos] >= u'0' && s[pos] <= u'9') {
        value = value * 10 + (s[pos].unicode() - u'0');
        ++pos;
        ++digits;
    }
    if (digits < minDigits)
        return std::nullopt;
    return value;
}

bool readChar(QStringView s, qsizetype &pos, char16_t c)
{
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// The fields of a date or moment text, checked for form only.
struct MomentFields
{
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

std::optional<MomentFields> parseFields(QStringView s, bool allowTime)
{
    MomentFields f;
    qsizetype pos = 0;
    const auto y = readDigits(s, pos, 4, 4);
    if (!y || !readChar(s, pos, u'-'))
        return std::nullopt;
    const auto m = readDigits(s, pos, 1, 2);
    if (!m || !readChar(s, pos, u'-'))
        return std::nullopt;
    const auto d = readDigits(s, pos, 1, 2);
    if (!d)
        return std::nullopt;
    f.year = *y;
    f.month = *m;
    f.day = *d;
    if (pos == s.size())
        return f;
    if (!allowTime || !readChar(s, pos, u' '))
        return std::nullopt;
    // Any number of blanks may follow the first, so '2024-3-5   7:08' reads as 07:08:00.
    while (readChar(s, pos, u' ')) { }
    const auto hh = readDigits(s, pos, 1, 2);
    if (!hh || !readChar(s, pos, u':'))
        return std::nullopt;
    const auto mm = readDigits(s, pos, 1, 2);
    if (!mm)
        return std::nullopt;
    f.hour = *hh;
    f.minute = *mm;
    if (readChar(s, pos, u':')) {
        const auto ss = readDigits(s, pos, 1, 2);
        if (!ss)
            return std::nullopt;
        f.second = *ss;
    }
    // Trailing text of any kind, even a single blank, makes the whole text unreadable.
    if (pos != s.size())
        return std::nullopt;
    return f;
}

[[noreturn]] void raiseNotDate(QStringView s)
{
    throw platform::ConvertError(u"'%1' is not a valid date"_s.arg(s));
}

// Moments compare as wall-clock readings: the local time zone's changes do not count.
QDateTime wallClock(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime wallClock(const QDateTime &moment)
{
    return wallClock(moment.date(), moment.time());
}

} // namespace

std::optional<QDate> tryReadDate(QStringView s)
{
    const auto f = parseFields(s, false);
    if (!f)
        return std::nullopt;
    // The shape check lets 2023-02-30 through; QDate's validity check is what rejects it.
    const QDate date(f->year, f->month, f->day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QDate readDate(QStringView s)
{
    const auto date = tryReadDate(s);
    if (!date)
        raiseNotDate(s);
    return *date;
}

namespace {

std::optional<std::pair<QDate, QTime>> tryReadMomentParts(QStringView s)
{
    const auto f = parseFields(s, true);
    if (!f)
        return std::nullopt;
    const QDate date(f->year, f->month, f->day);
    const QTime time(f->hour, f->minute, f->second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return std::pair { date, time };
}

// A moment text as its wall-clock date and time; no time zone is consulted, which keeps
// a refresh of thousands of listings from asking the system for its zone every time.
std::pair<QDate, QTime> readMomentParts(QStringView s)
{
    const auto parts = tryReadMomentParts(s);
    if (!parts)
        raiseNotDate(s);
    return *parts;
}

} // namespace

bool isMomentText(QStringView s)
{
    return tryReadMomentParts(s).has_value();
}

QDateTime readMoment(QStringView s)
{
    const auto [date, time] = readMomentParts(s);
    return QDateTime(date, time);
}

QString chineseDateToIso(QString s)
{
    s.replace(u"年"_s, u"-"_s);
    s.replace(u"月"_s, u"-"_s);
    s.remove(u"日"_s);
    return s;
}

QString stripTimeUnits(QString s)
{
    s.remove(u"小时"_s);
    s.remove(u"分钟"_s);
    s.remove(u"前"_s);
    return s;
}

QString completeDateYear(const QString &monthDay, const QDateTime &now)
{
    const int year = now.date().year();
    const QString withYear = QString::number(year) + u'-' + monthDay;
    const auto f = parseFields(withYear, true);
    if (!f)
        raiseNotDate(withYear);
    const QTime time(f->hour, f->minute, f->second);
    if (!time.isValid())
        raiseNotDate(withYear);
    // A 29 February is let through even when the current year lacks it, since the rules below may
    // move to a year that has it.
    const bool leapDay = f->month == 2 && f->day == 29;
    if (!QDate(year, f->month, f->day).isValid() && !leapDay)
        raiseNotDate(withYear);

    // The moment in a given year; 29 February of a year without it stands as 1 March,
    // so that the year rules can still choose a year that has it.
    const auto momentIn = [&](int y) {
        const QDate date(y, f->month, f->day);
        return wallClock(date.isValid() ? date : QDate(y, 3, 1), time);
    };
    const QDateTime nowWall = wallClock(now);
    const auto wholeMonths = [&](const QDateTime &t) {
        // 365.25 / 12 days in milliseconds; the division truncates, so 8.9 months counts as 8.
        constexpr qint64 averageMonthMs = 2'629'800'000;
        return qAbs(t.msecsTo(nowWall)) / averageMonthMs;
    };

    int chosen = year;
    QDateTime t = momentIn(chosen);
    // Worked case: now 2024-12-20 and '02-01' give 2024-02-01, about 10.6 months back, so 2025 is
    // chosen; 2025-02-01 lies only 1.4 months ahead, so the next rule leaves it.
    if (wholeMonths(t) > 8 && t.date() < now.date()) {
        chosen = year + 1;
        t = momentIn(chosen);
    }
    // Worked case: now 2024-01-10 and '12-25' give 2024-12-25, about 11.5 months ahead, so the
    // year drops to 2023.
    if (wholeMonths(t) > 5 && t.date() > now.date())
        chosen = chosen - 1;

    const QString result = QString::number(chosen) + u'-' + monthDay;
    // A 29 February meets its year here: with now 2023-06-01 the year stays 2023 and this raises,
    // while with now 2023-12-01, 1 March 2023 lies 9 months back, so 2024 is chosen and the text
    // passes.
    if (!QDate(chosen, f->month, f->day).isValid())
        raiseNotDate(result);
    return result;
}

bool isValidDate(const QString &s)
{
    return tryReadDate(s).has_value();
}

QString relativeToAbsoluteTime(const QString &s, const QDateTime &now)
{
    const QDateTime nowWall = wallClock(now);
    // Minutes are tested before hours, and both before '刚刚' and '昨天', so a text with several
    // markers takes the first; '5分钟前' at 10:00:00 gives 09:55:00.
    if (s.contains(u"分钟"))
        return nowWall.addSecs(-60 * qint64(readDecimalInteger(stripTimeUnits(s))))
            .toString(momentFormat);
    if (s.contains(u"小时"))
        return nowWall.addSecs(-3600 * qint64(readDecimalInteger(stripTimeUnits(s))))
            .toString(momentFormat);
    if (s.contains(u"刚刚"))
        return nowWall.toString(momentFormat);
    if (s.contains(u"昨天"))
        return now.date().addDays(-1).toString(dateFormat);
    return s;
}

QString absoluteToRelativeTime(const QString &s, const QDateTime &now)
{
    const auto [date, at] = readMomentParts(s);
    if (date != now.date())
        return s;
    const QTime current = now.time();
    // Only hour and minute count, not seconds: now 10:05 against 09:50 gives 15, so '15分钟前'.
    const int minutes = (current.hour() * 60 + current.minute()) - (at.hour() * 60 + at.minute());
    // Past an hour, the hours are subtracted rather than the minutes divided: 09:59 to 10:58 is 59
    // minutes, but 08:59 to 10:00 gives '2小时前'.
    if (minutes >= 60)
        return QString::number(current.hour() - at.hour()) + u"小时前"_s;
    if (minutes >= 1)
        return QString::number(minutes) + u"分钟前"_s;
    if (minutes == 0)
        return u"刚刚"_s;
    // A moment later today gives negative minutes and is returned unchanged.
    return s;
}

bool isWithinDays(const QString &fromDate, const QString &daysText, const QString &date)
{
    // This returns before anything is parsed, so daysText and date are not checked then.
    if (fromDate.isEmpty())
        return true;
    QString number = daysText;
    number.remove(u" 天之内"_s);
    const qint64 days = readDecimalInteger(number);
    const QDate from = readDate(fromDate);
    const QDate at = readDate(date);
    // '3 天之内' from 2024-03-01 covers 03-01 to 03-03: daysTo gives 2 for 03-03, within 3 - 1, and 3
    // for 03-04, beyond it; a date before fromDate never counts.
    return at >= from && from.daysTo(at) <= days - 1;
}
