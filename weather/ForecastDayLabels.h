#pragma once

// The days the weather window shows and their labels.

#include <QDateTime>
#include <QStringList>

inline constexpr int shownForecastDays = 5;

// The labels of the five days from `now`: 今天, 明天 and 后天 with their week-day names,
// then "MM月dd日" and the week-day name for the fourth and fifth day.
QStringList forecastDayLabels(const QDateTime &now);
