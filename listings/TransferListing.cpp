/*
 * Compares two listings by their release-time texts for newest-first ordering.
 */
#include "listings/TransferListing.h"

#include "common/Filters.h"

int compareByReleaseTime(const TransferListing *item1, const TransferListing *item2)
{
    // A missing listing makes the pair compare equal.
    if (!item1 || !item2)
        return 0;
    return compareReleaseTimes(item1->releaseTime, item2->releaseTime);
}
