// The two listing workers against the fixture sites: their result messages, bad pages and
// failed fetches, and two workers accepting listings into one store at the same time.

#include "common/DateTexts.h"
#include "common/PageFetch.h"
#include "common/ProxySettings.h"
#include "common/Sites.h"
#include "listings/ClassifiedsListingSource.h"
#include "listings/ListingStore.h"
#include "listings/RailwayListingSource.h"
#include "listings/TransferListing.h"
#include "platform/Http.h"
#include "tests/listings/ListingTestSupport.h"
#include "tests/support/Fakes.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"

#include <QSet>
#include <QTest>
#include <latch>
#include <ostream>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using fixture::FixtureListing;

namespace {

// Limits passed only in the cases where a fetch is expected to fail or stall.
const FetchLimits shortLimits { 300ms, 5s, maxPageBytes };

// Each test gets its own fixture server, an empty store and a fake clock. previousSites is read
// when the members are built, before SetUp replaces the current sites, and TearDown puts it back
// so later tests do not reach this test's server.
class ListingWorkers : public ::testing::Test
{
protected:
    fixture::FixtureServer server;
    Sites sites = fixture::fixtureSites(server.base());
    Sites previousSites = currentSites();
    ListingPinyin pinyin;
    std::shared_ptr<ListingStore> store = std::make_shared<ListingStore>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();

    void SetUp() override
    {
        setCurrentSites(sites);
        // Routes for the fixture sites are registered before any worker runs.
        server.addSite(fixture::registerAllSites);
    }

    void TearDown() override { setCurrentSites(previousSites); }

    static FetchContext context()
    {
        FetchContext c;
        // Real HTTP against the local fixture server, with default-constructed proxy settings.
        c.fetcher = platform::defaultHttpFetcher();
        c.proxy = ProxySettings {};
        return c;
    }

    // Whether the fetch ended done; a failure must carry its reason.
    static bool endedDone(const ListingFetchResult &result)
    {
        // Only a failure is checked for a reason, and an empty reason fails the test without
        // changing the result.
        if (!result) {
            EXPECT_FALSE(result.reason().isEmpty());
        }
        return result.ok();
    }

    // Blocks on the worker's future. With no clock given, the fixture's fake clock is used.
    bool runClassifieds(const QString &url, std::shared_ptr<const platform::Clock> withClock = {},
        FetchLimits limits = htmlFetchLimits)
    {
        return endedDone(
            startClassifiedsFetch(url, store, withClock ? withClock : clock, context(), limits)
                .result());
    }

    bool runRailway(const QByteArray &url, std::shared_ptr<const platform::Clock> withClock = {},
        FetchLimits limits = rawFetchLimits)
    {
        return endedDone(
            startRailwayFetch(url, store, withClock ? withClock : clock, context(), limits)
                .result());
    }

    QString at(const std::string &target) const
    {
        return server.base() + QString::fromStdString(target);
    }
};

// ---- the sample search, a page that grows ------------------------------------------------

TEST_F(ListingWorkers, classifieds_worker_collects_the_sample_search_and_its_new_listing)
{
    const auto now = std::make_shared<platform::SystemClock>();
    const QString url = classifiedsSearchUrl(fixture::sampleFrom, fixture::sampleTo, {}, {}, sites);
    // The fixture answers each request with one listing more than before. The second run therefore
    // adds exactly one listing, and the earlier ones are not added twice.
    EXPECT_TRUE(runClassifieds(url, now));
    EXPECT_EQ(store->size(), std::size_t(fixture::sampleFirstListings));

    EXPECT_TRUE(runClassifieds(url, now));
    EXPECT_EQ(store->size(), std::size_t(fixture::sampleFirstListings + 1));
    for (const TransferListing &r : store->snapshot()) {
        EXPECT_EQ(r.infoSource, u"58同城"_s);
        EXPECT_EQ(r.startStation, fixture::sampleFrom);
        EXPECT_FALSE(r.releaseTime.isEmpty());
    }
}

TEST_F(ListingWorkers, classifieds_worker_finds_the_sample_search_with_a_date)
{
    const auto now = std::make_shared<platform::SystemClock>();
    // The date box takes today's date from the system in dateFormat.
    const QString today = QDate::currentDate().toString(dateFormat);
    const QString url
        = classifiedsSearchUrl(fixture::sampleFrom, fixture::sampleTo, {}, today, sites);
    EXPECT_TRUE(runClassifieds(url, now));
    EXPECT_EQ(store->size(), std::size_t(fixture::sampleFirstListings));
}

TEST_F(ListingWorkers, railway_worker_sends_gbk_and_collects_the_sample_search)
{
    const auto now = std::make_shared<platform::SystemClock>();
    const QByteArray url = railwaySearchUrl(fixture::sampleFrom, fixture::sampleTo, {}, {}, sites);
    EXPECT_TRUE(runRailway(url, now));
    EXPECT_EQ(store->size(), std::size_t(fixture::sampleFirstListings));
    // One request, whose target shows how the station names were encoded into the railway search
    // address.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target,
        fixture::railwaySearchTarget(fixture::sampleFrom, fixture::sampleTo));

