/*
 * Implements what both listing sources share: cutting a page into item views, reading a head date
 * without letting a ConvertError escape, and acceptListing, which hands the store a builder so the
 * date check, the reading of the other fields and the stamping of the head fields all run inside
 * the store's locked accept. Items are views into the page, so the page must outlive them.
 */
#include "listings/ListingSource.h"

#include "common/DateTexts.h"
#include "common/HtmlCutting.h"
#include "listings/TransferListing.h"
#include "platform/Error.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(listingsLog, "ambrolin.listings")

std::vector<QStringView> cutItems(QStringView page, QStringView marker)
{
    std::vector<QStringView> items;
    forEachMarkedRow(page, marker, [&](QStringView item) { items.push_back(item); });
    return items;
}

std::optional<QDate> readHeadDate(const std::function<QString()> &readText)
{
    try {
        const QString text = readText();
        if (text.isEmpty())
            return std::nullopt;
        // readDate's ConvertError is caught too, so a text that is present but unreadable also
        // gives none.
        return readDate(text);
    } catch (const platform::ConvertError &) {
        return std::nullopt;
    }
}

ListingStore::Outcome acceptListing(ListingStore &store, const ListingHead &head,
    const QDate &today, const std::function<TransferListing()> &readRest)
{
    // Without an address of its own a listing could be neither told apart nor opened.
    if (head.train.isEmpty() || !head.startDate || head.url.isEmpty())
        return ListingStore::Outcome::Skipped;
    return store.accept(head.url, [&]() -> std::optional<TransferListing> {
        // This runs after the store's address check, so a past listing already recorded reports
        // Seen, not Skipped.
        if (*head.startDate < today)
            return std::nullopt;
        TransferListing record;
        try {
            record = readRest();
        } catch (const platform::ConvertError &) {
            // Its address stays unrecorded, so a later cycle looks at the listing afresh.
            return std::nullopt;
        }
        // The head fields are set after readRest, over anything it put there.
        record.train = head.train;
        record.startDate = head.startDate->toString(dateFormat);
        record.url = head.url;
        record.newMark = u"新"_s;
        record.alerted = false;
        return record;
    });
}

QStringView afterFirst(QStringView s, QChar c)
{
    const qsizetype p = s.indexOf(c);
    return p < 0 ? s : s.sliced(p + 1);
}
