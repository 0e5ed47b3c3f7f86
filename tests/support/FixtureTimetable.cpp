// The railway-ticket site's timetable pages on the fixture server.

#include "tests/support/FixtureTimetable.h"

#include "tests/support/FixtureSites.h"

#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace fixture {

namespace {

Route gbkPage(const QString &text)
{
    QStringEncoder encoder("GBK");
    return page(QByteArray(encoder.encode(text)).toStdString(), htmlGbk);
}

} // namespace

void registerTimetableSite(RouteTable &routes)
{
    routes.add(
        stationPairTarget(u"北京"_s, u"上海"_s), gbkPage(stationPairPage(sampleTrains(), true)));
    routes.add(trainTarget(u"T109"_s), gbkPage(trainPage(sampleStopsT109())));
    routes.add(trainTarget(u"D31"_s), gbkPage(trainPage(sampleStopsD31())));
    // Every other query: the site's answer without trains.
    routes.add(railwayPrefix + "/chaxun/result.asp", gbkPage(noTrainsPage()));
    routes.add(railwayPrefix + "/chaxun/resultc.asp", gbkPage(noTrainsPage()));
}

} // namespace fixture
