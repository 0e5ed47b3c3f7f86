#include "remaining/RemainingTicketQuery.h"

#include "common/DateTexts.h"
#include "common/HtmlCutting.h"
#include "common/PageFetch.h"
#include "common/Sites.h"
#include "common/UrlEncoding.h"
#include "common/WindowMessages.h"
#include "platform/Error.h"
#include "platform/Worker.h"

using namespace Qt::StringLiterals;

namespace {

const QString tdMarker = u"<td>"_s;

// The row from just after its k-th "<td>" and the character that follows it.
QStringView afterCell(QStringView row, int k)
{
    return skipPast(row, tdMarker, k, 4);
}

// The text of the cell that follows the k-th cell.
QString cellAfter(QStringView row, int k)
{
    return getBetween(afterCell(row, k), u"<td>", u"</td>");
}

// The link text of the k-th cell.
QString linkOfCell(QStringView row, int k)
{
    return getBetween(afterCell(row, k), u">", u"</a></td>");
}

QString trainOfRow(QStringView row)
{
    return getBetween(row, u".html\">", u"</a></td>");
}

QString travelTimeOfRow(QStringView row)
{
    QString t = cellAfter(row, 7);
    t.replace(u':', u"小时"_s);
    return t + u"分"_s;
}

QString firstAndLastStationOfRow(QStringView row)
{
    QStringView rest = afterCell(row, 14);
    const QString origin = getBetween(rest, u"\">", u"</a></td>");
    rest = cutFrom(rest, u"</a>");
    const QString terminus = getBetween(rest, u"\">", u"</a></td>");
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

RemainingTicket readRemainingTicketRow(QStringView row)
{
    RemainingTicket train;
    train.train = trainOfRow(row);
    train.startStation = linkOfCell(row, 4);
    train.arriveStation = linkOfCell(row, 5);
    train.startTime = cellAfter(row, 5);
    train.arriveTime = cellAfter(row, 6);
    train.travelTime = travelTimeOfRow(row);
    train.hardSeats = cellAfter(row, 8);
    train.softSeats = cellAfter(row, 9);
    train.hardSleepers = cellAfter(row, 10);
    train.softSleepers = cellAfter(row, 11);
    train.deluxeSleepers = cellAfter(row, 12);
    train.withoutSeat = cellAfter(row, 13);
    train.firstAndLastStation = firstAndLastStationOfRow(row);
    train.trainType = cellAfter(row, 16);
    return train;
}

RemainingTicketAnswer readRemainingTicketsPage(QStringView page)
{
    constexpr QStringView resultMarker = u"ctl00_body_divResult";
    if (!page.contains(resultMarker))
        throw platform::Error(u"The page holds no answer"_s);
    const QStringView result = cutFrom(page, resultMarker);
    // The start marker takes in the header row's "<tr", so only train rows are counted.
    const QString table
        = getBetween(result, u"<table cellpadding=0 cellspacing=0><tr><td>", u"</table>");
    const int rows = countSubStr(table, u"<tr");
    RemainingTicketAnswer answer;
    answer.reserve(size_t(rows));
    QStringView rest = table;
    for (int i = 0; i < rows; ++i) {
        rest = skipPast(rest, u"<tr", 1, 0);
        // A row ends where the next begins: a cell missing from one row is not taken from
        // the rows after it.
        const qsizetype next = rest.indexOf(u"<tr");
        answer.push_back(readRemainingTicketRow(next < 0 ? rest : rest.first(next)));
    }
    return answer;
}

// ---- worker -------------------------------------------------------------------------

void runRemainingTicketQuery(const QString &url, platform::WindowHandle window,
    const FetchContext &context, const FetchLimits &limits)
{
    SharedRemainingTicketAnswer answer;
    try {
        const QString page = fetchPageText(url, QString(), true, context, limits);
        answer = std::make_shared<const RemainingTicketAnswer>(readRemainingTicketsPage(page));
    } catch (...) {
        platform::postMessage(window, MsgFailed);
        return;
    }
    platform::postMessage(window, MsgDone, std::any(std::move(answer)));
}

void startRemainingTicketQuery(
    QString url, platform::WindowHandle window, FetchContext context, FetchLimits limits)
{
    platform::startWorker([url = std::move(url), window, context = std::move(context), limits] {
        runRemainingTicketQuery(url, window, context, limits);
    });
}
