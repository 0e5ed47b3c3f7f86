#include "foundation/Define.h"

int newTicketFlag = 0;
QString trainTypeFilter = initialTrainTypeFilter;
QString seatTypeFilter = initialSeatTypeFilter;

QString appVersion;
QString tempPath;
qint64 versionDate = 0;

QString updateUrl;
QString updateName;
QString updateDescription;

ProxyInfoHolder proxyInfo;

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
    proxyInfo.set({});
    stationList.reset();
    listYP.reset();
    listSP.reset();
    threadFlags.reset();
}
