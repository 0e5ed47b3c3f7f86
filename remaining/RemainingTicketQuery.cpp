#include "remaining/RemainingTicketQuery.h"

#include "common/DateTexts.h"
#include "common/HtmlCutting.h"
#include "common/PageFetch.h"
#include "common/Sites.h"
#include "common/UrlEncoding.h"
#include "platform/Error.h"
#include "platform/Worker.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(remainingLog, "ambrolin.remaining")

namespace {

// A train row's cells, found in one pass over the row: `after(k)` is the row from just after
// its k-th "<td>" and the byte that follows it, as skipPast(row, "<td>", k, 4) would leave
// the decoded row (a row with fewer cells stays after its last one). Where that byte begins
// a character beyond ASCII the cut falls inside the character; every text is read from an
// ASCII marker further on, which such a cut cannot hide or make.
class RowCells
{
public:
    static constexpr int count = 16;

    explicit RowCells(QByteArrayView row)
        : m_row(row)
    {
        constexpr QByteArrayView marker = "<td>";
        for (int k = 1; k <= count; ++k) {
            const qsizetype p = row.indexOf(marker, m_start[k - 1]);
            m_start[k] = p < 0 ? m_start[k - 1] : std::min(p + marker.size() + 1, row.size());
        }
    }

    QByteArrayView after(int k) const { return m_row.sliced(m_start[size_t(k)]); }

    // The text of the cell that follows the k-th cell.
    QString textAfter(int k) const { return getBetween(after(k), "<td>", "</td>"); }

    // The link text of the k-th cell.
    QString linkOf(int k) const { return getBetween(after(k), ">", "</a></td>"); }

private:
    QByteArrayView m_row;
    std::array<qsizetype, count + 1> m_start {};
};

QString trainOfRow(QByteArrayView row)
{
    return getBetween(row, ".html\">", "</a></td>");
}

QString travelTimeOfRow(const RowCells &cells)
{
    QString t = cells.textAfter(7);
    t.replace(u':', u"小时"_s);
    return t + u"分"_s;
}

QString firstAndLastStationOfRow(const RowCells &cells)
{
    QByteArrayView rest = cells.after(14);
    const QString origin = getBetween(rest, "\">", "</a></td>");
    rest = cutFrom(rest, "</a>");
    const QString terminus = getBetween(rest, "\">", "</a></td>");
    return origin + u" - "_s + terminus;
}

// A station name as a query value: encoded as the whole address is, and the characters
// that would end the value or the query encoded as well.
QString encodeQueryValue(QStringView value)
{
    return percentEncodeChars(urlEncodeUtf8(value), "&=?"_L1);
}

} // namespace

// ---- input checks -------------------------------------------------------------------

std::optional<RemainingTicketInputProblem> checkRemainingTicketInputs(const QString &startStation,
    const QString &arriveStation, const QString &startDate, const QDate &today)
{
    // Deliberately two DEL characters: the balloon shows them as the indent users know.
    const QString del2 = u"\u007f\u007f"_s;
    if (startStation.isEmpty())
        return RemainingTicketInputProblem { RemainingTicketInput::StartStation, del2 + u"请输入出发站！！"_s };
    if (arriveStation.isEmpty())
        return RemainingTicketInputProblem { RemainingTicketInput::ArriveStation, del2 + u"请输入到达站！！"_s };
    if (!isValidDate(startDate))
        return RemainingTicketInputProblem { RemainingTicketInput::StartDate, u"    这是什么日期？请填写正确的日期！"_s };
    if (readDate(startDate) < today)
        return RemainingTicketInputProblem { RemainingTicketInput::StartDate, u"发车日期已过，莫非您想回到过去？"_s };
    return std::nullopt;
}

// ---- request ------------------------------------------------------------------------

QString remainingTicketsUrl(const QString &startStation, const QString &arriveStation,
    const QString &startDate, const QDate &today, const Sites &sites)
{
    const qint64 days = today.daysTo(readDate(startDate));
    return urlEncodeUtf8(QString(sites.remainingTickets + u"/Default.aspx?A="_s))
        + encodeQueryValue(startStation) + u"&B="_s + encodeQueryValue(arriveStation)
        + urlEncodeUtf8(QString(u"&C=&D="_s + QString::number(days) + u"&S=0"_s));
}

// ---- the answer page ----------------------------------------------------------------

RemainingTicket readRemainingTicketRow(QByteArrayView row)
{
    const RowCells cells(row);
    RemainingTicket train;
    train.train = trainOfRow(row);
    train.startStation = cells.linkOf(4);
    train.arriveStation = cells.linkOf(5);
    train.startTime = cells.textAfter(5);
    train.arriveTime = cells.textAfter(6);
    train.travelTime = travelTimeOfRow(cells);
    train.hardSeats = cells.textAfter(8);
    train.softSeats = cells.textAfter(9);
    train.hardSleepers = cells.textAfter(10);
    train.softSleepers = cells.textAfter(11);
    train.deluxeSleepers = cells.textAfter(12);
    train.withoutSeat = cells.textAfter(13);
    train.firstAndLastStation = firstAndLastStationOfRow(cells);
    train.trainType = cells.textAfter(16);
    return train;
}

RemainingTicketAnswer readRemainingTicketsPage(QByteArray page)
{
    constexpr QByteArrayView resultMarker = "ctl00_body_divResult";
    const qsizetype result = page.indexOf(resultMarker);
    if (result < 0 || !page.isValidUtf8())
        throw platform::Error(u"The page holds no answer"_s);
    // Everything before the marker is kept out of the cut; the table is cleaned where it lies.
    page.remove(0, result);
    // The start marker takes in the header row's "<tr", so only train rows are read.
    const QByteArrayView table
        = getBetweenInPlace(page, "<table cellpadding=0 cellspacing=0><tr><td>", "</table>");
    constexpr QByteArrayView rowMarker = "<tr";
    // Made once at its size, counted first, rather than grown by copies.
    RemainingTicketAnswer answer;
    answer.reserve(size_t(table.count(rowMarker)));
    // A row ends where the next begins: a cell missing from one row is not taken from the
    // rows after it.
    for (qsizetype at = table.indexOf(rowMarker); at >= 0;) {
        const qsizetype begin = at + 1;
        const qsizetype next = table.indexOf(rowMarker, begin);
        const qsizetype end = next < 0 ? table.size() : next;
        answer.push_back(readRemainingTicketRow(table.sliced(begin, end - begin)));
        at = next;
    }
    return answer;
}

// ---- worker -------------------------------------------------------------------------

RemainingTicketResult runRemainingTicketQuery(
    const QString &url, const FetchContext &context, const FetchLimits &limits)
{
    try {
        return SharedRemainingTicketAnswer(std::make_shared<const RemainingTicketAnswer>(
            readRemainingTicketsPage(fetchPageBody(url, context, limits))));
    } catch (...) {
        return platform::currentFailure();
    }
}

QFuture<RemainingTicketResult> startRemainingTicketQuery(
    QString url, FetchContext context, FetchLimits limits)
{
    return platform::runWorker([url = std::move(url), context = std::move(context), limits] {
        return runRemainingTicketQuery(url, context, limits);
    });
}
