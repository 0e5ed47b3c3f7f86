// The remaining-ticket site: one answer page for every query of /Default.aspx, a table of
// twelve trains of every type after the result area's marker, and among them one row whose
// train link does not end in ".html", which the program leaves out.

#include "tests/support/FixtureSites.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace fixture {

namespace {

// One row of the answer table, with fields in the order row prints them; htmlLink decides whether
// the train link gets ".html".
struct Train
{
    QString train;
    bool htmlLink; // whether the train's link ends in ".html"
    QString from, to, leaves, arrives, travel;
    // Six counts, one per seat column in header order; row prints each as a cell, so a list of
    // another length would shift the origin, terminus and kind columns out of place.
    QStringList surplus; // 硬座 软座 硬卧 软卧 高级卧 无座
    QString origin, terminus, kind;
};

// A cell linking a station name under /zhan/, used alike for the departure, arrival, origin and
// terminus columns.
QString stationLink(const QString &name)
{
    return u"<td><a href=\"/zhan/"_s + name + u"\">"_s + name + u"</a></td>"_s;
}

// Builds one row of seventeen cells to match the header: number, train link under /checi/, booking
// link under /ydp/, two stations, three times, six seat counts, origin, terminus and kind, ending
// in CR LF like the rest of the page. For D5 as row 13 the train cell reads <a
// href="/checi/D5.html">D5</a>.
QString row(int number, const Train &t)
{
    QString r = u"<tr class=\"row\"><td>"_s + QString::number(number) + u"</td>"_s;
    r += u"<td><a href=\"/checi/"_s + t.train + (t.htmlLink ? u".html"_s : QString()) + u"\">"_s
        + t.train + u"</a></td>"_s;
    r += u"<td><a href=\"/ydp/"_s + t.train + u"\" target=\"_blank\">预订</a></td>"_s;
    r += stationLink(t.from) + stationLink(t.to);
    r += u"<td>"_s + t.leaves + u"</td><td>"_s + t.arrives + u"</td><td>"_s + t.travel + u"</td>"_s;
    for (const QString &count : t.surplus)
        r += u"<td>"_s + count + u"</td>"_s;
    r += stationLink(t.origin) + stationLink(t.terminus);
    r += u"<td>"_s + t.kind + u"</td></tr>\r\n"_s;
    return r;
}

// A blank-looking seat count, used in place of "--" or a number in some cells.
const QString nbsp = u"&nbsp;"_s;

// The rows in page order, thirteen in all; K47, the eleventh, is the only one with htmlLink false,
// and T301's origin 天津 differs from its departure station 北京.
QList<Train> trains()
{
    return {
        { u"G1"_s, true, u"北京南"_s, u"上海虹桥"_s, u"09:00"_s, u"13:48"_s, u"4:48"_s,
            { u"有"_s, u"23"_s, u"--"_s, u"--"_s, u"--"_s, u"0"_s }, u"北京南"_s, u"上海虹桥"_s,
            u"高速"_s },
        { u"D321"_s, true, u"北京"_s, u"上海"_s, u"19:35"_s, u"07:42"_s, u"12:07"_s,
            { u"--"_s, u"--"_s, u"--"_s, u"有"_s, u"--"_s, nbsp }, u"北京"_s, u"上海"_s,
            u"动卧"_s },
        { u"Z21"_s, true, u"北京"_s, u"上海"_s, u"19:14"_s, u"07:14"_s, u"12:00"_s,
            { u"有"_s, u"--"_s, u"12"_s, u"3"_s, u"--"_s, u"有"_s }, u"北京"_s, u"上海"_s,
            u"直达特快"_s },
        { u"T109"_s, true, u"北京"_s, u"上海"_s, u"20:05"_s, u"10:51"_s, u"14:46"_s,
            { u"0"_s, u"--"_s, u"5"_s, u"0"_s, u"--"_s, u"有"_s }, u"北京"_s, u"上海"_s,
            u"空调特快"_s },
        { u"K1171"_s, true, u"北京西"_s, u"上海南"_s, u"14:28"_s, u"10:02"_s, u"19:34"_s,
            { u"有"_s, u"--"_s, u"有"_s, u"0"_s, u"--"_s, u"有"_s }, u"北京西"_s, u"上海南"_s,
            u"空调快速"_s },
        { u"1461"_s, true, u"北京"_s, u"上海"_s, u"11:20"_s, u"08:23"_s, u"21:03"_s,
            { u"有"_s, u"--"_s, u"0"_s, u"--"_s, u"--"_s, u"有"_s }, u"北京"_s, u"上海"_s,
            u"普快"_s },
        { u"G13"_s, true, u"北京南"_s, u"上海虹桥"_s, u"15:00"_s, u"19:48"_s, u"4:48"_s,
            { u"0"_s, u"0"_s, u"--"_s, u"--"_s, u"--"_s, u"0"_s }, u"北京南"_s, u"上海虹桥"_s,
            u"高速"_s },
        { u"L71"_s, true, u"北京"_s, u"上海"_s, u"22:10"_s, u"14:30"_s, u"16:20"_s,
            { u"有"_s, u"--"_s, u"有"_s, u"--"_s, u"--"_s, u"有"_s }, u"北京"_s, u"上海"_s,
            u"临客"_s },
        { u"C2901"_s, true, u"北京南"_s, u"上海虹桥"_s, u"07:05"_s, u"12:20"_s, u"5:15"_s,
            { u"有"_s, u"8"_s, u"--"_s, u"--"_s, u"--"_s, nbsp }, u"北京南"_s, u"上海虹桥"_s,
            u"城际"_s },
        { u"D313"_s, true, u"北京南"_s, u"上海"_s, u"21:23"_s, u"09:13"_s, u"11:50"_s,
            { u"--"_s, u"--"_s, u"--"_s, u"0"_s, u"2"_s, u"--"_s }, u"北京南"_s, u"上海"_s,
            u"动卧"_s },
        { u"K47"_s, false, u"北京"_s, u"上海"_s, u"17:08"_s, u"13:05"_s, u"19:57"_s,
            { u"有"_s, u"--"_s, u"有"_s, u"有"_s, u"--"_s, u"有"_s }, u"北京"_s, u"上海"_s,
            u"空调快速"_s },
        { u"T301"_s, true, u"北京"_s, u"上海南"_s, u"06:40"_s, u"22:15"_s, u"15:35"_s,
            { u"有"_s, nbsp, u"0"_s, u"--"_s, u"--"_s, u"有"_s }, u"天津"_s, u"上海南"_s,
            u"空调特快"_s },
        { u"D5"_s, true, u"北京"_s, u"上海"_s, u"07:50"_s, u"17:59"_s, u"10:09"_s,
            { u"有"_s, u"5"_s, u"--"_s, u"--"_s, u"--"_s, u"有"_s }, u"北京"_s, u"上海"_s,
            u"动车组"_s },
    };
}

} // namespace

