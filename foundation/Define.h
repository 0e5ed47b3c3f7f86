#pragma once

// What the parts of the program share: the records workers hand over, the proxy
// settings, the process-wide state and the numbers of the window messages.

#include "platform/ThreadList.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <mutex>

// ---- records ------------------------------------------------------------------------

struct TInfo_Proxy
{
    qint32 proxyType = 0; // 0 no proxy, 1 HTTP proxy
    QString proxyAddress;
    QString proxyPost; // the port, as text
    QString proxyUser;
    QString proxyPassword;

    friend bool operator==(const TInfo_Proxy &, const TInfo_Proxy &) = default;
};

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

// ---- window messages ----------------------------------------------------------------

enum : quint32 {
    WM_USER_BASE = 1024,
    WM_FINISH = WM_USER_BASE + 1001,
    WM_FAIL = WM_USER_BASE + 1002,
    WM_FINISH_SP58 = WM_USER_BASE + 1003,
    WM_FAIL_SP58 = WM_USER_BASE + 1004,
    WM_FINISH_SKB_ZZ = WM_USER_BASE + 1005,
    WM_FAIL_SKB_ZZ = WM_USER_BASE + 1006,
    WM_FINISH_SKB_CC = WM_USER_BASE + 1007,
    WM_FAIL_SKB_CC = WM_USER_BASE + 1008,
    WM_FINISH_SPHUOCHEPIAO = WM_USER_BASE + 1009,
    WM_FAIL_SPHUOCHEPIAO = WM_USER_BASE + 1010,
    WM_UPDATE_ERROR = 11122,
    WM_UPDATE_INFO = 11123,
};

// ---- the proxy settings in force ----------------------------------------------------

// Replaced as one whole on the GUI thread; every reader takes one consistent copy.
class ProxyInfoHolder
{
public:
    TInfo_Proxy get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }
    void set(TInfo_Proxy value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }

private:
    mutable std::mutex m_mutex;
    TInfo_Proxy m_value;
};

// ---- process-wide state -------------------------------------------------------------

inline const std::array<QString, 7> weekDayNames = {
    QStringLiteral("周日"),
    QStringLiteral("周一"),
    QStringLiteral("周二"),
    QStringLiteral("周三"),
    QStringLiteral("周四"),
    QStringLiteral("周五"),
    QStringLiteral("周六"),
};

inline const QString initialTrainTypeFilter = QStringLiteral("CGDZTKPL");
inline const QString initialSeatTypeFilter = QStringLiteral("ALL|RW|YW|RZ|YZ|ZP|");

// The date and moment texts that travel between the parts of the program.
inline const QString dateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString momentFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

inline constexpr qint64 releaseVersionDate = 201108181030;
inline const QString releaseAppVersion = QStringLiteral("v1.0.0 (预览版)");
inline const QString applicationTitle = QStringLiteral("Ambrolin-全功能软件");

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

extern ProxyInfoHolder proxyInfo;

// The shared lists, owned by the main window. Workers keep their own shared_ptr copies,
// so a worker that ends after the window has gone still writes to a live list.
extern std::shared_ptr<QStringList> stationList;
extern std::shared_ptr<ListYP> listYP;
// The collected listings together with seenUrls and nextListingId (ListingStore.h).
extern std::shared_ptr<ListSP> listSP;
extern std::shared_ptr<QStringList> threadFlags; // GUI thread, under threadFlagsLock

// Puts every process-wide variable back to its value at program start (used by tests).
void resetSharedState();
