#include "listings/ListingStore.h"

#include "common/WorkingSet.h"
#include "listings/TransferListing.h"

#include <algorithm>

ListingStore::Outcome ListingStore::accept(
    const QString &url, const std::function<std::optional<TransferListing>()> &build)
{
    const std::lock_guard guard(m_mutex);
    if (m_seenUrls.contains(url))
        return Outcome::Seen;
    std::optional<TransferListing> record = build();
    if (!record)
        return Outcome::Skipped;
    record->id = QString::number(m_nextListingId++);
    m_seenUrls.append(url);
    m_listings.push_back(std::move(*record));
    return Outcome::Added;
}

std::vector<TransferListing> ListingStore::snapshot() const
{
    const std::lock_guard guard(m_mutex);
    return m_listings;
}

std::vector<TransferListing> ListingStore::takeForDisplay(
    const std::function<bool(const TransferListing &)> &keep, bool &anyNew)
{
    std::vector<TransferListing> kept;
    takeForDisplay(keep, anyNew, kept);
    return kept;
}

void ListingStore::takeForDisplay(const std::function<bool(const TransferListing &)> &keep,
    bool &anyNew, std::vector<TransferListing> &kept)
{
    anyNew = false;
    kept.clear();
    const std::lock_guard guard(m_mutex);
    kept.reserve(m_listings.size());
    for (TransferListing &listing : m_listings) {
        if (!keep(listing))
            continue;
        if (!listing.alerted) {
            anyNew = true;
            listing.alerted = true;
        }
        kept.push_back(listing);
    }
}

std::optional<QString> ListingStore::markViewed(const QString &id)
{
    const std::lock_guard guard(m_mutex);
    const auto it = std::find_if(m_listings.begin(), m_listings.end(),
        [&](const TransferListing &listing) { return listing.id == id; });
    if (it == m_listings.end())
        return std::nullopt;
    it->newMark.clear();
    return it->url;
}

std::size_t ListingStore::removeViewed()
{
    const std::lock_guard guard(m_mutex);
    const std::size_t n = std::erase_if(
        m_listings, [](const TransferListing &listing) { return listing.newMark.isEmpty(); });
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
