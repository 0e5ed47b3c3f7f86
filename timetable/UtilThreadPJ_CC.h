#pragma once

// The stops of one train, from the railway-ticket site's train-number page: the query
// address, the reading of the page into records, the worker that fetches it, and the
// filling of the window's grid.

#include "foundation/Define.h"
#include "foundation/Sites.h"
#include "foundation/UnitFunction.h"
#include "platform/Messages.h"

#include <QString>
#include <QStringView>
#include <memory>

class QTableWidget;

// The query address for a typed train number (see encodeTypedText).
QString getSKBUrl_CC(const QString &train, const Sites &sites = currentSites());

// Whether a train of this number has the second fare layout: the multiple-unit and
// high-speed trains (D, C and G) carry deluxe soft sleeper, second- and first-class fares in
// three cells after the four usual ones.
bool hasClassFares_CC(QStringView train);

// The fields of one stop, each read from the text of its own row only.
QString getTrain_CC(QStringView row);
QString getStationNum_CC(QStringView row);
QString getStationName_CC(QStringView row);
QString getArriveTime_CC(QStringView row);
QString getStartTime_CC(QStringView row);
QString getRunTime_CC(QStringView row);
QString getCountDay_CC(QStringView row);
QString getMileage_CC(QStringView row);
QString getSurplusYZ_CC(QStringView row);
QString getSurplusRZ_CC(QStringView row);
QString getSurplusYW_CC(QStringView row);
QString getSurplusRW_CC(QStringView row);

// Reads one row's text and appends its record, unless the row names no train.
void parseRow_CC(QStringView row, ListSKB_CC &list);

// Reads every stop row of a decoded page into `list`; returns the number of rows seen
// (kept or not). A page without rows reads nothing.
int readPage_CC(QStringView page, ListSKB_CC &list);

// Starts the worker: fetches `url` (converted to GBK), reads the page into `list` and
// posts WM_FINISH_SKB_CC or WM_FAIL_SKB_CC to `window`. A run whose token has been
// cancelled posts nothing.
void SKB_CCThread(QString url, platform::WindowHandle window, std::shared_ptr<ListSKB_CC> list,
    FetchContext context);

// Shows the records of `list` in `grid`: at least 50 rows, one per record.
void fillGrid_CC(QTableWidget *grid, const ListSKB_CC &list);
