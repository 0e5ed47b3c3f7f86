#pragma once

// The railway-ticket site as a source of transfer listings: the address of a search, the
// reading of its page, and the worker that fetches one page and accepts its listings.

#include "common/PageFetch.h"
#include "common/Sites.h"
#include "listings/ListingSource.h"
#include "platform/Clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QStringView>
#include <memory>

// Every listing of a result page begins with this marker.
inline constexpr QStringView railwayItemMarker = u"<li class=\"c1\">";

// The address of the search for these inputs (GBK bytes, as fetchPageBytes takes them):
// the two stations as typed, in GBK, with "&", "=", "#", "?", "+" and "%" percent-encoded;
// without both stations, the search portal's home page. Train and date play no part.
QByteArray railwaySearchUrl(const QString &startStation, const QString &arriveStation,
    const QString &train, const QString &startDate, const Sites &sites = currentSites());

// Cuts the decoded page into items, reads each and offers it to `store`, judged against
// `now`. Returns how many listings were added. An item without a link of its own, or
// whose travel date or release time cannot be read, is skipped; the items after it are
// still read.
int readRailwayPage(QStringView page, ListingStore &store, const QDateTime &now,
    const Sites &sites = currentSites());

// Reads one item's text (as cutItems gives it) and offers the listing to `store`.
ListingStore::Outcome readRailwayItem(
    QStringView item, ListingStore &store, const QDateTime &now, const Sites &sites);

// The fields of one item's text.
QString railwayTrain(QStringView item);
QString railwayStartStation(QStringView item);
QString railwayArriveStation(QStringView item);
QString railwaySeatType(QStringView item);
QString railwayTicketCount(QStringView item);
// "yyyy-MM-dd"; empty when the item has no date text. Raises platform::ConvertError for a
// date text that cannot be read.
QString railwayStartDate(QStringView item);
// "yyyy-MM-dd HH:mm:ss"; empty when the cell is empty. Raises platform::ConvertError for
// a text that cannot be read.
QString railwayReleaseTime(QStringView item);
// The site's listing address followed by the item's own link; empty when the item has no
// link.
QString railwayListingUrl(QStringView item, const Sites &sites = currentSites());
QString railwayTradeAddress(QStringView item);

// Starts the worker: fetches `url` on a direct connection and reads the page (GBK) into
// `store`.
QFuture<ListingFetchResult> startRailwayFetch(QByteArray url, std::shared_ptr<ListingStore> store,
    std::shared_ptr<const platform::Clock> clock, FetchContext context,
    FetchLimits limits = rawFetchLimits);
