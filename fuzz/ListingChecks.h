#pragma once

// What the two listing-page targets check, whatever the page: a read never fails (an item
// that cannot be read is skipped alone) and adds exactly the listings it reports, numbered
// 0, 1, 2 ... with addresses that differ (letter case ignored), each with a train and a
// travel date not before "now"; a fresh store reads the same listings; the same page read
// again into the same store adds nothing; one more item at the page's end leaves the
// listings before it as they were; and an item that must be skipped, put before that one,
// changes nothing at all.

#include "common/DateTexts.h"
#include "fuzz/FuzzInput.h"
#include "listings/ListingStore.h"
#include "listings/TransferListing.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace fuzz {

// The moment every page is judged against.
inline QDateTime listingNow()
{
    return QDateTime(QDate(2011, 8, 19), QTime(10, 30));
}

// `read(page, store)` reads a page into a store and returns how many listings it added.
// `item` is the text of one whole item, from its marker on, with an address of its own;
// each of `skippedItems` is one that is never added (a field that cannot be read, no
// address of its own).
struct ListingReader
{
    std::function<int(QStringView page, ListingStore &store)> read;
    QString item;
    QString infoSource;
    QStringList skippedItems;
};

inline bool sameListing(const TransferListing &a, const TransferListing &b)
{
    return a.id == b.id && a.train == b.train && a.startStation == b.startStation
        && a.arriveStation == b.arriveStation && a.seatType == b.seatType
        && a.ticketCount == b.ticketCount && a.startDate == b.startDate
        && a.releaseTime == b.releaseTime && a.tradeAddress == b.tradeAddress && a.url == b.url
        && a.infoSource == b.infoSource && a.newMark == b.newMark && a.alerted == b.alerted;
}

inline bool sameListings(
    const std::vector<TransferListing> &a, const std::vector<TransferListing> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameListing);
}

// The number of listings added. A page never fails: an exception stops the run.
inline int readInto(const ListingReader &reader, const QString &page, ListingStore &store)
{
    try {
        return reader.read(page, store);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "a listing page raised: %s\n", e.what());
        std::abort();
    }
}

// Checks the reading of `page`; returns the listings it gives a fresh store.
inline std::vector<TransferListing> checkListingPage(
    const ListingReader &reader, const QString &page)
{
    const QDate today = listingNow().date();
    ListingStore store;
    const int added = readInto(reader, page, store);
    const std::vector<TransferListing> listings = store.snapshot();
    FUZZ_CHECK(added == int(listings.size()));
    FUZZ_CHECK(store.nextListingId() == qint32(listings.size()));
    FUZZ_CHECK(store.seenUrls().size() == qsizetype(listings.size()));

    QSet<QString> urls;
    for (std::size_t i = 0; i < listings.size(); ++i) {
        const TransferListing &listing = listings[i];
        FUZZ_CHECK(listing.id == QString::number(i));
        FUZZ_CHECK(!listing.train.isEmpty());
        const std::optional<QDate> date = tryReadDate(listing.startDate);
        FUZZ_CHECK(date && *date >= today && date->toString(dateFormat) == listing.startDate);
        FUZZ_CHECK(listing.infoSource == reader.infoSource);
        FUZZ_CHECK(listing.tradeAddress == QStringLiteral("--"));
        FUZZ_CHECK(listing.newMark == QStringLiteral("新") && !listing.alerted);
        urls.insert(listing.url.toCaseFolded());
    }
    FUZZ_CHECK(std::size_t(urls.size()) == listings.size());

    ListingStore fresh;
    FUZZ_CHECK(readInto(reader, page, fresh) == added);
    FUZZ_CHECK(sameListings(fresh.snapshot(), listings));

    // Every address is recorded now; an item skipped once is skipped again.
    FUZZ_CHECK(readInto(reader, page, store) == 0);
    FUZZ_CHECK(sameListings(store.snapshot(), listings));

    // An item is read from its own text only: one more at the end reads as it reads alone,
    // unless its address is taken already; items skipped before it change nothing.
    ListingStore alone;
    FUZZ_CHECK(readInto(reader, reader.item, alone) == 1);
    TransferListing extra = alone.snapshot().front();
    std::vector<TransferListing> expected = listings;
    if (!urls.contains(extra.url.toCaseFolded())) {
        extra.id = QString::number(listings.size());
        expected.push_back(extra);
    }
    ListingStore extended;
    readInto(reader, page + reader.item, extended);
    FUZZ_CHECK(sameListings(extended.snapshot(), expected));

    for (const QString &skipped : reader.skippedItems) {
        ListingStore skippedAlone;
        FUZZ_CHECK(readInto(reader, skipped, skippedAlone) == 0);
        FUZZ_CHECK(skippedAlone.seenUrls().isEmpty() && skippedAlone.nextListingId() == 0);

        ListingStore withSkipped;
        readInto(reader, page + skipped, withSkipped);
        FUZZ_CHECK(sameListings(withSkipped.snapshot(), listings));
        FUZZ_CHECK(withSkipped.seenUrls() == store.seenUrls());

        ListingStore skippedThenItem;
        readInto(reader, page + skipped + reader.item, skippedThenItem);
        FUZZ_CHECK(sameListings(skippedThenItem.snapshot(), expected));
    }
    return listings;
}

} // namespace fuzz
