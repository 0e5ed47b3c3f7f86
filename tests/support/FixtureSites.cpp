/*
 * Points each of the program's addresses at one fixture server and fills a route table with the
 * simpler sites' pages, each encoded in the charset its site is read in. registerAllSites puts
 * every site onto a single table, the listing, timetable, weather, update and remaining-ticket
 * sites included.
 */
#include "tests/support/FixtureSites.h"

#include "common/Sites.h"

#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace fixture {

namespace {

std::string gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return QByteArray(encoder.encode(text)).toStdString();
}

std::string utf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

} // namespace

Sites fixtureSites(const QString &baseUrl)
{
    const auto at = [&](const std::string &prefix) -> QString {
        return baseUrl + QString::fromStdString(prefix);
    };
    Sites s;
    s.remainingTickets = at(remainingTicketsPrefix);
    s.classifieds = at(classifiedsPrefix);
    s.railwaySearch = at(railwayPrefix);
    // Ends in '/' because the railway-ticket site's listing links are paths relative to this
    // address; search and timetable share the bare prefix.
    s.railwayListing = at(railwayPrefix) + u'/';
    s.timetable = at(railwayPrefix);
    s.weather = at(weatherPrefix);
    s.update = at(makerPrefix);
    s.portalHome = at(portalPrefix) + u'/';
    s.makerHome = at(makerPrefix) + u'/';
    s.makerFeedback = at(makerPrefix) + u"/feedback.html"_s;
    s.makerForumHost = u"bbs.ambrolin.example"_s;
    // Numbered from 1 to match registerMirrorSites: mirrors[0] becomes ".../mirror1".
    for (size_t i = 0; i < s.mirrors.size(); ++i)
        s.mirrors[i] = at(mirrorPrefix + std::to_string(i + 1));
    // The update key is the hex text of the fixture key pair's public key, so releases signed by
    // fixtureSignedRelease verify.
    s.updatePublicKey = QString::fromLatin1(fixtureSigningKey().publicKey.toHex());
    return s;
}

void registerPortalSite(RouteTable &routes)
{
    // Read in the system code page by the connectivity test, which looks for "百度".
    routes.add(portalPrefix + "/",
        page(gbk(u"<html><head><title>百度一下，你就知道</title></head>"
                 u"<body>百度</body></html>"_s),
            htmlGbk));
}

void registerMakerSite(RouteTable &routes)
{
    routes.add(makerPrefix + "/", page(utf8(u"<html><body>Ambrolin 官方网站</body></html>"_s)));
    routes.add(makerPrefix + "/feedback.html", page(utf8(u"<html><body>意见反馈</body></html>"_s)));
}

void registerMirrorSites(RouteTable &routes)
{
    const char *pages[] = { "/pda/symbian/detail-27434.html", "/soft/112160.htm",
        "/soft/24406.html", "/soft/30490.html", "/soft/64702.html" };
    // Each page path goes under its own numbered prefix, e.g. "/mirror2/soft/112160.htm"; each
    // page names its mirror's number.
    for (int i = 0; i < 5; ++i) {
        routes.add(mirrorPrefix + std::to_string(i + 1) + pages[i],
            page("<html><body>mirror " + std::to_string(i + 1) + "</body></html>"));
    }
}

void registerAllSites(RouteTable &routes)
{
    // Each register call adds to the same map, where a target added twice keeps the later route.
    registerPortalSite(routes);
    registerMakerSite(routes);
    registerMirrorSites(routes);
    registerListingSites(routes);
    registerTimetableSite(routes);
    registerWeatherSite(routes);
    registerUpdateSite(routes);
    registerRemainingTicketsSite(routes);
}

} // namespace fixture
