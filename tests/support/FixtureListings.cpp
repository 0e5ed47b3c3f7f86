/*
 * Builds the listing pages the fixture server serves for two ticket-transfer sites: a UTF-8
 * classifieds table and a GBK-encoded railway list. Sample listings rotate through fixed train and
 * seat tables. A per-site finishing step then sets dates, ages and links, after which the listings
 * are rendered to HTML and encoded into response bytes. registerListingSites adds these to a route
 * table: each search answer grows by one listing per request, and each railway link has its own
 * detail page.
 */
#include "tests/support/FixtureListings.h"

#include "tests/support/FixtureSites.h"

#include <QDateTime>
#include <QStringEncoder>
#include <algorithm>
#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace fixture {

namespace {

const QString crlf = u"\r\n"_s;
const QString isoDate = u"yyyy-MM-dd"_s;

// Every line ends in CRLF. The same place and seat appear both inside the link text and in their
// own cells.
QString classifiedsItem(const FixtureListing &l)
{
    // Four lines of the link text, then the cells: place, seat class, price, release time.
    return u"<tr>\r\n<td class=\"t\"><span class=\"c_g\">[转让]</span>\r\n"_s + u"<a href=\""_s
        + l.link + u"\">\r\n"_s + u"        "_s + l.startStation + u'-' + l.arriveStation + crlf
        + u"        "_s + l.train + crlf + u"        "_s + l.seatType + crlf + u"        "_s
        + l.ticketCount + u"张 "_s + l.startDate + u"</a>\r\n</td>\r\n"_s + u"<td class=\"tc\">"_s
        + l.startStation + u"</td>\r\n"_s + u"<td class=\"tc\">"_s + l.seatType + u"</td>\r\n"_s
        + u"<td class=\"tc\">面议</td>\r\n"_s + u"<td class=\"tc\">"_s + l.releaseTime
        + u"</td>\r\n</tr>\r\n"_s;
}

QString railwayItem(const FixtureListing &l)
{
    return u"<li class=\"c1\"><a href=\""_s + l.link + u"\" target=\"_blank\">[转让]"_s + l.train
        + u"&nbsp;"_s + l.startStation + u'-' + l.arriveStation + u"&nbsp;"_s + l.seatType
        + u"&nbsp;数量 "_s + l.ticketCount + u"张&nbsp;发车日期:"_s + l.startDate
        + u"</a></li>\r\n"_s + u"<li class=\"c2\">"_s + l.startStation + u"</li>\r\n"_s
        + u"<li class=\"c4\">"_s + l.releaseTime + u"</li>\r\n"_s;
}

const QString sampleTrains[]
    = { u"K21"_s, u"T109"_s, u"D301"_s, u"Z1"_s, u"G101"_s, u"1461"_s, u"K47"_s };
const QString sampleSeats[]
    = { u"硬卧"_s, u"软卧"_s, u"硬座"_s, u"二等座"_s, u"无座"_s, u"一等座"_s };

// Listing i of a sample answer of n listings: the later i, the newer.
FixtureListing sampleListing(int i, int n, const QDate &today)
{
    FixtureListing l;
    l.train = sampleTrains[i % std::size(sampleTrains)];
    l.startStation = sampleFrom;
    l.arriveStation = sampleTo;
    l.seatType = sampleSeats[i % std::size(sampleSeats)];
    l.ticketCount = QString::number(i % 3 + 1);
    l.startDate = today.addDays(i % 5).toString(isoDate);
    l.releaseTime = QString::number((n - 1 - i) * 3);
    return l;
}

std::vector<FixtureListing> sampleListings(int n, const auto &finish)
{
    // The first request, with n=1, gets sampleFirstListings. Each later request adds one until
    // sampleMostListings caps the count.
    const int count = std::clamp(sampleFirstListings + n - 1, 0, sampleMostListings);
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<FixtureListing> listings;
    // Counting down puts the highest index first, whose release time is 0: the newest listing
    // leads.
    for (int i = count - 1; i >= 0; --i) {
        FixtureListing l = sampleListing(i, count, now.date());
        // One now is shared by every listing, so their dates and ages agree.
        finish(l, i, now);
        listings.push_back(std::move(l));
    }
    return listings;
}

// A route whose answer grows by one listing with every request.
Route growingRoute(std::string contentType, std::string (*answer)(int n))
{
    // The counter lives in a shared_ptr, so copies of the route share it. It is atomic, so
    // concurrent requests each get a distinct count. The pre-increment makes the first request's n
    // equal 1.
    auto served = std::make_shared<std::atomic<int>>(0);
    return generated([served, answer] { return answer(++*served); }, std::move(contentType));
}

} // namespace

