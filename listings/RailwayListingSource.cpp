/*
 * Builds the search address for the railway-ticket site, reads each listing item of its result
 * page field by field, and offers each listing to the store. startRailwayFetch runs the fetch on a
 * worker: it fetches the GBK page, decodes it, cuts it into items at railwayItemMarker, and counts
 * the listings the store added. Every field reader works on one item's text alone, so items are
 * read independently of one another.
 */
#include "listings/RailwayListingSource.h"

#include "common/DateTexts.h"
#include "common/Gbk.h"
#include "common/HtmlCutting.h"
#include "common/PageFetch.h"
#include "common/Sites.h"
#include "common/UrlEncoding.h"
#include "listings/ListingSource.h"
#include "listings/TransferListing.h"
#include "platform/Worker.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView offerMark = u"[转让]";

// A typed station keeps its characters (as GBK bytes) but cannot add query keys, and a typed
// "%" is not read as an escape.
QByteArray queryValue(const QString &station)
{
    // The predicate picks the bytes to escape. The c != 0 test is needed because std::strchr also
    // matches the string's terminating zero, which would wrongly escape a zero byte.
    return percentEncode(toGbk(station), [](char c) { return c != 0 && std::strchr("&=#?+%", c); });
}

} // namespace

QByteArray railwaySearchUrl(const QString &startStation, const QString &arriveStation,
    const QString &, const QString &, const Sites &sites)
{
    // A search needs both stations; with either one empty the portal's home page is fetched
    // instead.
    if (startStation.isEmpty() || arriveStation.isEmpty())
        return toGbk(sites.portalHome);
    const QString search = sites.railwaySearch + u"/search.asp?chufa="_s;
    return toGbk(search) + queryValue(startStation) + "&daoda=" + queryValue(arriveStation);
}

QString railwayTrain(QStringView item)
{
    return getBetween(item, offerMark, u"&nbsp;");
}

QString railwayStartStation(QStringView item)
{
    // The item is first cut at the offer mark, so the "&nbsp;" and "-" found are those after it,
    // not any earlier in the item.
    return getBetween(cutFrom(item, offerMark), u"&nbsp;", u"-");
}

QString railwayArriveStation(QStringView item)
{
    return getBetween(cutFrom(item, offerMark), u"-", u"&nbsp;");
}

QString railwaySeatType(QStringView item)
{
    return getBetween(cutFrom(cutFrom(item, offerMark), u"-"), u"&nbsp;", u"数量");
}

QString railwayTicketCount(QStringView item)
{
    QString count = getBetween(item, u"数量", u"发车日期");
    // Drops the counting character, so a count text such as "2张" becomes "2".
    count.remove(u'张');
    return count;
}

QString railwayStartDate(QStringView item)
{
    const QString text = getBetween(item, u"发车日期:", u"</a>");
    // An empty text skips readDate, which avoids a conversion error. A read date is rewritten in
    // dateFormat, giving every source the same date form.
    return text.isEmpty() ? QString() : readDate(text).toString(dateFormat);
}

QString railwayReleaseTime(QStringView item)
{
    const QString text = getBetween(item, u"<li class=\"c4\">", u"</li>");
    return text.isEmpty() ? QString() : readMoment(text).toString(momentFormat);
}

QString railwayListingUrl(QStringView item, const Sites &sites)
{
    // The item holds no marker of its own, so this is the first link of its own text.
    const QString link = getBetween(cutFrom(item, railwayItemMarker), u"href=\"", u"\" target");
    return link.isEmpty() ? QString() : sites.railwayListing + link;
}

QString railwayTradeAddress(QStringView)
{
    return u"--"_s;
}

ListingStore::Outcome readRailwayItem(
    QStringView item, ListingStore &store, const QDateTime &now, const Sites &sites)
{
    ListingHead head;
    head.train = railwayTrain(item);
    head.startDate = readHeadDate([&] { return railwayStartDate(item); });
    head.url = railwayListingUrl(item, sites);
    // Train, date and link are read first, and the remaining fields only inside the callback that
    // acceptListing receives.
    return acceptListing(store, head, now.date(), [&] {
        TransferListing record;
        record.startStation = railwayStartStation(item);
        record.arriveStation = railwayArriveStation(item);
        record.seatType = railwaySeatType(item);
        record.ticketCount = railwayTicketCount(item);
        record.releaseTime = railwayReleaseTime(item);
        record.tradeAddress = railwayTradeAddress(item);
        record.infoSource = u"火车票网"_s;
        return record;
    });
}

int readRailwayPage(QStringView page, ListingStore &store, const QDateTime &now, const Sites &sites)
{
    int added = 0;
    for (const QStringView item : cutItems(page, railwayItemMarker)) {
        // Only Added outcomes count, so listings the store does not add leave the total unchanged.
        if (readRailwayItem(item, store, now, sites) == ListingStore::Outcome::Added)
            ++added;
    }
    return added;
}

QFuture<ListingFetchResult> startRailwayFetch(QByteArray url, std::shared_ptr<ListingStore> store,
    std::shared_ptr<const platform::Clock> clock, FetchContext context, FetchLimits limits)
{
    // The sites are read here on the calling thread and captured by value, so the worker uses the
    // sites as they stood at the start.
    const Sites sites = currentSites();
    return platform::runWorker(
        [url = std::move(url), store = std::move(store), clock = std::move(clock),
            context = std::move(context), limits, sites]() -> ListingFetchResult {
            if (!store || !clock)
                return platform::Failure { u"No listing store or clock to read the page with"_s };
            try {
                const QString page = fromGbk(fetchPageBytes(url, context, limits));
                return readRailwayPage(page, *store, clock->now(), sites);
            } catch (...) {
                return platform::currentFailure();
            }
        });
}
