#pragma once

// The state of a listing collection apart from the tab: whether it runs, which sites have a
// fetch in flight, which seat classes the grid shows, and whether an alert on new listings
// is still due. Used on the GUI thread only.

#include <QString>
#include <set>
#include <vector>

// The two sites listings are collected from.
enum class ListingSite { Classifieds, Railway };

class ListingCollector
{
public:
    // The first round of fetches follows the start at once (milliseconds); later ones come
    // at the loop interval.
    static constexpr int firstRoundDelay = 3;

    bool isCollecting() const { return m_collecting; }
    void start() { m_collecting = true; }
    // Fetches in flight go on: their listings still arrive.
    void stop() { m_collecting = false; }

    // The sites of one round: every site without a fetch in flight, now marked as in flight.
    std::vector<ListingSite> beginRound();
    // A site's fetch has ended (well or not): the next round fetches from it again.
    void fetchEnded(ListingSite site);
    bool isInFlight(ListingSite site) const { return m_inFlight.contains(site); }
    bool anyInFlight() const { return !m_inFlight.empty(); }

    // The seat-class codes the grid shows ("ALL|RW|..." at start).
    const QString &seatClasses() const { return m_seatClasses; }
    // A ticked box adds its code, an unticked one removes every copy of it.
    void setSeatClassShown(const QString &code, bool shown);
    // Every class, or none.
    void setAllSeatClassesShown(bool shown);

    // After a refresh that showed a listing for the first time (anyNew) the alert is due.
    // Returns whether to alert now: only while alerts are on, and then it is no longer due.
    // Deliberately due while alerts are off: ticking the box again alerts at the next refresh.
    bool alertAfterRefresh(bool anyNew, bool alertsOn);
    bool alertPending() const { return m_alertPending; }

private:
    bool m_collecting = false;
    std::set<ListingSite> m_inFlight;
    QString m_seatClasses = initialSeatClasses();
    bool m_alertPending = false;

    static QString initialSeatClasses();
};
