#pragma once

// One collected transfer listing, the record the listing store, view and grid share.

#include <QString>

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

// Newest first by release time (compareReleaseTimes, Filters.h): -1 when item1's release
// time text is the greater, 1 when the smaller; 0 when either is missing.
int compareByReleaseTime(const TInfo_SP *item1, const TInfo_SP *item2);
