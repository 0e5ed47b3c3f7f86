#pragma once

// The records and the process-wide state that the windows and workers still share. Each
// feature moves to records and state of its own; this file goes when the last one has.

#include "platform/ThreadList.h"

#include <QString>
#include <QStringList>
#include <memory>

// One train of a remaining-ticket answer.
struct TInfo_YP
{
    QString train;
    QString startStation;
    QString arriveStation;
    QString startTime;
    QString arriveTime;
    QString surplusYZ;
    QString surplusRZ;
    QString surplusYW;
    QString surplusRW;
    QString surplusGJRW;
    QString surplusSW;
    QString surplusGG;
    QString surplusBZ;
    QString surplusTDZ;
    QString surplusWZ;
    QString startEnd;
    QString travelInfo;
    QString trainType;
};

// One transfer listing.
struct TInfo_SP
{
    QString id;
    QString train;
    QString startStation;
    QString arriveStation;
    QString seatType;
    QString ticketCount;
    QString startDate;
    QString releaseTime;
    QString tradeAddress;
    QString url;
    QString infoSource;
    QString isNew;
    bool isAlert = false;
};

// One train of a timetable answer between two stations; the surplus fields hold fares.
struct TInfo_SKB_ZZ
{
    QString train;
    QString trainType;
    QString startStation;
    QString startTime;
    QString arriveStation;
    QString arriveTime;
    QString mileage;
    QString spendTime;
    QString surplusYZ;
    QString surplusRZ;
    QString surplusYW;
    QString surplusRW;
};

// One stop of a train in a timetable answer by train number; the surplus fields hold fares.
struct TInfo_SKB_CC
{
    QString train;
    QString stationNum;
    QString stationName;
    QString arriveTime;
    QString StartTime;
    QString runTime;
    QString countDay;
    QString mileage;
    QString surplusYZ;
    QString surplusRZ;
    QString surplusYW;
    QString surplusRW;
};

using ListYP = platform::ThreadList<TInfo_YP>;
class ListingStore;
using ListSP = ListingStore;
using ListSKB_ZZ = platform::ThreadList<TInfo_SKB_ZZ>;
using ListSKB_CC = platform::ThreadList<TInfo_SKB_CC>;

extern int newTicketFlag; // GUI thread only
extern QString trainTypeFilter; // GUI thread only
extern QString seatTypeFilter; // GUI thread only

extern QString appVersion;
extern QString tempPath; // the data folder, ending in "/"
extern qint64 versionDate;

// Written by the update check before it posts its answer; read on the GUI thread after.
extern QString updateUrl;
extern QString updateName;
extern QString updateDescription;

// The shared lists, owned by the main window. Workers keep their own shared_ptr copies,
// so a worker that ends after the window has gone still writes to a live list.
extern std::shared_ptr<QStringList> stationList;
extern std::shared_ptr<ListYP> listYP;
// The collected listings together with seenUrls and nextListingId (ListingStore.h).
extern std::shared_ptr<ListSP> listSP;
extern std::shared_ptr<QStringList> threadFlags; // GUI thread, under threadFlagsLock

// Puts every process-wide variable back to its value at program start (used by tests).
void resetSharedState();

// Newest first by release time (compareReleaseTimes, Filters.h): -1 when item1's release
// time text is the greater, 1 when the smaller; 0 when either is missing.
int compareByReleaseTime(const TInfo_SP *item1, const TInfo_SP *item2);
