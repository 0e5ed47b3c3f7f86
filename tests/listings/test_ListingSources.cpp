// The two listing sources without a fetch: their addresses, the cutting of a page into
// items, the field extractors and the acceptance of listings into the store.

#include "common/Gbk.h"
#include "common/Sites.h"
#include "listings/ClassifiedsListingSource.h"
#include "listings/ListingSource.h"
#include "listings/ListingStore.h"
#include "listings/RailwayListingSource.h"
#include "listings/TransferListing.h"
#include "tests/listings/ListingTestSupport.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"

#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;
using fixture::FixtureListing;

namespace {

const Sites sites = fixture::fixtureSites(u"http://fx"_s);

// Flattens a listing into one list, so a single EXPECT_EQ checks every field in this order and a
// mismatch prints all of them. The alerted flag is spelled out as words so that it reads in a
// failure message.
QStringList fields(const TransferListing &r)
{
    return { r.id, r.train, r.startStation, r.arriveStation, r.seatType, r.ticketCount, r.startDate,
        r.releaseTime, r.tradeAddress, r.url, r.infoSource, r.newMark,
        r.alerted ? u"alerted"_s : u"not alerted"_s };
}

// ---- addresses --------------------------------------------------------------------------

struct UrlCase
{
    // Becomes the test name through the instantiation's name lambda, so it must be unique within
    // its table and use only letters, digits and underscores.
    const char *name;
    // An empty QString stands for an input left blank. Which inputs are filled decides between a
    // search address and the portal.
    QString from, to, train, date;
    QString expected;
};

// gtest calls this overload to print a failing parameter, so only the case name is printed instead
// of raw QString bytes.
void PrintTo(const UrlCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClassifiedsUrl : public ::testing::TestWithParam<UrlCase>
{
protected:
    ListingPinyin pinyin;
};

TEST_P(ClassifiedsUrl, is_built_from_the_inputs)
{
    const UrlCase &c = GetParam();
    // The base address comes from the sites table, never from the inputs.
    EXPECT_EQ(classifiedsSearchUrl(c.from, c.to, c.train, c.date, sites), c.expected);
}

// Worked examples. The date 2011-8-9 is zero-padded to 20110809 and gets 00 appended, giving
// StartTime=2011080900. A train replaces the station pair but keeps its own letter case. A typed
// train becomes a single path segment, with '/', '.', '?', '#' and space percent-encoded, so ".."
// cannot climb the path. The unreadable date 8&x=1 is encoded to 8%26x%3D1 and then gets 00
// appended, giving ...%3D100. Fewer than two stations and no train gives the portal.
INSTANTIATE_TEST_SUITE_P(Table, ClassifiedsUrl,
    ::testing::Values(UrlCase { "stations_as_pinyin", u"北京"_s, u"上海"_s, {}, {},
                          u"http://fx/58/huochepiao/beijing-shanghai"_s },
        UrlCase { "date_suffix", u"北京"_s, u"上海"_s, {}, u"2011-08-19"_s,
            u"http://fx/58/huochepiao/beijing-shanghai/?StartTime=2011081900"_s },
        UrlCase { "short_date_padded", u"北京"_s, u"上海"_s, {}, u"2011-8-9"_s,
            u"http://fx/58/huochepiao/beijing-shanghai/?StartTime=2011080900"_s },
        UrlCase { "polyphone_names", u"长春"_s, u"重庆"_s, {}, {},
            u"http://fx/58/huochepiao/changchun-chongqing"_s },
        UrlCase { "train_wins_over_stations", u"北京"_s, u"上海"_s, u"K123"_s, u"2011-08-19"_s,
            u"http://fx/58/huochepiao/K123/?StartTime=2011081900"_s },
        UrlCase { "train_alone_keeps_its_case", {}, {}, u"k123"_s, {},
            u"http://fx/58/huochepiao/k123"_s },
        UrlCase { "typed_train_is_one_segment", {}, {}, u"K1/../x?y#z w"_s, {},
            u"http://fx/58/huochepiao/K1%2F%2E%2E%2Fx%3Fy%23z%20w"_s },
        UrlCase { "unreadable_date_cannot_add_query_keys", u"北京"_s, u"上海"_s, {}, u"8&x=1"_s,
            u"http://fx/58/huochepiao/beijing-shanghai/?StartTime=8%26x%3D100"_s },
        UrlCase { "one_station_gives_the_portal", u"北京"_s, {}, {}, u"2011-08-19"_s,
            u"http://fx/portal/"_s },
        UrlCase { "nothing_gives_the_portal", {}, {}, {}, {}, u"http://fx/portal/"_s }),
    [](const auto &info) { return std::string(info.param.name); });

struct RailwayUrlCase
{
    const char *name;
    QString from, to, train, date;
    // A byte array, because the station names go into the query as GBK bytes rather than UTF-16.
    QByteArray expected;
};

void PrintTo(const RailwayUrlCase &c, std::ostream *os)
{
    *os << c.name;
}

class RailwayUrl : public ::testing::TestWithParam<RailwayUrlCase>
{
};

TEST_P(RailwayUrl, is_built_from_the_stations)
{
    const RailwayUrlCase &c = GetParam();
    EXPECT_EQ(railwaySearchUrl(c.from, c.to, c.train, c.date, sites), c.expected);
}

// The railway address ignores both the train and the date, and needs both stations; a train alone
// still gives the portal. Reserved characters are percent-encoded after GBK encoding. A typed %
// becomes %25, so the typed text %26 reaches the query as %2526 instead of an ampersand.
INSTANTIATE_TEST_SUITE_P(Table, RailwayUrl,
    ::testing::Values(
        RailwayUrlCase { "stations_in_gbk", u"北京"_s, u"上海"_s, {}, {},
            "http://fx/hcp/search.asp?chufa=" + toGbk(u"北京") + "&daoda=" + toGbk(u"上海") },
        RailwayUrlCase { "train_and_date_change_nothing", u"北京"_s, u"上海"_s, u"K21"_s,
            u"2011-08-19"_s,
            "http://fx/hcp/search.asp?chufa=" + toGbk(u"北京") + "&daoda=" + toGbk(u"上海") },
        RailwayUrlCase { "typed_text_cannot_add_query_keys", u"北京&x=1"_s, u"上海#?+"_s, {}, {},
            "http://fx/hcp/search.asp?chufa=" + toGbk(u"北京") + "%26x%3D1&daoda=" + toGbk(u"上海")
                + "%23%3F%2B" },
        RailwayUrlCase { "typed_percent_stays_a_percent", u"北京%26x"_s, u"100%"_s, {}, {},
            "http://fx/hcp/search.asp?chufa=" + toGbk(u"北京") + "%2526x&daoda=100%25" },
        RailwayUrlCase {
            "train_alone_gives_the_portal", {}, {}, u"K21"_s, {}, "http://fx/portal/" },
        RailwayUrlCase {
            "one_station_gives_the_portal", {}, u"上海"_s, {}, {}, "http://fx/portal/" }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- cutting --------------------------------------------------------------------------

TEST(CutItems, each_item_runs_from_past_its_marker_to_the_next_marker)
{
    // The text before the first marker is dropped, and the '!' after each marker is not part of
    // the item. The last item runs to the page end.
    const QString page = u"head<m>!one<m>!two two"_s;
    const auto items = cutItems(page, u"<m>");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].toString(), u"one"_s);
    EXPECT_EQ(items[1].toString(), u"two two"_s);
}

TEST(CutItems, adjacent_markers_and_a_marker_at_the_end_give_empty_items)
{
    // Three markers give three items: one empty item between the adjacent markers, and one empty
    // item after the trailing marker.
    const QString page = u"<m><m>!x<m>"_s;
    const auto items = cutItems(page, u"<m>");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].isEmpty());
    EXPECT_EQ(items[1].toString(), u"x"_s);
    EXPECT_TRUE(items[2].isEmpty());
}