QString classifiedsPage(const std::vector<FixtureListing> &listings)
{
    QString page
        = u"<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
          u"<title>北京-上海火车票转让 - 58同城</title>\r\n</head>\r\n<body>\r\n"
          u"<div class=\"nav\">首页 - 火车票 - 转让</div>\r\n<table class=\"tbimg\">\r\n"_s;
    for (const FixtureListing &l : listings)
        page += classifiedsItem(l);
    // The footer reports how many listings the page holds.
    page += u"</table>\r\n<div class=\"pager\">共 "_s + QString::number(listings.size())
        + u" 条</div>\r\n</body>\r\n</html>\r\n"_s;
    return page;
}

QString railwayPage(const std::vector<FixtureListing> &listings)
{
    QString page = u"<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" "
                   u"content=\"text/html; charset=gb2312\">\r\n"
                   u"<title>火车票转让 - 火车票网</title>\r\n</head>\r\n<body>\r\n"
                   u"<div class=\"zr\">\r\n<ul>\r\n"_s;
    for (const FixtureListing &l : listings)
        page += railwayItem(l);
    page += u"</ul>\r\n</div>\r\n</body>\r\n</html>\r\n"_s;
    return page;
}

std::string classifiedsBody(const QString &page)
{
    return page.toUtf8().toStdString();
}

std::string railwayBody(const QString &page)
{
    // Encodes the page as GBK, a superset of the gb2312 charset the page declares.
    QStringEncoder encoder("GBK");
    return QByteArray(encoder.encode(page)).toStdString();
}

std::string railwaySearchTarget(const QString &from, const QString &to)
{
    // Station names are percent-encoded from their GBK bytes, so the route matches a client that
    // encodes the query that way.
    const auto encoded = [](const QString &station) {
        return QByteArray::fromStdString(railwayBody(station)).toPercentEncoding().toStdString();
    };
    return railwayPrefix + "/search.asp?chufa=" + encoded(from) + "&daoda=" + encoded(to);
}

std::vector<FixtureListing> sampleClassifiedsListings(int n)
{
    return sampleListings(n, [](FixtureListing &l, int i, const QDateTime &) {
        const QDate date = QDate::fromString(l.startDate, isoDate);
        // For example, 2011-08-19 becomes "8月19日". Age 0 reads as "刚刚", and any other age reads as
        // N minutes ago.
        l.startDate = u"%1月%2日"_s.arg(date.month()).arg(date.day());
        l.releaseTime = l.releaseTime == u"0"_s ? u"刚刚"_s : l.releaseTime + u"分钟前"_s;
        l.link = u"http://bj.58.example/huochepiao/"_s + QString::number(38000 + i) + u"x.shtml"_s;
    });
}

std::vector<FixtureListing> sampleRailwayListings(int n)
{
    return sampleListings(n, [](FixtureListing &l, int i, const QDateTime &now) {
        // The minute count becomes an absolute time: "6" turns into the moment six minutes before
        // now.
        l.releaseTime = now.addSecs(-60 * l.releaseTime.toInt()).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        // A relative link. Its number matches a detail page registered below.
        l.link = u"zr/"_s + QString::number(5000 + i) + u".html"_s;
    });
}

void registerListingSites(RouteTable &routes)
{
    const Route classifieds = growingRoute(htmlUtf8,
        [](int n) { return classifiedsBody(classifiedsPage(sampleClassifiedsListings(n))); });
    // Without and with a travel date ("/?StartTime=...", looked up by its path).
    routes.add(classifiedsPrefix + "/huochepiao/beijing-shanghai", classifieds);
    // Both paths share one route object, and with it one growing counter.
    routes.add(classifiedsPrefix + "/huochepiao/beijing-shanghai/", classifieds);

    routes.add(railwaySearchTarget(sampleFrom, sampleTo), growingRoute(htmlGbk, [](int n) {
        return railwayBody(railwayPage(sampleRailwayListings(n)));
    }));
    // Registers one detail page for every index a sample answer can reach, up to
    // sampleMostListings.
    for (int i = 0; i < sampleMostListings; ++i) {
        routes.add(railwayPrefix + "/zr/" + std::to_string(5000 + i) + ".html",
            page(railwayBody(u"<html><body>转让信息 "_s + QString::number(5000 + i)
                     + u"：请与发布人联系。</body></html>"_s),
                htmlGbk));
    }
}

} // namespace fixture
