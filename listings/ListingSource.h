#pragma once

// What the two listing sources share: the cutting of a result page into its items, the
// one rule by which a listing read from an item enters the listing store, and what a fetch
// of either source hands back.

#include "listings/ListingStore.h"
#include "listings/TransferListing.h"
#include "platform/Result.h"

#include <QDate>
#include <QLoggingCategory>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(listingsLog)

// What a fetch of one page hands back: how many listings it added to the store.
using ListingFetchResult = platform::Result<int>;

// The items of a page: for every `marker`, the text after it and the one character that
// follows it, up to the next marker; the last item runs to the page's end. An item is
// read only from its own text, so a field missing from one listing is never taken from
// the next.
std::vector<QStringView> cutItems(QStringView page, QStringView marker);

// What a listing is judged on before the rest of it is read. A missing `startDate` stands
// for a travel date that is absent or cannot be read.
struct ListingHead
{
    QString train;
    std::optional<QDate> startDate;
    QString url;
};

// The travel date of a ListingHead from `readText`, which gives it as a date text: none when
// the text is empty or `readText` cannot read it (platform::ConvertError).
std::optional<QDate> readHeadDate(const std::function<QString()> &readText);

// Judges one listing. Without a train, a readable travel date or an address of its own it
// is skipped at once. Otherwise, in one locked stretch of the store: an address already
// recorded (letter case ignored) is Seen; a travel date before `today` is Skipped; else
// `readRest` gives the other fields, and the record takes the next id, its address is
// recorded and it is appended. A field `readRest` cannot read (platform::ConvertError)
// skips the listing alone; any other exception passes through. Neither leaves a trace.
ListingStore::Outcome acceptListing(ListingStore &store, const ListingHead &head,
    const QDate &today, const std::function<TransferListing()> &readRest);

// `s` after its first `c`; `s` itself when it holds none.
QStringView afterFirst(QStringView s, QChar c);
