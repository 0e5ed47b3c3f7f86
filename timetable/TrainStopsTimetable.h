#pragma once

// The stops of one train, from the railway-ticket site's train-number page: the query
// address, the reading of the page into records, the worker that fetches it, and the texts
// of the window's grid.

#include "common/PageFetch.h"
#include "common/Sites.h"
#include "platform/Result.h"

#include <QFuture>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

// One stop of a train, with the fares from the first station to it.
struct TrainStop
{
    QString train;
    QString stopNumber;
    QString station;
    QString arrivalTime;
    QString departureTime;
    QString runningTime;
    QString day;
    QString distance;
    QString hardSeatFare;
    QString softSeatFare;
    QString hardSleeperFares; // upper/middle/lower
    QString softSleeperFares; // upper/lower

    friend bool operator==(const TrainStop &, const TrainStop &) = default;
};

using TrainStops = std::vector<TrainStop>;

// The query address for a typed train number (see encodeTypedText).
QString trainStopsUrl(const QString &train, const Sites &sites = currentSites());

// The balloon text when no train number is typed; none otherwise (blanks pass).
std::optional<QString> missingTrainNumber(const QString &train);

// Whether a train of this number has the second fare layout: the multiple-unit and
// high-speed trains (D, C and G) carry deluxe soft sleeper, second- and first-class fares in
// three cells after the four usual ones.
bool hasClassFares(QStringView train);

// The fields of one stop, each read from the text of its own row only.
namespace trainStopRow {
QString train(QStringView row);
QString stopNumber(QStringView row);
QString station(QStringView row);
QString arrivalTime(QStringView row);
QString departureTime(QStringView row);
QString runningTime(QStringView row);
QString day(QStringView row);
QString distance(QStringView row);
QString hardSeatFare(QStringView row);
QString softSeatFare(QStringView row);
QString hardSleeperFares(QStringView row);
QString softSleeperFares(QStringView row);
} // namespace trainStopRow

// One row's record; none when the row names no train.
std::optional<TrainStop> readTrainStopRow(QStringView row);

// Reads every stop row of a decoded page into `stops`; returns the number of rows seen
// (kept or not). A page without rows reads nothing.
int readTrainStopsPage(QStringView page, TrainStops &stops);

using TrainStopsResult = platform::Result<std::shared_ptr<const TrainStops>>;

// Starts the worker: fetches `url` (converted to GBK) and reads the page.
QFuture<TrainStopsResult> startTrainStopsQuery(QString url, FetchContext context);

// The grid's text of `stop` by column, in the order of the record's fields.
QString trainStopCell(const TrainStop &stop, int row, int column);
