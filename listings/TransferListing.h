#pragma once

// One collected transfer listing, the record the listing store, view and grid share.

#include <QString>
#include <memory>

// One transfer listing.
struct TransferListing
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
    QString newMark;
    bool alerted = false;
};

// A listing as the store holds it and hands it to the grid: shared, and never changed
// (a change puts an altered copy in its place).
using SharedListing = std::shared_ptr<const TransferListing>;

// Newest first by release time (compareReleaseTimes, Filters.h): -1 when item1's release
// time text is the greater, 1 when the smaller; 0 when either is missing.
int compareByReleaseTime(const TransferListing *item1, const TransferListing *item2);