// The page as UTF-8 bytes: a nav table before the div with id ctl00_body_divResult, then the
// header row, one row per train, and a footer after the div closes.
std::string remainingTicketsPage()
{
    QString page = u"<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\">"
                   u"<title>余票查询</title></head><body>\r\n"
                   u"<table class=\"nav\"><tr><td><a href=\"/\">首页</a></td>"
                   u"<td><a href=\"/yupiao/\">余票</a></td></tr></table>\r\n"
                   u"<div id=\"ctl00_body_divResult\"><p>查询结果</p>\r\n"
                   u"<table cellpadding=0 cellspacing=0><tr><td>序号</td><td>车次</td>"
                   u"<td>预订</td><td>出发站</td><td>到达站</td><td>发时</td><td>到时</td>"
                   u"<td>历时</td><td>硬座</td><td>软座</td><td>硬卧</td><td>软卧</td>"
                   u"<td>高级软卧</td><td>无座</td><td>始发站</td><td>终点站</td><td>车型</td>"
                   u"</tr>\r\n"_s;
    // Pre-incremented in the loop, so rows are numbered 1 to 13.
    int number = 0;
    for (const Train &t : trains())
        page += row(++number, t);
    page += u"</table></div>\r\n<div class=\"foot\">数据仅供参考</div></body></html>\r\n"_s;
    return page.toUtf8().toStdString();
}

void registerRemainingTicketsSite(RouteTable &routes)
{
    // Registered by path alone; RouteTable::find falls back to the path when a target carries a
    // query, so every query of this page gets the same answer.
    routes.add(remainingTicketsPrefix + "/Default.aspx", page(remainingTicketsPage()));
}

} // namespace fixture
