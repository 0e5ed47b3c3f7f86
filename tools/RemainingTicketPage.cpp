/*
 * Builds a remaining-ticket answer page as one HTML string: a fixed head and navigation table,
 * then a results table inside the ctl00_body_divResult div with one row per train, each row
 * holding its number, train and booking links, station links, three times, six count cells, the
 * stations again and a train type.
 */
#include "tools/RemainingTicketPage.h"

using namespace Qt::StringLiterals;

namespace {

QString stationCell(const QString &name)
{
    return u"<td><a href=\"/zhan/"_s + name + u"\">"_s + name + u"</a></td>"_s;
}

} // namespace

QString remainingTicketPage(int trains)
{
    const QString letters[] = { u"G"_s, u"D"_s, u"Z"_s, u"T"_s, u"K"_s, u""_s, u"L"_s, u"C"_s };
    const QString surplus[] = { u"有"_s, u"0"_s, u"--"_s, u"&nbsp;"_s, u"12"_s, u"有"_s };
    QString page = u"<html><head><title>余票查询</title></head><body>"
                   u"<table class=\"nav\"><tr><td>首页</td></tr></table>"
                   u"<div id=\"ctl00_body_divResult\">"
                   u"<table cellpadding=0 cellspacing=0><tr><td>序号</td><td>车次</td></tr>\r\n"_s;
    for (int r = 0; r < trains; ++r) {
        // Letters repeat every eight rows and the sixth is empty, so r = 5 gives "6" and r = 8
        // gives "G9"; zero or fewer trains leave only the header row.
        const QString train = letters[r % 8] + QString::number(r + 1);
        page += u"<tr class=\"row\"><td>"_s + QString::number(r + 1) + u"</td>"_s;
        page += u"<td><a href=\"/checi/"_s + train + u".html\">"_s + train + u"</a></td>"_s;
        page += u"<td><a href=\"/ydp/"_s + train + u"\">预订</a></td>"_s;
        page += stationCell(u"北京西"_s) + stationCell(u"上海南"_s);
        page += u"<td>14:28</td><td>10:02</td><td>19:34</td>"_s;
        for (const QString &s : surplus)
            page += u"<td>"_s + s + u"</td>"_s;
        page += stationCell(u"北京西"_s) + stationCell(u"上海南"_s);
        page += u"<td>空调快速</td></tr>\r\n"_s;
    }
    page += u"</table></div></body></html>"_s;
    return page;
}
