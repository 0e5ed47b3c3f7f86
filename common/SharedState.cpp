/*
 * Defines the process-wide state with its start values; resetSharedState puts each value back,
 * including the proxy in force, and drops the shared lists.
 */
#include "common/SharedState.h"

#include "common/Filters.h"
#include "common/ProxySettings.h"

int newTicketFlag = 0;
QString trainTypeFilter = initialTrainTypeFilter;
QString seatTypeFilter = initialSeatTypeFilter;

QString appVersion;
QString tempPath;
qint64 versionDate = 0;

QString updateUrl;
QString updateName;
QString updateDescription;

std::shared_ptr<QStringList> stationList;
std::shared_ptr<ListYP> listYP;
std::shared_ptr<ListSP> listSP;
std::shared_ptr<QStringList> threadFlags;

void resetSharedState()
{
    newTicketFlag = 0;
    trainTypeFilter = initialTrainTypeFilter;
    seatTypeFilter = initialSeatTypeFilter;
    appVersion.clear();
    tempPath.clear();
    versionDate = 0;
    updateUrl.clear();
    updateName.clear();
    updateDescription.clear();
    proxyInForce.set({});
    stationList.reset();
    listYP.reset();
    listSP.reset();
    threadFlags.reset();
}

int compareByReleaseTime(const TInfo_SP *item1, const TInfo_SP *item2)
{
    // A null item compares equal to any item, so neither pointer is dereferenced; otherwise the
    // order comes from compareReleaseTimes.
    if (!item1 || !item2)
        return 0;
    return compareReleaseTimes(item1->releaseTime, item2->releaseTime);
}
