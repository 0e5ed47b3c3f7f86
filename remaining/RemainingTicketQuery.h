#pragma once

// The remaining-ticket query apart from the window: the checks of its inputs, the request
// address, the reading of the answer page into records, and the worker that fetches it.

#include "foundation/Define.h"
#include "foundation/Sites.h"
#include "foundation/UnitFunction.h"
#include "platform/Messages.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

// ---- input checks -------------------------------------------------------------------

enum class YPInput { StartStation, ArriveStation, StartTime };

struct YPInputProblem
{
    YPInput box; // the box the balloon points at
    QString message;
    friend bool operator==(const YPInputProblem &, const YPInputProblem &) = default;
};

// The first problem of the three inputs, in the order departure, arrival, date; none when
// a query may start. Texts are taken as they stand: blanks count as filled in.
std::optional<YPInputProblem> checkYPInputs(const QString &startStation,
    const QString &arriveStation, const QString &startDate, const QDate &today);

// ---- request ------------------------------------------------------------------------

// The query address on the remaining-ticket site. The date travels as its distance in days
// from today. The address is percent-encoded from its UTF-8 form; in the two station names
// "&", "=", "?", "#", "+" and "%" are encoded too, so that a name cannot add query keys.
// Raises platform::ConvertError for a date that does not read.
QString getYPUrl(const QString &StartStation, const QString &ArriveStation,
    const QString &StartDate, const QDate &today, const Sites &sites = currentSites());

// ---- the answer page ----------------------------------------------------------------
//
// The answer's table follows the marker "ctl00_body_divResult"; its first row is the
// header, every further row one train of 17 cells. Each extractor reads one field from the
// text of one row (from just after its "<"), ending before the next row.

QString getTrain_YP(QStringView row);
QString getStartStation_YP(QStringView row);
QString getArriveStation_YP(QStringView row);
QString getStartTime_YP(QStringView row);
QString getArriveTime_YP(QStringView row);
QString getTravelInfo_YP(QStringView row);
QString getSurplusYZ_YP(QStringView row);
QString getSurplusRZ_YP(QStringView row);
QString getSurplusYW_YP(QStringView row);
QString getSurplusRW_YP(QStringView row);
QString getSurplusGJRW_YP(QStringView row);
QString getSurplusWZ_YP(QStringView row);
QString getStartEnd_YP(QStringView row);
QString getTrainType_YP(QStringView row);

// One record from the text of one row.
TInfo_YP parseRow_YP(QStringView row);

// Cuts out the answer's table and appends one record per train row to `list`, row by row,
// walking the page once. Returns the number of rows; an answer without the table has none.
// Raises platform::Error for a page without the result marker: such a page (an error or
// maintenance page, a proxy's or a portal's) is no answer, and must not read as "no trains".
int readPage_YP(QStringView page, ListYP &list);

// ---- worker -------------------------------------------------------------------------

// The worker's body: fetches `url` (as UTF-8), reads the page into `list` and posts
// WM_FINISH to `window`, or WM_FAIL when anything fails, a page that is no answer included.
void getYP(const QString &url, platform::WindowHandle window, ListYP &list,
    const FetchContext &context, const FetchLimits &limits);

// Starts getYP on a worker thread of its own.
void YPThread(QString URL, platform::WindowHandle Handle, std::shared_ptr<ListYP> list,
    FetchContext context, FetchLimits limits = htmlFetchLimits);
