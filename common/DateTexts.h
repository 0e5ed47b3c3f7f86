#pragma once

// Date and moment texts: the forms the program writes, the readers of the forms the sites
// write, and the week's day names.
//
// A date text reads as year-month-day separated by "-" (one- or two-digit month and
// day); a moment text as a date text, optionally followed by blanks and h:m or h:m:s.
// Texts are written with dateFormat and momentFormat.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The date and moment texts that travel between the parts of the program.
inline const QString dateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString momentFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// By QDate::dayOfWeek() % 7: Sunday first.
inline const std::array<QString, 7> weekDayNames = {
    QStringLiteral("周日"),
    QStringLiteral("周一"),
    QStringLiteral("周二"),
    QStringLiteral("周三"),
    QStringLiteral("周四"),
    QStringLiteral("周五"),
    QStringLiteral("周六"),
};

std::optional<QDate> tryReadDate(QStringView s);
// Whether `s` reads as a moment text (a date text alone is one too).
bool isMomentText(QStringView s);
// Raise platform::ConvertError for an unreadable text. A date alone reads as midnight.
QDate readDate(QStringView s);
QDateTime readMoment(QStringView s);

// "年" and "月" become "-", "日" is removed: '8月19日' gives '8-19'.
QString chineseDateToIso(QString s);
// Removes "小时", "分钟" and "前": '5分钟前' gives '5'.
QString stripTimeUnits(QString s);
// Puts the year in front of a month-day text (which may carry a time): the current
// year, the next when that lies at least 9 whole months back, the previous when it lies
// at least 6 whole months ahead. Raises platform::ConvertError for a text that is not a
// month-day or a day the chosen year lacks.
QString completeDateYear(const QString &monthDay, const QDateTime &now);
bool isValidDate(const QString &s);
// '5分钟前', '2小时前', '刚刚' and '昨天' to a moment or date text; any other text as it is.
// Raises platform::ConvertError when the number is not a plain decimal integer.
QString relativeToAbsoluteTime(const QString &s, const QDateTime &now);
// A moment of today as '刚刚', 'n分钟前' or 'n小时前'; a later or earlier moment as it is.
// Raises platform::ConvertError for an unreadable moment.
QString absoluteToRelativeTime(const QString &s, const QDateTime &now);
// Whether `date` lies within the `daysText` days ("3 天之内") from `fromDate` on; always
// true for an empty `fromDate`. Raises platform::ConvertError for unreadable input.
bool isWithinDays(const QString &fromDate, const QString &daysText, const QString &date);
