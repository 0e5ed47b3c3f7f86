/*
 * Keeps the listings as shares of const records, so a share handed out never changes: markViewed
 * and takeForDisplay build an altered copy and put it in the record's slot. Each method holds the
 * one mutex for its whole run; accept calls build while holding it, and the recursive mutex lets
 * build call back into the store.
 */
#include "listings/ListingStore.h"

#include "common/WorkingSet.h"
#include "listings/TransferListing.h"

#include <algorithm>

namespace {

// A copy of `listing` changed by `change`.
template <typename Change> SharedListing altered(const TransferListing &listing, Change &&change)
{
    auto copy = std::make_shared<TransferListing>(listing);
    change(*copy);
    return copy;
}

std::vector<TransferListing> copiesOf(const std::vector<SharedListing> &listings)
{
    std::vector<TransferListing> copies;
    copies.reserve(listings.size());
    for (const SharedListing &listing : listings)
        copies.push_back(*listing);
    return copies;
}

} // namespace

ListingStore::Outcome ListingStore::accept(
    const QString &url, const std::function<std::optional<TransferListing>()> &build)
{
    const std::lock_guard guard(m_mutex);
    // The address check comes before build, so build never runs for a known address.
    if (m_seenUrls.contains(url))
        return Outcome::Seen;
    std::optional<TransferListing> record = build();
    if (!record)
        return Outcome::Skipped;
    // The id is set here, not by build, and only for an added record: the first added gets "0",
    // the next "1", and skipped listings leave no gap.
    record->id = QString::number(m_nextListingId++);
    // The address is recorded only on success, so a skipped listing is considered again by a later
    // fetch.
    m_seenUrls.append(url);
    m_listings.push_back(std::make_shared<const TransferListing>(std::move(*record)));
    return Outcome::Added;
}

std::vector<TransferListing> ListingStore::snapshot() const
{
    const std::lock_guard guard(m_mutex);
    return copiesOf(m_listings);
}

std::vector<TransferListing> ListingStore::takeForDisplay(
    const std::function<bool(const TransferListing &)> &keep, bool &anyNew)
{
    std::vector<SharedListing> kept;
    takeForDisplay(keep, anyNew, kept);
    return copiesOf(kept);
}

void ListingStore::takeForDisplay(const std::function<bool(const TransferListing &)> &keep,
    bool &anyNew, std::vector<SharedListing> &kept)
{
    // The outputs are reset before anything else, so an empty store gives anyNew false and an
    // empty kept.
    anyNew = false;
    kept.clear();
    const std::lock_guard guard(m_mutex);
    kept.reserve(m_listings.size());
    for (SharedListing &listing : m_listings) {
        if (!keep(*listing))
            continue;
        if (!listing->alerted) {
            anyNew = true;
            // The slot now holds the copy and the copy is what is kept; shares handed out before
            // still read alerted false.
            listing = altered(*listing, [](TransferListing &l) { l.alerted = true; });
        }
        kept.push_back(listing);
    }
}

std::optional<QString> ListingStore::markViewed(const QString &id)
{
    const std::lock_guard guard(m_mutex);
    const auto it = std::find_if(m_listings.begin(), m_listings.end(),
        [&](const SharedListing &listing) { return listing->id == id; });
    if (it == m_listings.end())
        return std::nullopt;
    *it = altered(**it, [](TransferListing &l) { l.newMark.clear(); });
    return (*it)->url;
}

std::size_t ListingStore::removeViewed()
{
    const std::lock_guard guard(m_mutex);
    const std::size_t n = std::erase_if(
        m_listings, [](const SharedListing &listing) { return listing->newMark.isEmpty(); });
    noteListFreed(n);
    return n;
}

std::size_t ListingStore::removeAll()
{
    const std::lock_guard guard(m_mutex);
    const std::size_t n = m_listings.size();
    m_listings.clear();
    noteListFreed(n);
    return n;
}

void ListingStore::discardAll()
{
    const std::lock_guard guard(m_mutex);
    noteListFreed(m_listings.size());
    m_listings.clear();
    // With the addresses forgotten the same listings can be added again, but m_nextListingId is
    // not reset, so they get new ids.
    m_seenUrls.clear();
}

std::size_t ListingStore::size() const
{
    const std::lock_guard guard(m_mutex);
    return m_listings.size();
}

QStringList ListingStore::seenUrls() const
{
    const std::lock_guard guard(m_mutex);
    return m_seenUrls.items();
}

qint32 ListingStore::nextListingId() const
{
    const std::lock_guard guard(m_mutex);
    return m_nextListingId;
}
