/*
 * Builds the five labels for the days from a given moment. The first three use relative day words,
 * and the last two use a month-day date; every label ends with its week-day name.
 */
#include "weather/ForecastDayLabels.h"

#include "common/DateTexts.h"

using namespace Qt::StringLiterals;

namespace {

QString weekDayName(const QDate &date)
{
    // Sunday, which is 7, maps to index 0, and Monday stays 1, so the name list starts with
    // Sunday.
    return weekDayNames.at(date.dayOfWeek() % 7); // Qt counts Monday as 1, Sunday as 7
}

} // namespace

QStringList forecastDayLabels(const QDateTime &now)
{
    // Each day is counted as whole 24-hour steps added to now, and the date is taken afterwards.
    const auto later = [&](int days) { return now.addSecs(qint64(days) * 24 * 3600).date(); };
    const auto dated = [&](int days) -> QString {
        const QDate date = later(days);
        return date.toString(u"MM月dd日"_s) + u' ' + weekDayName(date);
    };
    return { u"今天 "_s + weekDayName(now.date()), u"明天 "_s + weekDayName(later(1)),
        u"后天 "_s + weekDayName(later(2)), dated(3), dated(4) };
}
