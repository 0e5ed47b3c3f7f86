#include "timetable/UtilThreadPJ_CC.h"

#include "timetable/TimetablePage.h"

#include <QTableWidget>
#include <algorithm>

namespace {

// The markers of the train-number page, sought exactly.
constexpr QStringView rowMarker = u"<tr bgcolor=\"#ffffff\" onMouseOver";
constexpr QStringView tagEnd = u"\">";
constexpr QStringView cellEnd = u"</td>";
constexpr QStringView stationLink = u"<a href=\"";
constexpr QStringView linkEnd = u"</a>";
constexpr QStringView minutes = u"分";

constexpr int minimumGridRows = 50;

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
    Mileage = 1,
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
QString fareUnder(QStringView row, FareCell usual)
{
    return fareCell(row, hasClassFares_CC(getTrain_CC(row)) ? FirstClass : usual);
}

} // namespace

QString getSKBUrl_CC(const QString &train, const Sites &sites)
{
    return sites.timetable + u"/chaxun/resultc.asp?txtCheCi=" + encodeTypedText(train);
}

bool hasClassFares_CC(QStringView train)
{
    return train.startsWith(u'D') || train.startsWith(u'C') || train.startsWith(u'G');
}

QString getTrain_CC(QStringView row)
{
    return cellAfter(row, 1);
}

QString getStationNum_CC(QStringView row)
{
    return cellAfter(row, 2);
}

QString getStationName_CC(QStringView row)
{
    const QStringView cell = fromCell(row, StationCell);
    const qsizetype end = cell.indexOf(cellEnd);
    if (cell.first(end < 0 ? cell.size() : end).contains(stationLink))
        return getBetween(cutFrom(cell, stationLink), tagEnd, linkEnd);
    return cellText(row, StationCell);
}

QString getArriveTime_CC(QStringView row)
{
    return cellText(row, ArrivalCell);
}

QString getStartTime_CC(QStringView row)
{
    return cellText(row, DepartureCell);
}

QString getRunTime_CC(QStringView row)
{
    return cellText(row, RunTimeCell);
}

QString getCountDay_CC(QStringView row)
{
    return cellText(row, DayCountCell);
}

QString getMileage_CC(QStringView row)
{
    return fareCell(row, Mileage);
}

QString getSurplusYZ_CC(QStringView row)
{
    return fareCell(row, hasClassFares_CC(getTrain_CC(row)) ? SecondClass : HardSeat);
}

QString getSurplusRZ_CC(QStringView row)
{
    return fareUnder(row, SoftSeat);
}

QString getSurplusYW_CC(QStringView row)
{
    return fareUnder(row, HardSleeper);
}

QString getSurplusRW_CC(QStringView row)
{
    return fareUnder(row, SoftSleeper);
}

void parseRow_CC(QStringView row, ListSKB_CC &list)
{
    list.withLock([&](ListSKB_CC::Items &items) {
        auto record = std::make_unique<TInfo_SKB_CC>();
        record->train = getTrain_CC(row);
        record->stationNum = getStationNum_CC(row);
        record->stationName = getStationName_CC(row);
        record->arriveTime = getArriveTime_CC(row);
        record->StartTime = getStartTime_CC(row);
        record->runTime = getRunTime_CC(row);
        record->countDay = getCountDay_CC(row);
        record->mileage = getMileage_CC(row);
        record->surplusYZ = getSurplusYZ_CC(row);
        record->surplusRZ = getSurplusRZ_CC(row);
        record->surplusYW = getSurplusYW_CC(row);
        record->surplusRW = getSurplusRW_CC(row);
        if (!record->train.isEmpty())
            items.push_back(std::move(record));
    });
}

int readPage_CC(QStringView page, ListSKB_CC &list)
{
    return forEachRow(page, rowMarker, [&](QStringView row) { parseRow_CC(row, list); });
}

void SKB_CCThread(QString url, platform::WindowHandle window, std::shared_ptr<ListSKB_CC> list,
    FetchContext context)
{
    startTimetableWorker(
        std::move(url), window, std::move(context),
        [list = std::move(list)](QStringView page) { readPage_CC(page, *list); }, WM_FINISH_SKB_CC,
        WM_FAIL_SKB_CC);
}

void fillGrid_CC(QTableWidget *grid, const ListSKB_CC &list)
{
    clearGrid(grid);
    list.withLock([&](const ListSKB_CC::Items &items) {
        grid->setRowCount(std::max(int(items.size()), minimumGridRows));
        for (int i = 0; i < int(items.size()); ++i) {
            const TInfo_SKB_CC &r = *items[size_t(i)];
            const QString cells[]
                = { r.train, r.stationNum, r.stationName, r.arriveTime, r.StartTime, r.runTime,
                      r.countDay, r.mileage, r.surplusYZ, r.surplusRZ, r.surplusYW, r.surplusRW };
            for (int column = 0; column < int(std::size(cells)); ++column)
                setGridText(grid, i, column, cells[column]);
        }
    });
    scrollGridUpOneRow(grid);
}
