#pragma once

// The classifieds site as a source of transfer listings: the address of a search, the
// reading of its page, and the worker that fetches one page and accepts its listings.

#include "common/PageFetch.h"
#include "common/Sites.h"
#include "listings/ListingSource.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QStringView>
#include <memory>

// Every listing of a result page begins with this marker.
inline constexpr QStringView classifiedsItemMarker = u"<span class=\"c_g\">";

// The address of the search for these inputs, texts taken as they stand: a train number
// wins over a station pair (stations as lower-case pinyin); with neither, the search
// portal's home page. A travel date adds "/?StartTime=" and the date as yyyymmdd00.
QString classifiedsSearchUrl(const QString &startStation, const QString &arriveStation,
    const QString &train, const QString &startDate, const Sites &sites = currentSites());

// Cuts the page into items, reads each and offers it to `store`, judged against `now`.
// Returns how many listings were added. An item whose travel date or release time cannot
// be read is skipped; the items after it are still read.
int readClassifiedsPage(QStringView page, ListingStore &store, const QDateTime &now);

// Reads one item's text (as cutItems gives it) and offers the listing to `store`.
ListingStore::Outcome readClassifiedsItem(
    QStringView item, ListingStore &store, const QDateTime &now);

// The fields of one item's text.
QString classifiedsTrain(QStringView item);
QString classifiedsStartStation(QStringView item);
QString classifiedsArriveStation(QStringView item);
QString classifiedsSeatType(QStringView item);
QString classifiedsTicketCount(QStringView item);
// "yyyy-MM-dd", the year completed against `now`; empty when the item has no date text.
// Raises platform::ConvertError for a date text that cannot be read.
QString classifiedsStartDate(QStringView item, const QDateTime &now);
// "yyyy-MM-dd HH:mm:ss" (or a date alone for '昨天'); a text the site words otherwise
// stays as it is. Raises platform::ConvertError for a month-day and time that cannot be
// read.
QString classifiedsReleaseTime(QStringView item, const QDateTime &now);
QString classifiedsListingUrl(QStringView item);
QString classifiedsTradeAddress(QStringView item);

// Starts the worker: fetches `url` and reads the page into `store`.
QFuture<ListingFetchResult> startClassifiedsFetch(QString url, std::shared_ptr<ListingStore> store,
    std::shared_ptr<const platform::Clock> clock, FetchContext context,
    FetchLimits limits = htmlFetchLimits);
