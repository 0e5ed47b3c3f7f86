/*
 * Reads the site's station-pair timetable page into StationPairTrain records and gives the
 * window's grid its texts. Rows are found by rowMarker through forEachMarkedRow, and each field is
 * cut from its own row's text alone: the departure cell is found by the first title attribute, the
 * later cells are counted in cell ends from there, and the distance and fares are counted in tag
 * ends from the minutes sign of the travel time. readStationPairRow drops rows naming no train.
 * startStationPairQuery fetches and reads on a worker and hands back a list that can no longer
 * change.
 */
#include "timetable/StationPairTimetable.h"

#include "common/HtmlCutting.h"
#include "common/PageFetch.h"
#include "common/Sites.h"
#include "timetable/TimetablePage.h"


namespace {

// The markers of the station-pair page, sought exactly.
constexpr QStringView rowMarker = u"<tr id=\"tr";
constexpr QStringView trainLink = u"<a href=\"resultc.asp?txtCheCi=";
constexpr QStringView tagEnd = u"\">";
constexpr QStringView titleAttribute = u"title=\"";
constexpr QStringView titleWord = u"title";
constexpr QStringView linkStart = u"<a ";
constexpr QStringView linkEnd = u"</a>";
constexpr QStringView cellEnd = u"</td>";
constexpr QStringView minutes = u"分";
constexpr QStringView centredCell = u"align=\"center\">";

// The row from the cell after the departure station's cell on, `cells` cells further.
QStringView afterDepartureCell(QStringView row, int cells)
{
    // Counting starts at the first title attribute, the same text trainType reads from; cells 2, 3
    // and 4 after it give the arrival station, arrival time and travel time.
    return skipPast(cutFrom(row, titleAttribute), cellEnd, cells, int(cellEnd.size()));
}

// Where the distance and the fares are counted from: the minutes sign of the travel time.
// It is sought inside the travel-time cell, so that a station name holding the sign does
// not move it; a travel time without the sign counts from the cell's text.
QStringView fareAnchor(QStringView row)
{
    // The fourth cell after the departure cell is the travel time; one more tag end steps into its
    // text before the minutes sign is sought.
    const QStringView timeText = skipPast(afterDepartureCell(row, 4), tagEnd, 1, 1);
    return cutFrom(timeText, minutes);
}

QString fareCell(QStringView row, int cell)
{
    // Cells 1 to 4 after the anchor give hard seat, soft seat, hard sleeper and soft sleeper; the
    // distance is read apart, by its centred cell.
    return getBetween(skipPast(fareAnchor(row), tagEnd, cell, int(tagEnd.size())), tagEnd, cellEnd);
}

} // namespace

QString stationPairTimetableUrl(const QString &departure, const QString &arrival, const Sites &sites)
{
    // The address stays a QString here; it becomes GBK bytes only when fetchTimetablePage sends
    // it.
    return sites.timetable + u"/chaxun/result.asp?txtChuFa=" + encodeTypedText(departure) + u"&"
        + u"txtDaoDa=" + encodeTypedText(arrival);
}

std::optional<MissingStation> missingStation(const QString &departure, const QString &arrival)
{
    // The departure box is checked first, so with both boxes empty only the departure box is
    // reported.
    if (departure.isEmpty())
        return MissingStation { MissingStation::Departure, QStringLiteral("    请输入出发站！") };
    if (arrival.isEmpty())
        return MissingStation { MissingStation::Arrival, QStringLiteral("    请输入到达站！") };
    return std::nullopt;
}

namespace stationPairRow {

QString train(QStringView row)
{
    return getBetween(row, trainLink, tagEnd);
}

QString trainType(QStringView row)
{
    // left(2) keeps at most two characters; a shorter text stays whole.
    return getBetween(row, titleAttribute, tagEnd).left(2);
}

QString departureStation(QStringView row)
{
    // The departure station is the text of the first link after the first "title" word.
    return getBetween(cutFrom(cutFrom(row, titleWord), linkStart), tagEnd, linkEnd);
}

QString departureTime(QStringView row)
{
    // The departure time is the cell after the one holding the title attribute.
    return getBetween(cutFrom(cutFrom(row, titleAttribute), cellEnd), tagEnd, cellEnd);
}

QString arrivalStation(QStringView row)
{
    return getBetween(cutFrom(afterDepartureCell(row, 2), linkStart), tagEnd, linkEnd);
}

QString arrivalTime(QStringView row)
{
    return getBetween(afterDepartureCell(row, 3), tagEnd, cellEnd);
}

QString distance(QStringView row)
{
    // The distance is the first centred cell after the anchor.
    return getBetween(fareAnchor(row), centredCell, cellEnd);
}

QString travelTime(QStringView row)
{
    return getBetween(afterDepartureCell(row, 4), tagEnd, cellEnd);
}

QString hardSeatFare(QStringView row)
{
    return fareCell(row, 1);
}

QString softSeatFare(QStringView row)
{
    return fareCell(row, 2);
}

QString hardSleeperFares(QStringView row)
{
    return fareCell(row, 3);
}

QString softSleeperFares(QStringView row)
{
    return fareCell(row, 4);
}

} // namespace stationPairRow

std::optional<StationPairTrain> readStationPairRow(QStringView row)
{
    using namespace stationPairRow;
    // All twelve fields are read even for a row that turns out to name no train; the order follows
    // StationPairTrain's fields.
    StationPairTrain record { train(row), trainType(row), departureStation(row),
        departureTime(row), arrivalStation(row), arrivalTime(row), distance(row),
        travelTime(row), hardSeatFare(row), softSeatFare(row), hardSleeperFares(row),
        softSleeperFares(row) };
    // A dropped row still counts in the number readStationPairPage returns.
    if (record.train.isEmpty())
        return std::nullopt;
    return record;
}

int readStationPairPage(QStringView page, StationPairTrains &trains)
{
    // The count is forEachMarkedRow's, so it counts marked rows, not records pushed.
    return forEachMarkedRow(page, rowMarker, [&](QStringView row) {
        if (auto record = readStationPairRow(row))
            trains.push_back(std::move(*record));
    });
}

QFuture<StationPairResult> startStationPairQuery(QString url, FetchContext context)
{
    return startTimetableWorker<std::shared_ptr<const StationPairTrains>>(
        std::move(url), std::move(context), [](QStringView page) {
            // Built as a changeable list, then handed over as a pointer to const.
            auto trains = std::make_shared<StationPairTrains>();
            readStationPairPage(page, *trains);
            return std::shared_ptr<const StationPairTrains>(std::move(trains));
        });
}

QString stationPairCell(const StationPairTrain &train, int row, int column)
{
    switch (column) {
    case 0:
        // The number column counts from 1: row 0 shows "1".
        return QString::number(row + 1);
    case 1:
        return train.train;
    case 2:
        // Type and departure station share one column, joined by " - ".
        return train.trainType + u" - " + train.departureStation;
    case 3:
        return train.departureTime;
    case 4:
        return train.arrivalStation;
    case 5:
        return train.arrivalTime;
    case 6:
        return train.distance;
    case 7:
        return train.travelTime;
    case 8:
        return train.hardSeatFare;
    case 9:
        return train.softSeatFare;
    case 10:
        return train.hardSleeperFares;
    case 11:
        return train.softSleeperFares;
    default:
        // Any column outside 0 to 11 gives an empty text.
        return {};
    }
}