TEST(CutItems, a_page_without_the_marker_has_no_item)
{
    // Holds both for a page without the marker and for an empty page.
    EXPECT_TRUE(cutItems(u"<html>nothing</html>", u"<m>").empty());
    EXPECT_TRUE(cutItems(u"", u"<m>").empty());
}

// ---- the classifieds page ---------------------------------------------------------------

TEST(ClassifiedsPage, every_field_is_read_from_its_own_item)
{
    // Every field of the second listing differs from the first, so a reader that takes any field
    // from the wrong item fails the comparison.
    FixtureListing second = classifiedsListing(2);
    second.train = u"T109"_s;
    second.startStation = u"张家口"_s; // holds the character that ends the ticket count
    second.seatType = u"软卧"_s;
    second.ticketCount = u"3"_s;
    // A month-and-day date takes its year from testNow(), giving 2011-08-20.
    second.startDate = u"8月20日"_s;
    second.releaseTime = u"08-19 10:30"_s;
    const QString page = fixture::classifiedsPage({ classifiedsListing(1), second });

    ListingStore store;
    // The return value is the number of listings added. Ids are handed out from "0" in page order.
    EXPECT_EQ(readClassifiedsPage(page, store, testNow()), 2);
    const auto records = store.snapshot();
    ASSERT_EQ(records.size(), 2u);
    // The trade address is "--" for these listings. The new mark and "not alerted" are the state
    // of a freshly added listing.
    EXPECT_EQ(fields(records[0]),
        (QStringList { u"0"_s, u"K21"_s, u"北京"_s, u"上海"_s, u"硬卧"_s, u"2"_s, u"2011-08-25"_s,
            u"2011-08-19 10:25:00"_s, u"--"_s, u"http://bj.58.example/huochepiao/1x.shtml"_s,
            u"58同城"_s, u"新"_s, u"not alerted"_s }));
    EXPECT_EQ(fields(records[1]),
        (QStringList { u"1"_s, u"T109"_s, u"张家口"_s, u"上海"_s, u"软卧"_s, u"3"_s,
            u"2011-08-20"_s, u"2011-08-19 10:30:00"_s, u"--"_s,
            u"http://bj.58.example/huochepiao/2x.shtml"_s, u"58同城"_s, u"新"_s,
            u"not alerted"_s }));
}

