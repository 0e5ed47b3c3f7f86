#pragma once

// The classifieds site as a source of transfer listings: the address of a search, the
// reading of its page, and the worker that fetches one page and accepts its listings.

#include "common/PageFetch.h"
#include "common/Sites.h"
#include "listings/ListingStore.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <memory>

// Every listing of a result page begins with this marker.
inline constexpr QStringView classifiedsItemMarker = u"<span class=\"c_g\">";

// The address of the search for these inputs, texts taken as they stand: a train number
// wins over a station pair (stations as lower-case pinyin); with neither, the search
// portal's home page. A travel date adds "/?StartTime=" and the date as yyyymmdd00.
QString getSPUrl_58(const QString &startStation, const QString &arriveStation, const QString &train,
    const QString &startDate, const Sites &sites = currentSites());

// Cuts the page into items, reads each and offers it to `store`, judged against `now`.
// Returns how many listings were added. An item whose travel date or release time cannot
// be read is skipped; the items after it are still read.
int readListings_58(QStringView page, ListingStore &store, const QDateTime &now);

// Reads one item's text (as cutItems gives it) and offers the listing to `store`.
ListingStore::Outcome parseItem_58(QStringView item, ListingStore &store, const QDateTime &now);

// The fields of one item's text.
QString getTrain_58(QStringView item);
QString getStartStation_58(QStringView item);
QString getArriveStation_58(QStringView item);
QString getSeatType_58(QStringView item);
QString getTicketCount_58(QStringView item);
// "yyyy-MM-dd", the year completed against `now`; empty when the item has no date text.
// Raises platform::ConvertError for a date text that cannot be read.
QString getStartDate_58(QStringView item, const QDateTime &now);
// "yyyy-MM-dd HH:mm:ss" (or a date alone for '昨天'); a text the site words otherwise
// stays as it is. Raises platform::ConvertError for a month-day and time that cannot be
// read.
QString getReleaseTime_58(QStringView item, const QDateTime &now);
QString getUrl_58(QStringView item);
QString getTradeAddress_58(QStringView item);

// Starts the worker: fetches `url`, reads the page into `store` and posts MsgClassifiedsDone
// or MsgClassifiedsFailed to `window`.
void ThreadSP_58(QString url, platform::WindowHandle window, std::shared_ptr<ListingStore> store,
    std::shared_ptr<const platform::Clock> clock, FetchContext context,
    FetchLimits limits = htmlFetchLimits);
