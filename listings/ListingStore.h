#pragma once

// The transfer listings collected so far, with the addresses already accepted and the
// number the next listing takes. All three sit behind one lock, so that a listing source
// tests, numbers and records a listing in one locked stretch and two sources can never
// accept the same address or hand out the same number. A record in the list never
// changes: a change puts an altered copy in its place. Readers get copies of the records,
// or shares of them, which stay as they were when handed out.

#include "listings/TransferListing.h"
#include "platform/CaseInsensitiveStringList.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class ListingStore
{
public:
    enum class Outcome { Added, Seen, Skipped };

    // One locked stretch: an address already in the store (letter case ignored) gives
    // Seen. Otherwise `build` makes the record (nullopt skips it, leaving no trace); an
    // exception from `build` passes through and nothing is recorded. An added record takes
    // the next id, and its address is recorded.
    Outcome accept(
        const QString &url, const std::function<std::optional<TransferListing>()> &build);

    // A copy of every record, in the order they were accepted.
    std::vector<TransferListing> snapshot() const;

    // The records that pass `keep`, copied in list order; each kept record not yet
    // alerted is marked alerted, and `anyNew` tells whether there was one.
    std::vector<TransferListing> takeForDisplay(
        const std::function<bool(const TransferListing &)> &keep, bool &anyNew);
    // The same as shares of the records, into `kept`, which is emptied first and whose
    // storage is reused: a caller that refreshes often with thousands of records then copies
    // and allocates nothing for them.
    void takeForDisplay(const std::function<bool(const TransferListing &)> &keep, bool &anyNew,
        std::vector<SharedListing> &kept);

    // Marks the listing with this id as viewed (its "new" mark goes) and returns its
    // address; nullopt when no listing has this id.
    std::optional<QString> markViewed(const QString &id);

    // Removes the viewed listings (those without the "new" mark); their addresses stay
    // recorded, so they are not collected again. Returns how many went.
    std::size_t removeViewed();
    // Removes every listing; the addresses stay recorded.
    std::size_t removeAll();
    // Removes every listing and forgets every address: a new collection begins.
    void discardAll();

    std::size_t size() const;
    QStringList seenUrls() const;
    qint32 nextListingId() const;

private:
    mutable std::recursive_mutex m_mutex;
    std::vector<SharedListing> m_listings;
    platform::CaseInsensitiveStringList m_seenUrls;
    qint32 m_nextListingId = 0;
};
