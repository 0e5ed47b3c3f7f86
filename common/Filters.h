#pragma once

// The train-type and seat-class filters of the result grids, and the order of release times.

#include <QString>
#include <QStringView>

// The filters at program start: every train type, every seat class.
inline const QString initialTrainTypeFilter = QStringLiteral("CGDZTKPL");
inline const QString initialSeatTypeFilter = QStringLiteral("ALL|RW|YW|RZ|YZ|ZP|");

// Whether the first character of the train number is a letter of `filter`, or an ASCII
// digit while "P" is in `filter`.
bool matchTrainType(QStringView train, QStringView filter);
// Whether a seat text belongs to one of the seat-class codes in `filter`.
bool matchSeatType(QStringView filter, QStringView seatText);
// Newest first on two release time texts: -1 when time1 is the greater, 1 when the smaller:
// moment texts first, compared code unit by code unit, then the others, compared the same way.
// A text that is no moment text counts as older than every moment.
int compareReleaseTimes(QStringView time1, QStringView time2);
// The same with isMomentText of each text already known, for sorts that read each text once.
int compareReleaseTimes(QStringView time1, bool isMoment1, QStringView time2, bool isMoment2);
