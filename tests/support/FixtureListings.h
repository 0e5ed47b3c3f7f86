#pragma once

// Result pages of the two transfer-listing sites, in the layouts their sources read: the
// classifieds site answers in UTF-8 with CR LF line ends, the railway-ticket site in GBK.
// Tests build pages of their own listings with these; registerListingSites (FixtureSites.h)
// serves the sample search 北京 → 上海 on both sites.

#include <QString>
#include <string>
#include <vector>

namespace fixture {

// One listing as a site prints it.
struct FixtureListing
{
    QString train; // "K21"
    QString startStation;
    QString arriveStation;
    QString seatType; // "硬卧"
    QString ticketCount; // "2", printed followed by "张"
    // As printed: a month and day such as "8月25日" on the classifieds site, a date such
    // as "2011-08-25" on the railway-ticket site.
    QString startDate;
    // As printed: "5分钟前", "刚刚", "昨天" or "08-19 10:30" on the classifieds site, a
    // moment such as "2011-08-19 09:12:00" on the railway-ticket site.
    QString releaseTime;
    // The classifieds site links a listing's whole address (ending in ".shtml"); the
    // railway-ticket site a path relative to its listing address.
    QString link;
};

// A whole result page (text; serve it with classifiedsBody).
QString classifiedsPage(const std::vector<FixtureListing> &listings);
// A whole result page (text; serve it with railwayBody).
QString railwayPage(const std::vector<FixtureListing> &listings);

std::string classifiedsBody(const QString &page); // UTF-8 bytes
std::string railwayBody(const QString &page); // GBK bytes

// The request target of a railway-ticket search as it arrives: the station names' GBK
// bytes percent-encoded.
std::string railwaySearchTarget(const QString &from, const QString &to);

// The sample search served by registerListingSites, and how it grows: each request of
// either site's result page answers with one listing more than that site's previous
// answer, starting with sampleFirstListings and growing up to sampleMostListings, so that
// a collection running against the fixture sites finds a new listing on every cycle. The
// listings travel today or on one of the next days and were released minutes ago.
inline const QString sampleFrom = QStringLiteral("北京");
inline const QString sampleTo = QStringLiteral("上海");
inline constexpr int sampleFirstListings = 3;
inline constexpr int sampleMostListings = 60;

// The listings of the n-th sample answer (n from 1), newest first.
std::vector<FixtureListing> sampleClassifiedsListings(int n);
std::vector<FixtureListing> sampleRailwayListings(int n);

} // namespace fixture
