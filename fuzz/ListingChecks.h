#pragma once

// What the two listing-page targets check, whatever the page: a read adds exactly the
// listings it reports, numbered 0, 1, 2 ... with addresses that differ (letter case
// ignored), each with a train and a travel date not before "now"; a fresh store reads the
// same listings; the same page read again into the same store adds nothing; and one more
// item at the page's end leaves the listings before it as they were.

#include "foundation/ListingStore.h"
#include "foundation/UnitFunction.h"
#include "fuzz/FuzzInput.h"
#include "platform/Error.h"

#include <QDateTime>
#include <QSet>
#include <QStringView>
#include <algorithm>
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
// `item` is the text of one whole item, from its marker on, with an address of its own.
struct ListingReader
{
    std::function<int(QStringView page, ListingStore &store)> read;
    QString item;
    QString infoSource;
};

inline bool sameListing(const TInfo_SP &a, const TInfo_SP &b)
{
    return a.id == b.id && a.train == b.train && a.startStation == b.startStation
        && a.arriveStation == b.arriveStation && a.seatType == b.seatType
        && a.ticketCount == b.ticketCount && a.startDate == b.startDate
        && a.releaseTime == b.releaseTime && a.tradeAddress == b.tradeAddress && a.url == b.url
        && a.infoSource == b.infoSource && a.isNew == b.isNew && a.isAlert == b.isAlert;
}

inline bool sameListings(const std::vector<TInfo_SP> &a, const std::vector<TInfo_SP> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameListing);
}

// The number of listings added; none when the read raised, as a failed run does. Any
// other exception than platform::Error escapes and stops the run.
inline std::optional<int> readInto(
    const ListingReader &reader, const QString &page, ListingStore &store)
{
    try {
        return reader.read(page, store);
    } catch (const platform::Error &) {
        return std::nullopt;
    }
}

// Checks the reading of `page`; returns the listings it gives a fresh store.
inline std::vector<TInfo_SP> checkListingPage(const ListingReader &reader, const QString &page)
{
    const QDate today = listingNow().date();
    ListingStore store;
    const std::optional<int> added = readInto(reader, page, store);
    const std::vector<TInfo_SP> listings = store.snapshot();
    if (added)
        FUZZ_CHECK(*added == int(listings.size()));
    FUZZ_CHECK(store.nextListingId() == qint32(listings.size()));
    FUZZ_CHECK(store.seenUrls().size() == qsizetype(listings.size()));

    QSet<QString> urls;
    for (std::size_t i = 0; i < listings.size(); ++i) {
        const TInfo_SP &listing = listings[i];
        FUZZ_CHECK(listing.id == QString::number(i));
        FUZZ_CHECK(!listing.train.isEmpty());
        const std::optional<QDate> date = tryReadDate(listing.startDate);
        FUZZ_CHECK(date && *date >= today && date->toString(dateFormat) == listing.startDate);
        FUZZ_CHECK(listing.infoSource == reader.infoSource);
        FUZZ_CHECK(listing.tradeAddress == QStringLiteral("--"));
        FUZZ_CHECK(listing.isNew == QStringLiteral("新") && !listing.isAlert);
        urls.insert(listing.url.toCaseFolded());
    }
    FUZZ_CHECK(std::size_t(urls.size()) == listings.size());

    ListingStore fresh;
    FUZZ_CHECK(readInto(reader, page, fresh) == added);
    FUZZ_CHECK(sameListings(fresh.snapshot(), listings));

    // Every address is recorded now, and an item that raised raises again.
    const std::optional<int> again = readInto(reader, page, store);
    FUZZ_CHECK(again.has_value() == added.has_value());
    FUZZ_CHECK(!again || *again == 0);
    FUZZ_CHECK(sameListings(store.snapshot(), listings));

    // An item is read from its own text only: one more at the end reads as it reads alone,
    // unless its address is taken already.
    ListingStore alone;
    FUZZ_CHECK(readInto(reader, reader.item, alone) == 1);
    TInfo_SP extra = alone.snapshot().front();
    std::vector<TInfo_SP> expected = listings;
    if (added && !urls.contains(extra.url.toCaseFolded())) {
        extra.id = QString::number(listings.size());
        expected.push_back(extra);
    }
    ListingStore extended;
    const std::optional<int> extendedAdded = readInto(reader, page + reader.item, extended);
    FUZZ_CHECK(extendedAdded.has_value() == added.has_value());
    FUZZ_CHECK(sameListings(extended.snapshot(), expected));
    return listings;
}

} // namespace fuzz
