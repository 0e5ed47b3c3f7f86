#pragma once

// The trains between two stations, from the railway-ticket site's timetable page: the
// query address, the reading of the page into records, the worker that fetches it, and the
// filling of the window's grid.

#include "foundation/Define.h"
#include "foundation/Sites.h"
#include "foundation/UnitFunction.h"
#include "platform/Messages.h"

#include <QString>
#include <QStringView>
#include <memory>

class QTableWidget;

// The query address for two typed station names (see encodeTypedText).
QString getSKBUrl_ZZ(
    const QString &StartStation, const QString &ArriveStation, const Sites &sites = currentSites());

// The fields of one train, each read from the text of its own row only.
QString getTrain_ZZ(QStringView row);
QString getTrainType_ZZ(QStringView row);
QString getStartStation_ZZ(QStringView row);
QString getStartTime_ZZ(QStringView row);
QString getArriveStation_ZZ(QStringView row);
QString getArriveTime_ZZ(QStringView row);
QString getMileage_ZZ(QStringView row);
QString getSpendTime_ZZ(QStringView row);
QString getSurplusYZ_ZZ(QStringView row);
QString getSurplusRZ_ZZ(QStringView row);
QString getSurplusYW_ZZ(QStringView row);
QString getSurplusRW_ZZ(QStringView row);

// Reads one row's text and appends its record, unless the row names no train.
void parseRow_ZZ(QStringView row, ListSKB_ZZ &list);

// Reads every train row of a decoded page into `list`; returns the number of rows seen
// (kept or not). A page without rows reads nothing.
int readPage_ZZ(QStringView page, ListSKB_ZZ &list);

// Starts the worker: fetches `url` (converted to GBK), reads the page into `list` and
// posts WM_FINISH_SKB_ZZ or WM_FAIL_SKB_ZZ to `window`. A run whose token has been
// cancelled posts nothing.
void SKB_ZZThread(QString url, platform::WindowHandle window, std::shared_ptr<ListSKB_ZZ> list,
    FetchContext context);

// Shows the records of `list` in `grid`: at least 50 rows, one per record.
void fillGrid_ZZ(QTableWidget *grid, const ListSKB_ZZ &list);