TEST(ClassifiedsPage, a_listing_without_cells_takes_nothing_from_the_next)
{
    // The first listing lacks its cells; they must not be borrowed from the second.
    FixtureListing second = classifiedsListing(2);
    second.seatType = u"软卧"_s;
    second.releaseTime = u"刚刚"_s;
    QString page = fixture::classifiedsPage({ classifiedsListing(1), second });
    // The cut runs from the first listing's first cell up to its own </tr>, so that item keeps its
    // row end but loses every cell.
    const qsizetype firstCells = page.indexOf(u"<td class=\"tc\">");
    const qsizetype endOfFirst = page.indexOf(u"</tr>", firstCells);
    page.remove(firstCells, endOfFirst - firstCells);

    ListingStore store;
    // A listing that lacks its cells is still accepted. Its missing fields stay empty rather than
    // being taken from the item that follows.
    EXPECT_EQ(readClassifiedsPage(page, store, testNow()), 2);
    const auto records = store.snapshot();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FALSE(records[0].seatType.contains(u"软卧"_s));
    EXPECT_EQ(records[0].releaseTime, QString());
    EXPECT_EQ(records[1].seatType, u"软卧"_s);
    // The second item is still read in full; "刚刚" resolves to testNow(), which is 10:30.
    EXPECT_EQ(records[1].releaseTime, u"2011-08-19 10:30:00"_s);
}

struct ReleaseCase
{
    const char *name;
    QString printed;
    QString expected;
};

