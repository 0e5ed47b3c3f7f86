#include "listings/TransferListing.h"

#include "common/Filters.h"

int compareByReleaseTime(const TInfo_SP *item1, const TInfo_SP *item2)
{
    if (!item1 || !item2)
        return 0;
    return compareReleaseTimes(item1->releaseTime, item2->releaseTime);
}
