#pragma once

// The trains between two stations, from the railway-ticket site's timetable page: the
// query address, the reading of the page into records, the worker that fetches it, and the
// texts of the window's grid.

#include "common/PageFetch.h"
#include "common/Sites.h"
#include "platform/Result.h"

#include <QFuture>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

// One train of a timetable answer between two stations, with its fares.
struct StationPairTrain
{
    QString train;
    QString trainType;
    QString departureStation;
    QString departureTime;
    QString arrivalStation;
    QString arrivalTime;
    QString distance;
    QString travelTime;
    QString hardSeatFare;
    QString softSeatFare;
    QString hardSleeperFares; // upper/middle/lower
    QString softSleeperFares; // upper/lower

    friend bool operator==(const StationPairTrain &, const StationPairTrain &) = default;
};

using StationPairTrains = std::vector<StationPairTrain>;

// The query address for two typed station names (see encodeTypedText).
QString stationPairTimetableUrl(
    const QString &departure, const QString &arrival, const Sites &sites = currentSites());

// Which station box a station-pair query misses, with the balloon text for it.
struct MissingStation
{
    enum Box { Departure, Arrival } box;
    QString message;
};

// The first empty box of the two; none when both are given. Only the empty text is missing:
// blanks pass, and the texts go into the query untrimmed.
std::optional<MissingStation> missingStation(const QString &departure, const QString &arrival);

// The fields of one train, each read from the text of its own row only.
namespace stationPairRow {
QString train(QStringView row);
QString trainType(QStringView row);
QString departureStation(QStringView row);
QString departureTime(QStringView row);
QString arrivalStation(QStringView row);
QString arrivalTime(QStringView row);
QString distance(QStringView row);
QString travelTime(QStringView row);
QString hardSeatFare(QStringView row);
QString softSeatFare(QStringView row);
QString hardSleeperFares(QStringView row);
QString softSleeperFares(QStringView row);
} // namespace stationPairRow

// One row's record; none when the row names no train.
std::optional<StationPairTrain> readStationPairRow(QStringView row);

// Reads every train row of a decoded page into `trains`; returns the number of rows seen
// (kept or not). A page without rows reads nothing.
int readStationPairPage(QStringView page, StationPairTrains &trains);

using StationPairResult = platform::Result<std::shared_ptr<const StationPairTrains>>;

// Starts the worker: fetches `url` (converted to GBK) and reads the page.
QFuture<StationPairResult> startStationPairQuery(QString url, FetchContext context);

// The grid's text of `train` shown in `row` (from 0), by column: number, train, type and
// departure station, departure time, arrival station, arrival time, distance, travel time,
// then the four fares.
QString stationPairCell(const StationPairTrain &train, int row, int column);
