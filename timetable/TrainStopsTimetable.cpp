#include "timetable/TrainStopsTimetable.h"

#include "common/HtmlCutting.h"
#include "common/PageFetch.h"
#include "common/Sites.h"
#include "timetable/TimetablePage.h"


namespace {

// The markers of the train-number page, sought exactly.
constexpr QStringView rowMarker = u"<tr bgcolor=\"#ffffff\" onMouseOver";
constexpr QStringView tagEnd = u"\">";
constexpr QStringView cellEnd = u"</td>";
constexpr QStringView stationLink = u"<a href=\"";
constexpr QStringView linkEnd = u"</a>";
constexpr QStringView minutes = u"分";

// The text of the cell whose opening tag is the (skipped + 1)-th tag end of `text`.
QString cellAfter(QStringView text, int skipped)
{
    return getBetween(skipPast(text, tagEnd, skipped, int(tagEnd.size())), tagEnd, cellEnd);
}

// The row from the opening tag of the cell that follows `cellsBefore` cell ends. The cells
// from the station on are found this way, not by counting tag ends: a station shown without
// a link has one tag end less.
QStringView fromCell(QStringView row, int cellsBefore)
{
    return skipPast(row, cellEnd, cellsBefore, int(cellEnd.size()) - 1);
}

// The text of that cell.
QString cellText(QStringView row, int cellsBefore)
{
    return getBetween(fromCell(row, cellsBefore), tagEnd, cellEnd);
}

// The cells in row order: train, stop number, station, arrival, departure, running time,
// day count, then the distance and the fares.
enum Cell { StationCell = 2, ArrivalCell, DepartureCell, RunTimeCell, DayCountCell };

// The running-time cell's text, up to the page's end.
QStringView runTimeText(QStringView row)
{
    return skipPast(fromCell(row, RunTimeCell), tagEnd, 1, int(tagEnd.size()) - 1);
}

// Where the distance and the fares are counted from: the minutes sign of the running time.
// It is sought inside the running-time cell, so that a station name holding the sign does
// not move it; the first stop, whose running time is "----", counts from the cell's text.
QStringView fareAnchor(QStringView row)
{
    return cutFrom(runTimeText(row), minutes);
}

// Cells counted from the anchor, whose first tag end opens the day count: the distance, then
// the four usual fares. Trains with the second layout carry three more fare cells after
// those (deluxe soft sleeper, second class, first class); their second-class fare is shown
// under the hard-seat column and their first-class fare under the other three.
enum FareCell {
    Distance = 1,
    HardSeat,
    SoftSeat,
    HardSleeper,
    SoftSleeper,
    DeluxeSleeper,
    SecondClass,
    FirstClass
};

QString fareCell(QStringView row, FareCell cell)
{
    return cellAfter(fareAnchor(row), cell);
}

// A fare shown under one of the four fare columns: `usual` for most trains, first class
// for trains with the second layout (decided by the row's own train number).
// Deliberately one first-class fare under three headers: users of these trains look for it there.
QString fareUnder(QStringView row, FareCell usual)
{
    return fareCell(row, hasClassFares(trainStopRow::train(row)) ? FirstClass : usual);
}

} // namespace

QString trainStopsUrl(const QString &train, const Sites &sites)
{
    return sites.timetable + u"/chaxun/resultc.asp?txtCheCi=" + encodeTypedText(train);
}

std::optional<QString> missingTrainNumber(const QString &train)
{
    if (train.isEmpty())
        return QStringLiteral("    请输入车次！");
    return std::nullopt;
}

bool hasClassFares(QStringView train)
{
    return train.startsWith(u'D') || train.startsWith(u'C') || train.startsWith(u'G');
}

namespace trainStopRow {

QString train(QStringView row)
{
    return cellAfter(row, 1);
}

QString stopNumber(QStringView row)
{
    return cellAfter(row, 2);
}

QString station(QStringView row)
{
    const QStringView cell = fromCell(row, StationCell);
    const qsizetype end = cell.indexOf(cellEnd);
    if (cell.first(end < 0 ? cell.size() : end).contains(stationLink))
        return getBetween(cutFrom(cell, stationLink), tagEnd, linkEnd);
    return cellText(row, StationCell);
}

QString arrivalTime(QStringView row)
{
    return cellText(row, ArrivalCell);
}

QString departureTime(QStringView row)
{
    return cellText(row, DepartureCell);
}

QString runningTime(QStringView row)
{
    return cellText(row, RunTimeCell);
}

QString day(QStringView row)
{
    return cellText(row, DayCountCell);
}

QString distance(QStringView row)
{
    return fareCell(row, Distance);
}

QString hardSeatFare(QStringView row)
{
    return fareCell(row, hasClassFares(train(row)) ? SecondClass : HardSeat);
}

QString softSeatFare(QStringView row)
{
    return fareUnder(row, SoftSeat);
}

QString hardSleeperFares(QStringView row)
{
    return fareUnder(row, HardSleeper);
}

QString softSleeperFares(QStringView row)
{
    return fareUnder(row, SoftSleeper);
}

} // namespace trainStopRow

std::optional<TrainStop> readTrainStopRow(QStringView row)
{
    using namespace trainStopRow;
    TrainStop record { train(row), stopNumber(row), station(row), arrivalTime(row),
        departureTime(row), runningTime(row), day(row), distance(row), hardSeatFare(row),
        softSeatFare(row), hardSleeperFares(row), softSleeperFares(row) };
    if (record.train.isEmpty())
        return std::nullopt;
    return record;
}

int readTrainStopsPage(QStringView page, TrainStops &stops)
{
    return forEachMarkedRow(page, rowMarker, [&](QStringView row) {
        if (auto record = readTrainStopRow(row))
            stops.push_back(std::move(*record));
    });
}

QFuture<TrainStopsResult> startTrainStopsQuery(QString url, FetchContext context)
{
    return startTimetableWorker<std::shared_ptr<const TrainStops>>(
        std::move(url), std::move(context), [](QStringView page) {
            auto stops = std::make_shared<TrainStops>();
            readTrainStopsPage(page, *stops);
            return std::shared_ptr<const TrainStops>(std::move(stops));
        });
}

QString trainStopCell(const TrainStop &stop, int, int column)
{
    const QString *const cells[] = { &stop.train, &stop.stopNumber, &stop.station,
        &stop.arrivalTime, &stop.departureTime, &stop.runningTime, &stop.day, &stop.distance,
        &stop.hardSeatFare, &stop.softSeatFare, &stop.hardSleeperFares, &stop.softSleeperFares };
    return column >= 0 && column < int(std::size(cells)) ? *cells[column] : QString();
}