    EXPECT_TRUE(runRailway(url, now));
    EXPECT_EQ(store->size(), std::size_t(fixture::sampleFirstListings + 1));
    for (const TransferListing &r : store->snapshot()) {
        EXPECT_EQ(r.infoSource, u"火车票网"_s);
        // Every link points below the railway site's "zr/" listing path.
        EXPECT_TRUE(r.url.startsWith(sites.railwayListing + u"zr/"_s)) << r.url.toStdString();
    }
}

TEST_F(ListingWorkers, a_search_without_both_stations_fetches_the_portal_and_adds_nothing)
{
    // With only one station, or only a train, each worker fetches the portal page and finds
    // nothing to add. It still ends done, and the server sees two requests.
    EXPECT_TRUE(runClassifieds(classifiedsSearchUrl(u"北京"_s, {}, {}, {}, sites)));
    EXPECT_TRUE(runRailway(railwaySearchUrl({}, {}, u"K21"_s, {}, sites)));
    EXPECT_EQ(store->size(), 0u);
    EXPECT_EQ(server.requestCount(), 2u);
}

// ---- bad pages and failed fetches --------------------------------------------------------

struct BadCase
{
    const char *name;
    std::function<fixture::Route()> route; // none: the address is not served (404)
    bool classifiedsDone; // how each worker ends: done or failed
    bool railwayDone;
};

// Prints only the name, so gtest does not try to print the std::function.
void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

// Pages with no listings, an empty page, or listings in the other site's encoding end done with
// nothing added. A 404 or 500 status fails even when the body holds listings. So does a body cut
// off after one whole listing, instead of keeping that listing.
const BadCase badCases[] = {
    { "page_without_the_marker",
        [] { return fixture::page("<html><body>no listings</body></html>"); }, true, true },
    { "empty_page", [] { return fixture::page(""); }, true, true },
    { "page_in_the_other_encoding",
        [] {
            // Each site's listings in the other site's encoding.
            return fixture::page(
                fixture::railwayBody(fixture::classifiedsPage({ classifiedsListing(1) }))
                + fixture::classifiedsBody(fixture::railwayPage({ railwayListing(1) })));
        },
        true, true },
    { "not_found", nullptr, false, false },
    { "server_error",
        [] {
            return fixture::page(
                "<html><body>500 Internal Server Error</body></html>", fixture::htmlUtf8, 500);
        },
        false, false },
    { "error_page_holding_listings",
        [] {
            return fixture::page(fixture::railwayBody(fixture::railwayPage({ railwayListing(1) })),
                fixture::htmlGbk, 404);
        },
        false, false },
    { "cut_short_after_a_whole_listing",
        [] {
            const std::string page = fixture::railwayBody(
                fixture::railwayPage({ railwayListing(1), railwayListing(2) }));
            // The cut falls where listing 2's link begins, so listing 1 is complete.
            return fixture::cutShort(page, page.find("zr/2.html"), false, fixture::htmlGbk);
        },
        false, false },
    { "chunks_cut_short_after_a_whole_listing",
        [] {
            const std::string page = fixture::railwayBody(
                fixture::railwayPage({ railwayListing(1), railwayListing(2) }));
            // Differs from the previous case only in the third argument, which the case name ties
            // to chunked delivery.
            return fixture::cutShort(page, page.find("zr/2.html"), true, fixture::htmlGbk);
        },
        false, false },
};

class BadInput : public ListingWorkers, public ::testing::WithParamInterface<BadCase>
{
};

