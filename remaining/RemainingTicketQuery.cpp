#include "remaining/RemainingTicketQuery.h"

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

// A station name as a query value: encoded as the whole address is, and the characters
// that would end the value or the query encoded as well.
QString encodeQueryValue(QStringView value)
{
    return percentEncodeChars(urlEncodeUtf8(value), "&=?"_L1);
}

} // namespace

// ---- input checks -------------------------------------------------------------------

std::optional<YPInputProblem> checkYPInputs(const QString &startStation,
    const QString &arriveStation, const QString &startDate, const QDate &today)
{
    const QString del2 = u"\u007f\u007f"_s;
    if (startStation.isEmpty())
        return YPInputProblem { YPInput::StartStation, del2 + u"请输入出发站！！"_s };
    if (arriveStation.isEmpty())
        return YPInputProblem { YPInput::ArriveStation, del2 + u"请输入到达站！！"_s };
    if (!isValidDate(startDate))
        return YPInputProblem { YPInput::StartTime, u"    这是什么日期？请填写正确的日期！"_s };
    if (readDate(startDate) < today)
        return YPInputProblem { YPInput::StartTime, u"发车日期已过，莫非您想回到过去？"_s };
    return std::nullopt;
}

// ---- request ------------------------------------------------------------------------

QString getYPUrl(const QString &StartStation, const QString &ArriveStation,
    const QString &StartDate, const QDate &today, const Sites &sites)
{
    const qint64 days = today.daysTo(readDate(StartDate));
    return urlEncodeUtf8(QString(sites.remainingTickets + u"/Default.aspx?A="_s))
        + encodeQueryValue(StartStation) + u"&B="_s + encodeQueryValue(ArriveStation)
        + urlEncodeUtf8(QString(u"&C=&D="_s + QString::number(days) + u"&S=0"_s));
}

// ---- the answer page ----------------------------------------------------------------

QString getTrain_YP(QStringView row)
{
    return getBetween(row, u".html\">", u"</a></td>");
}

QString getStartStation_YP(QStringView row)
{
    return linkOfCell(row, 4);
}

QString getArriveStation_YP(QStringView row)
{
    return linkOfCell(row, 5);
}

QString getStartTime_YP(QStringView row)
{
    return cellAfter(row, 5);
}

QString getArriveTime_YP(QStringView row)
{
    return cellAfter(row, 6);
}

QString getTravelInfo_YP(QStringView row)
{
    QString t = cellAfter(row, 7);
    t.replace(u':', u"小时"_s);
    return t + u"分"_s;
}

QString getSurplusYZ_YP(QStringView row)
{
    return cellAfter(row, 8);
}

QString getSurplusRZ_YP(QStringView row)
{
    return cellAfter(row, 9);
}

QString getSurplusYW_YP(QStringView row)
{
    return cellAfter(row, 10);
}

QString getSurplusRW_YP(QStringView row)
{
    return cellAfter(row, 11);
}

QString getSurplusGJRW_YP(QStringView row)
{
    return cellAfter(row, 12);
}

QString getSurplusWZ_YP(QStringView row)
{
    return cellAfter(row, 13);
}

QString getStartEnd_YP(QStringView row)
{
    QStringView rest = afterCell(row, 14);
    const QString origin = getBetween(rest, u"\">", u"</a></td>");
    rest = cutFrom(rest, u"</a>");
    const QString terminus = getBetween(rest, u"\">", u"</a></td>");
    return origin + u" - "_s + terminus;
}

QString getTrainType_YP(QStringView row)
{
    return cellAfter(row, 16);
}

TInfo_YP parseRow_YP(QStringView row)
{
    TInfo_YP info;
    info.train = getTrain_YP(row);
    info.startStation = getStartStation_YP(row);
    info.arriveStation = getArriveStation_YP(row);
    info.startTime = getStartTime_YP(row);
    info.arriveTime = getArriveTime_YP(row);
    info.travelInfo = getTravelInfo_YP(row);
    info.surplusYZ = getSurplusYZ_YP(row);
    info.surplusRZ = getSurplusRZ_YP(row);
    info.surplusYW = getSurplusYW_YP(row);
    info.surplusRW = getSurplusRW_YP(row);
    info.surplusGJRW = getSurplusGJRW_YP(row);
    info.surplusWZ = getSurplusWZ_YP(row);
    info.startEnd = getStartEnd_YP(row);
    info.trainType = getTrainType_YP(row);
    return info;
}

int readPage_YP(QStringView page, ListYP &list)
{
    constexpr QStringView resultMarker = u"ctl00_body_divResult";
    if (!page.contains(resultMarker))
        throw platform::Error(u"The page holds no answer"_s);
    const QStringView result = cutFrom(page, resultMarker);
    // The start marker takes in the header row's "<tr", so only train rows are counted.
    const QString table
        = getBetween(result, u"<table cellpadding=0 cellspacing=0><tr><td>", u"</table>");
    const int rows = countSubStr(table, u"<tr");
    QStringView rest = table;
    for (int i = 0; i < rows; ++i) {
        rest = skipPast(rest, u"<tr", 1, 0);
        // A row ends where the next begins: a cell missing from one row is not taken from
        // the rows after it.
        const qsizetype next = rest.indexOf(u"<tr");
        list.append(parseRow_YP(next < 0 ? rest : rest.first(next)));
    }
    return rows;
}

// ---- worker -------------------------------------------------------------------------

void getYP(const QString &url, platform::WindowHandle window, ListYP &list,
    const FetchContext &context, const FetchLimits &limits)
{
    try {
        const QString page = getHtml(url, QString(), true, context, limits);
        readPage_YP(page, list);
    } catch (...) {
        platform::postMessage(window, WM_FAIL);
        return;
    }
    platform::postMessage(window, WM_FINISH);
}

void YPThread(QString URL, platform::WindowHandle Handle, std::shared_ptr<ListYP> list,
    FetchContext context, FetchLimits limits)
{
    platform::startWorker(
        [URL = std::move(URL), Handle, list = std::move(list), context = std::move(context),
            limits] { getYP(URL, Handle, *list, context, limits); });
}
