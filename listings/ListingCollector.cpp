/*
 * Keeps the GUI-thread bookkeeping of a collection: beginRound and fetchEnded pair per site so a
 * site never has two fetches at once, seat-class codes are appended to and removed from one
 * string, and a due alert waits until alerts are on.
 */
#include "listings/ListingCollector.h"

#include "common/Filters.h"

QString ListingCollector::initialSeatClasses()
{
    return initialSeatTypeFilter;
}

std::vector<ListingSite> ListingCollector::beginRound()
{
    std::vector<ListingSite> sites;
    for (const ListingSite site : { ListingSite::Classifieds, ListingSite::Railway }) {
        // insert reports false for a site already in flight, which is left out of the round.
        if (m_inFlight.insert(site).second)
            sites.push_back(site);
    }
    return sites;
}

void ListingCollector::fetchEnded(ListingSite site)
{
    m_inFlight.erase(site);
}

void ListingCollector::setSeatClassShown(const QString &code, bool shown)
{
    if (shown)
        m_seatClasses.append(code);
    else if (!code.isEmpty())
        m_seatClasses.remove(code);
}

void ListingCollector::setAllSeatClassesShown(bool shown)
{
    m_seatClasses = shown ? initialSeatTypeFilter : QString();
}

bool ListingCollector::alertAfterRefresh(bool anyNew, bool alertsOn)
{
    if (anyNew)
        m_alertPending = true;
    if (!m_alertPending || !alertsOn)
        return false;
    m_alertPending = false;
    return true;
}
