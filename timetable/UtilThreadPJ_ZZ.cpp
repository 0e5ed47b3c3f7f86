/*
 * Reads the station-pair result page into records and shows them. forEachRow hands each row found
 * by rowMarker to parseRow_ZZ. parseRow_ZZ fills twelve fields with the getters below, each
 * locating its cell by markers counted from the departure station's title attribute or from the
 * minutes sign of the travel time. Records that name a train are appended under the list's lock.
 * SKB_ZZThread runs this reading through startTimetableWorker, and fillGrid_ZZ later copies the
 * same locked list into the grid.
 */
#include "timetable/UtilThreadPJ_ZZ.h"

#include "timetable/TimetablePage.h"

#include <QTableWidget>
#include <algorithm>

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

constexpr int minimumGridRows = 50;

// The row from the cell after the departure station's cell on, `cells` cells further.
QStringView afterDepartureCell(QStringView row, int cells)
{
    // Counting starts at the title attribute in the departure station's cell. Two cells further
    // holds the arrival station, three the arrival time, and four the travel time.
    return skipPast(cutFrom(row, titleAttribute), cellEnd, cells, int(cellEnd.size()));
}

// Where the distance and the fares are counted from: the minutes sign of the travel time.
// It is sought inside the travel-time cell, so that a station name holding the sign does
// not move it; a travel time without the sign counts from the cell's text.
QStringView fareAnchor(QStringView row)
{
    // The text of the travel-time cell, just past its opening tag end.
    const QStringView timeText = skipPast(afterDepartureCell(row, 4), tagEnd, 1, 1);
    return cutFrom(timeText, minutes);
}

QString fareCell(QStringView row, int cell)
{
    // Tag ends are counted from the anchor: 1 gives the hard-seat fare and 4 the soft-sleeper
    // fare.
    return getBetween(skipPast(fareAnchor(row), tagEnd, cell, int(tagEnd.size())), tagEnd, cellEnd);
}

} // namespace

QString getSKBUrl_ZZ(const QString &StartStation, const QString &ArriveStation, const Sites &sites)
{
    // Both names go through encodeTypedText and are joined by "&".
    return sites.timetable + u"/chaxun/result.asp?txtChuFa=" + encodeTypedText(StartStation) + u"&"
        + u"txtDaoDa=" + encodeTypedText(ArriveStation);
}

QString getTrain_ZZ(QStringView row)
{
    return getBetween(row, trainLink, tagEnd);
}

QString getTrainType_ZZ(QStringView row)
{
    // The train type is the first two characters of the title attribute's value.
    return getBetween(row, titleAttribute, tagEnd).left(2);
}

QString getStartStation_ZZ(QStringView row)
{
    // Finds the first "title", then the next link after it, and takes that link's text.
    return getBetween(cutFrom(cutFrom(row, titleWord), linkStart), tagEnd, linkEnd);
}

QString getStartTime_ZZ(QStringView row)
{
    // The departure time is the cell after the one holding the title attribute.
    return getBetween(cutFrom(cutFrom(row, titleAttribute), cellEnd), tagEnd, cellEnd);
}

QString getArriveStation_ZZ(QStringView row)
{
    return getBetween(cutFrom(afterDepartureCell(row, 2), linkStart), tagEnd, linkEnd);
}

QString getArriveTime_ZZ(QStringView row)
{
    return getBetween(afterDepartureCell(row, 3), tagEnd, cellEnd);
}

QString getMileage_ZZ(QStringView row)
{
    // The distance is the first centred cell after the anchor, not a counted tag end.
    return getBetween(fareAnchor(row), centredCell, cellEnd);
}

QString getSpendTime_ZZ(QStringView row)
{
    return getBetween(afterDepartureCell(row, 4), tagEnd, cellEnd);
}

QString getSurplusYZ_ZZ(QStringView row)
{
    return fareCell(row, 1);
}

QString getSurplusRZ_ZZ(QStringView row)
{
    return fareCell(row, 2);
}

QString getSurplusYW_ZZ(QStringView row)
{
    return fareCell(row, 3);
}

QString getSurplusRW_ZZ(QStringView row)
{
    return fareCell(row, 4);
}

void parseRow_ZZ(QStringView row, ListSKB_ZZ &list)
{
    list.withLock([&](ListSKB_ZZ::Items &items) {
        auto record = std::make_unique<TInfo_SKB_ZZ>();
        record->train = getTrain_ZZ(row);
        record->trainType = getTrainType_ZZ(row);
        record->startStation = getStartStation_ZZ(row);
        record->startTime = getStartTime_ZZ(row);
        record->arriveStation = getArriveStation_ZZ(row);
        record->arriveTime = getArriveTime_ZZ(row);
        record->mileage = getMileage_ZZ(row);
        record->spendTime = getSpendTime_ZZ(row);
        record->surplusYZ = getSurplusYZ_ZZ(row);
        record->surplusRZ = getSurplusRZ_ZZ(row);
        record->surplusYW = getSurplusYW_ZZ(row);
        record->surplusRW = getSurplusRW_ZZ(row);
        // Rows without a train link are read but dropped; readPage_ZZ still counts them.
        if (!record->train.isEmpty())
            items.push_back(std::move(record));
    });
}

int readPage_ZZ(QStringView page, ListSKB_ZZ &list)
{
    return forEachRow(page, rowMarker, [&](QStringView row) { parseRow_ZZ(row, list); });
}

void SKB_ZZThread(QString url, platform::WindowHandle window, std::shared_ptr<ListSKB_ZZ> list,
    FetchContext context)
{
    startTimetableWorker(
        std::move(url), window, std::move(context),
        [list = std::move(list)](QStringView page) { readPage_ZZ(page, *list); }, WM_FINISH_SKB_ZZ,
        WM_FAIL_SKB_ZZ);
}

void fillGrid_ZZ(QTableWidget *grid, const ListSKB_ZZ &list)
{
    clearGrid(grid);
    list.withLock([&](const ListSKB_ZZ::Items &items) {
        // At least 50 rows: 3 records give 50 rows, and 70 records give 70.
        grid->setRowCount(std::max(int(items.size()), minimumGridRows));
        for (int i = 0; i < int(items.size()); ++i) {
            const TInfo_SKB_ZZ &r = *items[size_t(i)];
            // Column 0 numbers the rows from 1. Column 2 shows the type and the departure station
            // joined by " - ".
            const QString cells[] = { QString::number(i + 1), r.train,
                r.trainType + u" - " + r.startStation, r.startTime, r.arriveStation, r.arriveTime,
                r.mileage, r.spendTime, r.surplusYZ, r.surplusRZ, r.surplusYW, r.surplusRW };
            for (int column = 0; column < int(std::size(cells)); ++column)
                setGridText(grid, i, column, cells[column]);
        }
    });
    scrollGridUpOneRow(grid);
}
