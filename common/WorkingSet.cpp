/*
 * Any thread sets a flag after a large free; the next trimWorkingSet clears it and trims only
 * once.
 */
#include "common/WorkingSet.h"

#include <atomic>
#include <malloc.h>

namespace {

std::atomic<bool> trimPending { false };

} // namespace

void noteListFreed(std::size_t records)
{
    if (records >= largeListRecords)
        trimPending.store(true);
}

void trimWorkingSet()
{
    if (trimPending.exchange(false))
        malloc_trim(0);
}