TEST_P(BadInput, ends_with_the_right_message_and_adds_nothing)
{
    const BadCase &c = GetParam();
    // Each case is served at its own path under /bad/.
    const std::string target = "/bad/" + std::string(c.name);
    // not_found adds no route, so the server answers 404.
    if (c.route)
        server.add(target, c.route());

    EXPECT_EQ(runClassifieds(at(target), {}, shortLimits), c.classifiedsDone);
    EXPECT_EQ(runRailway(at(target).toUtf8(), {}, shortLimits), c.railwayDone);
    // A failed or empty run leaves no record and no seen address, so a later run can still accept
    // the same listings.
    EXPECT_EQ(store->size(), 0u);
    EXPECT_TRUE(store->seenUrls().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(badCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ListingWorkers, a_page_that_stalls_in_the_middle_of_a_listing_fails_and_adds_nothing)
{
    const std::vector<FixtureListing> listingsClassifieds
        = { classifiedsListing(1), classifiedsListing(2), classifiedsListing(3) };
    const std::string pageClassifieds
        = fixture::classifiedsBody(fixture::classifiedsPage(listingsClassifieds));
    // The classifieds page stops at listing 2's link, after listing 1 is complete.
    server.add("/stall/58", fixture::stall(pageClassifieds, pageClassifieds.find("2x.shtml")));

    std::vector<FixtureListing> listingsRailway
        = { railwayListing(1), railwayListing(2), railwayListing(3) };
    listingsRailway[1].startDate = u"2011-12-25"_s;
    const std::string pageRailway = fixture::railwayBody(fixture::railwayPage(listingsRailway));
    // Cut inside the second listing's travel date: "2011-12-2" would still read as a date.
    const auto cut = pageRailway.find("2011-12-25") + 9;
    server.add("/stall/hcp", fixture::stall(pageRailway, cut));

    EXPECT_FALSE(runClassifieds(at("/stall/58"), {}, shortLimits));
    EXPECT_FALSE(runRailway(at("/stall/hcp").toUtf8(), {}, shortLimits));
    // Listing 1 arrived whole before the stall, yet it is not kept either.
    EXPECT_EQ(store->size(), 0u);
}

TEST_F(ListingWorkers, the_other_encoding_really_holds_listings_in_its_own)
{
    // The counterpart of page_in_the_other_encoding: each page read in its own encoding.
    server.add("/good/58",
        fixture::page(
            fixture::classifiedsBody(fixture::classifiedsPage({ classifiedsListing(1) }))));
    server.add("/good/hcp",
        fixture::page(
            fixture::railwayBody(fixture::railwayPage({ railwayListing(1) })), fixture::htmlGbk));
    EXPECT_TRUE(runClassifieds(at("/good/58")));
    EXPECT_TRUE(runRailway(at("/good/hcp").toUtf8()));
    // One listing from each site.
    EXPECT_EQ(store->size(), 2u);
}

TEST_F(ListingWorkers, a_site_that_does_not_answer_fails_both_workers)
{
    QString closed;
    {
        // Destroyed at the end of the block, so its address is closed when the workers try it.
        fixture::FixtureServer gone;
        closed = gone.base() + u"/nothing"_s;
    }
    EXPECT_FALSE(runClassifieds(closed));
    EXPECT_FALSE(runRailway(closed.toUtf8()));
}

TEST_F(ListingWorkers, an_unreadable_release_time_skips_that_listing_and_the_run_finishes)
{
    std::vector<FixtureListing> listings
        = { classifiedsListing(1), classifiedsListing(2), classifiedsListing(3) };
    // "08-32 10:00" cannot be read as a release time.
    listings[1].releaseTime = u"08-32 10:00"_s;
    server.add("/bad/release",
        fixture::page(fixture::classifiedsBody(fixture::classifiedsPage(listings))));
    EXPECT_TRUE(runClassifieds(at("/bad/release")));
    // Only listing 2 is skipped. Listings 1 and 3 are accepted and the run still ends done.
    EXPECT_EQ(store->size(), 2u);
}

// ---- two workers at the same time ----------------------------------------------------------

// Listings whose addresses the two sites share: listing i of either site has the address
// <railway listing address>zr/i.html (the classifieds site linking it whole, in mixed
// letter case for every third).
std::vector<FixtureListing> sharedListings(const Sites &sites, int from, int to, bool classifieds)
{
    std::vector<FixtureListing> listings;
    for (int i = from; i < to; ++i) {
        FixtureListing l = classifieds ? classifiedsListing(i) : railwayListing(i);
        // Every third index uses upper case. For example, i = 3 gives "ZR/3.html" and i = 4 gives
        // "zr/4.html".
        const QString path = (i % 3 == 0 ? u"ZR/"_s : u"zr/"_s) + QString::number(i) + u".html"_s;
        // The classifieds site links the full railway address, and the railway site links the path
        // relative to its listing base. The counts below hold only if the store treats both letter
        // cases and both forms as one address.
        l.link = classifieds ? sites.railwayListing + path : path;
        listings.push_back(l);
    }
    return listings;
}

// Case-folded addresses and ids must all differ. The ids must be exactly 0 to expected−1, and
// nextListingId must equal expected, so no id was handed out without a record.
void expectOneRecordPerAddress(const ListingStore &store, int expected)
{
    const auto records = store.snapshot();
    ASSERT_EQ(records.size(), std::size_t(expected));
    QSet<QString> urls;
    QSet<QString> ids;
    for (const TransferListing &r : records) {
        urls.insert(r.url.toCaseFolded());
        ids.insert(r.id);
    }
    EXPECT_EQ(urls.size(), expected) << "a duplicate address";
    EXPECT_EQ(ids.size(), expected) << "a duplicate id";
    for (int i = 0; i < expected; ++i)
        EXPECT_TRUE(ids.contains(QString::number(i))) << "id " << i << " missing";
    EXPECT_EQ(store.nextListingId(), expected);
}

TEST_F(ListingWorkers, two_workers_accepting_at_once_lose_nothing_and_repeat_nothing)
{
    // Classifieds listings 0..399, railway listings 200..599: 600 addresses in all.
    server.add("/both/58",
        fixture::page(fixture::classifiedsBody(
            fixture::classifiedsPage(sharedListings(sites, 0, 400, true)))));
    server.add("/both/hcp",
        fixture::page(
            fixture::railwayBody(fixture::railwayPage(sharedListings(sites, 200, 600, false))),
            fixture::htmlGbk));
    // Three rounds, each with a fresh store, give an overlap between the workers more chances to
    // show.
    for (int round = 0; round < 3; ++round) {
        store = std::make_shared<ListingStore>();
        // Both workers start before either result is awaited, so they accept into the store at the
        // same time.
        QFuture<ListingFetchResult> classifieds
            = startClassifiedsFetch(at("/both/58"), store, clock, context());
        QFuture<ListingFetchResult> railway
            = startRailwayFetch(at("/both/hcp").toUtf8(), store, clock, context());
        EXPECT_TRUE(endedDone(classifieds.result()));
        EXPECT_TRUE(endedDone(railway.result()));
        expectOneRecordPerAddress(*store, 600);
    }
}

TEST(ConcurrentAcceptance, two_readers_of_overlapping_pages_share_one_store)
{
    // The base address only builds listing addresses. No server is contacted, and the pages are
    // read directly.
    const Sites sites = fixture::fixtureSites(u"http://fx"_s);
    // Listings 0 to 1499 and 500 to 1999: 2000 addresses, 1000 of them on both pages.
    const QString classifieds = fixture::classifiedsPage(sharedListings(sites, 0, 1500, true));
    const QString railway = fixture::railwayPage(sharedListings(sites, 500, 2000, false));
    for (int round = 0; round < 5; ++round) {
        ListingStore store;
        // The latch releases both threads together, so their reading overlaps as much as possible.
        std::latch start(2);
        int addedClassifieds = 0;
        int addedRailway = 0;
        std::thread a([&] {
            start.arrive_and_wait();
            addedClassifieds = readClassifiedsPage(classifieds, store, testNow());
        });
        std::thread b([&] {
            start.arrive_and_wait();
            addedRailway = readRailwayPage(railway, store, testNow(), sites);
        });
        a.join();
        b.join();
        // Each shared address counts for exactly one reader, so the two counts sum to 2000.
        EXPECT_EQ(addedClassifieds + addedRailway, 2000);
        expectOneRecordPerAddress(store, 2000);
    }
}

} // namespace