void PrintTo(const ReleaseCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClassifiedsReleaseTime : public ::testing::TestWithParam<ReleaseCase>
{
};

// The page holds a single listing and is cut with the reader's own marker, so the extractor runs
// on exactly the item that readClassifiedsPage would give it.
TEST_P(ClassifiedsReleaseTime, is_turned_into_a_moment)
{
    FixtureListing l = classifiedsListing(1);
    l.releaseTime = GetParam().printed;
    const QString page = fixture::classifiedsPage({ l });
    const auto items = cutItems(page, classifiedsItemMarker);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(classifiedsReleaseTime(items[0], testNow()), GetParam().expected);
}

// Relative times are counted back from testNow(), which is 2011-08-19 10:30: five minutes back
// gives 10:25:00, two hours back gives 08:30:00. The yesterday case gives a date without a time. A
// month-day with a time takes its year from testNow(). Unrecognised text is returned unchanged,
// and an empty cell stays empty.
INSTANTIATE_TEST_SUITE_P(Table, ClassifiedsReleaseTime,
    ::testing::Values(ReleaseCase { "minutes_ago", u"5分钟前"_s, u"2011-08-19 10:25:00"_s },
        ReleaseCase { "hours_ago", u"2小时前"_s, u"2011-08-19 08:30:00"_s },
        ReleaseCase { "just_now", u"刚刚"_s, u"2011-08-19 10:30:00"_s },
        ReleaseCase { "yesterday", u"昨天"_s, u"2011-08-18"_s },
        ReleaseCase { "month_day_and_time", u"08-19 10:30"_s, u"2011-08-19 10:30:00"_s },
        ReleaseCase { "other_text_as_it_is", u"3天前"_s, u"3天前"_s },
        ReleaseCase { "empty_cell", {}, {} }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ClassifiedsPage, an_impossible_travel_date_skips_only_that_listing)
{
    std::vector<FixtureListing> listings;
    for (int i = 1; i <= 5; ++i)
        listings.push_back(classifiedsListing(i));
    // The third listing gets day 32 of month 8.
    listings[2].startDate = u"8月32日"_s;

    ListingStore store;
    // Four of the five are added; the bad date costs only its own listing.
    EXPECT_EQ(readClassifiedsPage(fixture::classifiedsPage(listings), store, testNow()), 4);
    EXPECT_EQ(store.size(), 4u);
    // The skipped listing's address is not recorded as seen.
    EXPECT_FALSE(store.seenUrls().contains(listings[2].link));
}

// ---- the railway-ticket page ----------------------------------------------------------

TEST(RailwayPage, every_field_is_read_from_its_own_item)
{
    FixtureListing second = railwayListing(2);
    second.train = u"K21"_s;
    second.startStation = u"长春"_s;
    second.arriveStation = u"重庆"_s;
    second.seatType = u"硬座"_s;
    second.ticketCount = u"2"_s;
    // The unpadded date is padded to 2011-09-01.
    second.startDate = u"2011-9-1"_s;
    // An empty release cell gives an empty QString in the record; it does not cause the listing to
    // be skipped.
    second.releaseTime.clear();
    const QString page = fixture::railwayPage({ railwayListing(1), second });

    ListingStore store;
    EXPECT_EQ(readRailwayPage(page, store, testNow(), sites), 2);
    const auto records = store.snapshot();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(fields(records[0]),
        (QStringList { u"0"_s, u"T109"_s, u"北京"_s, u"上海"_s, u"软卧"_s, u"1"_s, u"2011-08-25"_s,
            u"2011-08-19 09:12:00"_s, u"--"_s, u"http://fx/hcp/zr/1.html"_s, u"火车票网"_s, u"新"_s,
            u"not alerted"_s }));
    // Each record's url is the site base joined with the item's relative link zr/N.html.
    EXPECT_EQ(fields(records[1]),
        (QStringList { u"1"_s, u"K21"_s, u"长春"_s, u"重庆"_s, u"硬座"_s, u"2"_s, u"2011-09-01"_s,
            QString(), u"--"_s, u"http://fx/hcp/zr/2.html"_s, u"火车票网"_s, u"新"_s,
            u"not alerted"_s }));
}

TEST(RailwayPage, every_listing_takes_the_link_of_its_own_item)
{
    const QString page
        = fixture::railwayPage({ railwayListing(7), railwayListing(8), railwayListing(9) });
    ListingStore store;
    EXPECT_EQ(readRailwayPage(page, store, testNow(), sites), 3);
    // Addresses are recorded in the order they were accepted.
    EXPECT_EQ(store.seenUrls(),
        (QStringList { u"http://fx/hcp/zr/7.html"_s, u"http://fx/hcp/zr/8.html"_s,
            u"http://fx/hcp/zr/9.html"_s }));
}

TEST(RailwayPage, a_listing_without_its_own_link_is_skipped)
{
    const QString anchor2 = u"<a href=\"zr/2.html\" target=\"_blank\">"_s;
    // There are two ways to lack a link: an anchor with no href, and an href that is empty.
    for (const QString &without : { u"<a>"_s, u"<a href=\"\" target=\"_blank\">"_s }) {
        QString page
            = fixture::railwayPage({ railwayListing(1), railwayListing(2), railwayListing(3) });
        // Guards against a change in the page markup. Without this check the replace would do
        // nothing and the test would pass without testing anything.
        ASSERT_TRUE(page.contains(anchor2));
        page.replace(anchor2, without);

        ListingStore store;
        // The second listing is skipped rather than taking the third listing's link.
        EXPECT_EQ(readRailwayPage(page, store, testNow(), sites), 2) << without.toStdString();
        const QStringList own { u"http://fx/hcp/zr/1.html"_s, u"http://fx/hcp/zr/3.html"_s };
        EXPECT_EQ(store.seenUrls(), own) << without.toStdString();
        // Reading the same page again adds nothing. Listings 1 and 3 are already seen, and listing
        // 2 is skipped again.
        EXPECT_EQ(readRailwayPage(page, store, testNow(), sites), 0);
        EXPECT_EQ(store.seenUrls(), own);
    }
}

// ---- acceptance, the same rule for both sources -----------------------------------------

struct Source
{
    // Bundles one site's listing builder, page builder and reader, so one table of acceptance
    // cases runs against both sites.
    const char *name;
    std::function<FixtureListing(int)> listing;
    std::function<QString(const std::vector<FixtureListing> &)> page;
    // The reader with testNow() and, for the railway, the sites table already bound in.
    std::function<int(QStringView, ListingStore &)> read;
    // Travel dates written in the site's own format: testNow()'s date, the day before it, and an
    // impossible day.
    QString today, yesterday, impossible;
    QString impossibleReleaseTime;
};

// The parameters are pointers, so this overload takes a pointer and prints only the name.
void PrintTo(const Source *source, std::ostream *os)
{
    *os << source->name;
}

// The classifieds site writes travel dates as a month and a day; its today value is testNow()'s
// date of 08-19.
const Source classifiedsSource { "classifieds", classifiedsListing, fixture::classifiedsPage,
    [](QStringView page, ListingStore &store) {
        return readClassifiedsPage(page, store, testNow());
    },
    u"8月19日"_s, u"8月18日"_s, u"8月32日"_s, u"08-32 10:00"_s };
// The railway site writes full ISO dates.
const Source railwaySource { "railway", railwayListing, fixture::railwayPage,
    [](QStringView page, ListingStore &store) {
        return readRailwayPage(page, store, testNow(), sites);
    },
    u"2011-08-19"_s, u"2011-08-18"_s, u"2011-08-32"_s, u"2011-08-32 10:00"_s };

struct AcceptanceCase
{
    const char *name;
    // Turns the second listing into the case; the first was accepted before.
    std::function<void(FixtureListing &second, const FixtureListing &first, const Source &)> change;
    // Whether reading the second listing should add it.
    bool added;
};

void PrintTo(const AcceptanceCase *c, std::ostream *os)
{
    *os << c->name;
}

const AcceptanceCase acceptanceCases[] = {
    { "a_new_listing_dated_today_is_added",
        [](FixtureListing &l, const FixtureListing &, const Source &s) { l.startDate = s.today; },
        true },
    { "a_known_address_is_not_added_again",
        [](FixtureListing &l, const FixtureListing &first, const Source &) { l.link = first.link; },
        false },
    { "an_address_differing_only_in_letter_case_is_known",
        [](FixtureListing &l, const FixtureListing &first, const Source &) {
            // The second listing takes the first's link with one path part in a different letter
            // case. For each source only one of the two replacements matches its link form; the
            // other leaves the link as it is.
            l.link = first.link;
            l.link.replace(u"huochepiao"_s, u"HuoChePiao"_s);
            l.link.replace(u"zr/"_s, u"ZR/"_s);
        },
        false },
    { "a_listing_dated_yesterday_is_skipped",
        [](FixtureListing &l, const FixtureListing &, const Source &s) {
            // Travel dated today is accepted, as the first case shows, but yesterday is not, so
            // the cut-off falls at testNow()'s date.
            l.startDate = s.yesterday;
        },
        false },
    { "a_listing_without_a_train_is_skipped",
        [](FixtureListing &l, const FixtureListing &, const Source &) { l.train.clear(); }, false },
    { "an_impossible_travel_date_is_skipped",
        [](FixtureListing &l, const FixtureListing &, const Source &s) {
            l.startDate = s.impossible;
        },
        false },
    { "a_listing_without_a_link_of_its_own_is_skipped",
        [](FixtureListing &l, const FixtureListing &, const Source &) { l.link.clear(); }, false },
    { "a_listing_without_a_travel_date_is_skipped",
        [](FixtureListing &l, const FixtureListing &, const Source &) { l.startDate.clear(); },
        false },
};

class Acceptance
    : public ::testing::TestWithParam<std::tuple<const Source *, const AcceptanceCase *>>
{
};

// The first listing is always accepted into the store before the changed second listing is read.
TEST_P(Acceptance, follows_the_one_rule)
{
    const auto [source, c] = GetParam();
    const FixtureListing first = source->listing(1);
    FixtureListing second = source->listing(2);
    c->change(second, first, *source);

    ListingStore store;
    ASSERT_EQ(source->read(source->page({ first }), store), 1);
    EXPECT_EQ(source->read(source->page({ second }), store), c->added ? 1 : 0);
    EXPECT_EQ(store.size(), c->added ? 2u : 1u);
    // A listing that is not added leaves no trace.
    EXPECT_EQ(store.seenUrls().size(), c->added ? 2 : 1);
    // A skipped listing does not use up a number.
    EXPECT_EQ(store.nextListingId(), c->added ? 2 : 1);
}

// Combine crosses 2 sources with 8 cases, giving 16 tests. The immediately invoked lambda collects
// pointers into the case array, because ValuesIn needs a container. Test names join the source
// name and the case name with '_'.
INSTANTIATE_TEST_SUITE_P(Table, Acceptance,
    ::testing::Combine(
        ::testing::Values(&classifiedsSource, &railwaySource), ::testing::ValuesIn([] {
            std::vector<const AcceptanceCase *> cases;
            for (const AcceptanceCase &c : acceptanceCases)
                cases.push_back(&c);
            return cases;
        }())),
    [](const auto &info) {
        return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param)->name;
    });

class BothSources : public ::testing::TestWithParam<const Source *>
{
};

TEST_P(BothSources, a_page_without_items_adds_nothing)
{
    ListingStore store;
    // None of these adds anything: an empty page, a page without the item marker, and a page built
    // from no listings.
    EXPECT_EQ(GetParam()->read(u"", store), 0);
    EXPECT_EQ(GetParam()->read(u"<html><body>百度</body></html>", store), 0);
    EXPECT_EQ(GetParam()->read(GetParam()->page({}), store), 0);
    EXPECT_EQ(store.size(), 0u);
}

TEST_P(BothSources, an_unreadable_release_time_skips_only_that_listing)
{
    const Source &source = *GetParam();
    std::vector<FixtureListing> listings
        = { source.listing(1), source.listing(2), source.listing(3) };
    // The second listing gets day 32 of month 8 as its release time.
    listings[1].releaseTime = source.impossibleReleaseTime;
    const QString page = source.page(listings);

    ListingStore store;
    EXPECT_EQ(source.read(page, store), 2);
    const auto records = store.snapshot();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, u"0"_s);
    // The third listing takes id "1" because the skipped listing took no number.
    EXPECT_EQ(records[1].id, u"1"_s);
    // endsWith is used because the stored url may carry the site base in front of the link.
    EXPECT_TRUE(records[1].url.endsWith(listings[2].link)) << records[1].url.toStdString();
    EXPECT_EQ(store.seenUrls(), (QStringList { records[0].url, records[1].url }));
    // Its address is not recorded: every later cycle looks at it afresh, and passes it again.
    EXPECT_EQ(source.read(page, store), 0);
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.seenUrls().size(), 2);
}

