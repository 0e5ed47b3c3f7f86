// The listing collection's state: the in-flight sites of a round, the seat-class filter and
// the alert rule.

#include "common/Filters.h"
#include "listings/ListingCollector.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ListingCollector, a_round_fetches_only_from_sites_without_a_fetch_in_flight)
{
    ListingCollector collector;
    EXPECT_FALSE(collector.isCollecting());
    collector.start();
    EXPECT_TRUE(collector.isCollecting());

    EXPECT_EQ(collector.beginRound(),
        (std::vector<ListingSite> { ListingSite::Classifieds, ListingSite::Railway }));
    EXPECT_TRUE(collector.isInFlight(ListingSite::Railway));
    EXPECT_TRUE(collector.beginRound().empty()) << "both still in flight";

    collector.fetchEnded(ListingSite::Railway);
    EXPECT_FALSE(collector.isInFlight(ListingSite::Railway));
    EXPECT_TRUE(collector.anyInFlight());
    EXPECT_EQ(collector.beginRound(), std::vector<ListingSite> { ListingSite::Railway });

    // A stop leaves the fetches in flight as they are.
    collector.stop();
    EXPECT_FALSE(collector.isCollecting());
    EXPECT_TRUE(collector.isInFlight(ListingSite::Classifieds));
    collector.fetchEnded(ListingSite::Classifieds);
    collector.fetchEnded(ListingSite::Railway);
    collector.fetchEnded(ListingSite::Railway); // a second end changes nothing
    EXPECT_FALSE(collector.anyInFlight());
}

TEST(ListingCollector, seat_class_boxes_change_the_filter)
{
    ListingCollector collector;
    EXPECT_EQ(collector.seatClasses(), initialSeatTypeFilter);
    collector.setSeatClassShown(u"RW|"_s, false);
    EXPECT_EQ(collector.seatClasses(), u"ALL|YW|RZ|YZ|ZP|"_s);
    collector.setSeatClassShown(u"RW|"_s, true);
    EXPECT_EQ(collector.seatClasses(), u"ALL|YW|RZ|YZ|ZP|RW|"_s);
    collector.setSeatClassShown(QString(), false);
    EXPECT_EQ(collector.seatClasses(), u"ALL|YW|RZ|YZ|ZP|RW|"_s);
    // An unticked box removes every copy of its code.
    collector.setSeatClassShown(u"RW|"_s, true);
    collector.setSeatClassShown(u"RW|"_s, false);
    EXPECT_EQ(collector.seatClasses(), u"ALL|YW|RZ|YZ|ZP|"_s);
    collector.setAllSeatClassesShown(false);
    EXPECT_EQ(collector.seatClasses(), QString());
    collector.setAllSeatClassesShown(true);
    EXPECT_EQ(collector.seatClasses(), initialSeatTypeFilter);
}

TEST(ListingCollector, the_alert_comes_once_and_waits_while_alerts_are_off)
{
    struct Step
    {
        bool anyNew;
        bool alertsOn;
        bool alertNow;
        bool pendingAfter;
    };
    const Step steps[] = {
        { false, true, false, false }, // nothing new: no alert
        { true, false, false, true }, // new while alerts are off: it waits
        { false, false, false, true },
        { false, true, true, false }, // alerts on again: the waiting alert comes
        { false, true, false, false }, // and only once
        { true, true, true, false },
        { true, true, true, false },
    };
    ListingCollector collector;
    int i = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(collector.alertAfterRefresh(s.anyNew, s.alertsOn), s.alertNow);
        EXPECT_EQ(collector.alertPending(), s.pendingAfter);
    }
}

} // namespace
