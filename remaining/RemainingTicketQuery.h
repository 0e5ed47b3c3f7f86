#pragma once

// The remaining-ticket query apart from the window: the checks of its inputs, the request
// address, the reading of the answer page into records, and the worker that fetches it.

#include "common/PageFetch.h"
#include "common/Sites.h"
#include "platform/Result.h"
#include "remaining/RemainingTicket.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QFuture>
#include <QLoggingCategory>
#include <QString>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(remainingLog)

// ---- input checks -------------------------------------------------------------------

enum class RemainingTicketInput { StartStation, ArriveStation, StartDate };

struct RemainingTicketInputProblem
{
    RemainingTicketInput input; // the input the balloon points at
    QString message;
    friend bool operator==(
        const RemainingTicketInputProblem &, const RemainingTicketInputProblem &) = default;
};

// The first problem of the three inputs, in the order departure, arrival, date; none when
// a query may start. Texts are taken as they stand: blanks count as filled in.
std::optional<RemainingTicketInputProblem> checkRemainingTicketInputs(const QString &startStation,
    const QString &arriveStation, const QString &startDate, const QDate &today);

// ---- request ------------------------------------------------------------------------

// The query address on the remaining-ticket site. The date travels as its distance in days
// from today. The address is percent-encoded from its UTF-8 form; in the two station names
// "&", "=", "?", "#", "+" and "%" are encoded too, so that a name cannot add query keys.
// Raises platform::ConvertError for a date that does not read.
QString remainingTicketsUrl(const QString &startStation, const QString &arriveStation,
    const QString &startDate, const QDate &today, const Sites &sites = currentSites());

// ---- the answer page ----------------------------------------------------------------
//
// The answer's table follows the marker "ctl00_body_divResult"; its first row is the
// header, every further row one train of 17 cells.

// The page is read as UTF-8 bytes, never decoded whole.

// One record from one row (from just after its "<", ending before the next row).
RemainingTicket readRemainingTicketRow(QByteArrayView row);

// Cuts out the answer's table and reads one record per train row, walking the page once;
// an answer without the table has none. Raises platform::Error for a page without the
// result marker or that is not well-formed UTF-8: such a page (an error or maintenance page,
// a proxy's or a portal's) is no answer, and must not read as "no trains".
RemainingTicketAnswer readRemainingTicketsPage(QByteArray page);

// ---- worker -------------------------------------------------------------------------

using RemainingTicketResult = platform::Result<SharedRemainingTicketAnswer>;

// The worker's body: fetches `url` (as UTF-8) and reads the page into the answer; a failure
// of any kind, a page that is no answer included, gives its reason instead.
RemainingTicketResult runRemainingTicketQuery(
    const QString &url, const FetchContext &context, const FetchLimits &limits);

// Starts runRemainingTicketQuery on the worker pool.
QFuture<RemainingTicketResult> startRemainingTicketQuery(
    QString url, FetchContext context, FetchLimits limits = htmlFetchLimits);