TEST_P(BothSources, removed_listings_never_free_their_ids)
{
    std::vector<FixtureListing> listings;
    for (int i = 1; i <= 5; ++i)
        listings.push_back(GetParam()->listing(i));
    ListingStore store;
    ASSERT_EQ(GetParam()->read(GetParam()->page(listings), store), 5);
    // The listings with ids "1" and "3" are marked, so removeViewed removes exactly those two.
    store.markViewed(u"1"_s);
    store.markViewed(u"3"_s);
    ASSERT_EQ(store.removeViewed(), 2u);

    ASSERT_EQ(GetParam()->read(GetParam()->page({ GetParam()->listing(6) }), store), 1);
    // The sixth listing gets "5", after 0 to 4, even though two of those have been removed.
    EXPECT_EQ(store.snapshot().back().id, u"5"_s);
}

TEST_P(BothSources, a_page_of_ten_mebibytes_is_read_whole)
{
    const Source &source = *GetParam();
    // Counts the characters that one listing adds, as a page of one listing minus a page with no
    // listings.
    const qsizetype itemChars = source.page({ source.listing(0) }).size() - source.page({}).size();
    // Takes enough listings to pass 10 MiB of UTF-16. For example, with itemChars of 500: 10485760
    // / 2 / 500 = 10485, plus 1 gives 10486 listings.
    const int count = int(10 * 1024 * 1024 / sizeof(QChar) / itemChars) + 1;
    std::vector<FixtureListing> listings;
    for (int i = 0; i < count; ++i)
        listings.push_back(source.listing(i));
    const QString page = source.page(listings);
    ASSERT_GE(page.size() * qsizetype(sizeof(QChar)), 10 * 1024 * 1024);

    ListingStore store;
    // Every listing on the page is counted, so no size limit cuts the page short.
    EXPECT_EQ(source.read(page, store), count);
}

INSTANTIATE_TEST_SUITE_P(Table, BothSources, ::testing::Values(&classifiedsSource, &railwaySource),
    [](const auto &info) { return std::string(info.param->name); });

} // namespace
