// The listing store: which listings it accepts, how it numbers them, and that writers on
// several threads neither lose nor duplicate a listing.

#include "listings/ListingStore.h"
#include "listings/TransferListing.h"
#include "tests/support/Printers.h"

#include <QSet>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Fills only the url, the train and the new mark; every other field keeps its default.
TransferListing listingAt(const QString &url, const QString &train = u"K1"_s)
{
    TransferListing listing;
    listing.url = url;
    listing.train = train;
    listing.newMark = u"新"_s;
    return listing;
}

// The build callback always returns a listing, so the outcome depends only on the address and on
// what the store already holds.
ListingStore::Outcome acceptListing(
    ListingStore &store, const QString &url, const QString &train = u"K1"_s)
{
    return store.accept(
        url, [&]() -> std::optional<TransferListing> { return listingAt(url, train); });
}

QStringList idsOf(const std::vector<TransferListing> &listings)
{
    QStringList ids;
    for (const TransferListing &listing : listings)
        ids.append(listing.id);
    return ids;
}

// The three ways the build callback can behave: return a listing, return nothing, or throw.
enum class Build { Record, Nothing, Throws };

struct Step
{
    QString url;
    Build build;
    // The outcome expected; unused when the build throws.
    ListingStore::Outcome outcome;
};

// ids and urls come from snapshot() in store order, seen from seenUrls(), and nextId is the number
// the next added listing would get.
struct AcceptCase
{
    const char *name;
    std::vector<Step> steps;
    QStringList ids, urls, seen;
    qint32 nextId;
};

using O = ListingStore::Outcome;

TEST(ListingStore, accepts_each_address_once_and_numbers_only_what_it_adds)
{
    // Worked example from the case of increasing numbers. a/1 is added as 0, a/2 is skipped and
    // takes no number, a/3 becomes 1 and b/1 becomes 2, so the next id is 3. Addresses are
    // compared without regard to letter case, and the first spelling accepted is the one kept.
    const std::vector<AcceptCase> cases = {
        { "a new address is added with the first number",
            { { u"http://a/1.html"_s, Build::Record, O::Added } }, { u"0"_s },
            { u"http://a/1.html"_s }, { u"http://a/1.html"_s }, 1 },
        { "the same address again is seen and not added",
            { { u"http://a/1.html"_s, Build::Record, O::Added },
                { u"http://a/1.html"_s, Build::Record, O::Seen } },
            { u"0"_s }, { u"http://a/1.html"_s }, { u"http://a/1.html"_s }, 1 },
        { "an address differing only in letter case is seen",
            { { u"http://A/Info/X1.html"_s, Build::Record, O::Added },
                { u"HTTP://a/info/x1.HTML"_s, Build::Record, O::Seen } },
            { u"0"_s }, { u"http://A/Info/X1.html"_s }, { u"http://A/Info/X1.html"_s }, 1 },
        { "a build giving nothing leaves no trace",
            { { u"http://a/1.html"_s, Build::Nothing, O::Skipped },
                { u"http://a/1.html"_s, Build::Record, O::Added } },
            { u"0"_s }, { u"http://a/1.html"_s }, { u"http://a/1.html"_s }, 1 },
        { "a throwing build records nothing",
            { { u"http://a/1.html"_s, Build::Throws, O::Skipped },
                { u"http://a/1.html"_s, Build::Record, O::Added } },
            { u"0"_s }, { u"http://a/1.html"_s }, { u"http://a/1.html"_s }, 1 },
        { "different addresses take increasing numbers",
            { { u"http://a/1.html"_s, Build::Record, O::Added },
                { u"http://a/2.html"_s, Build::Nothing, O::Skipped },
                { u"http://a/3.html"_s, Build::Record, O::Added },
                { u"http://b/1.html"_s, Build::Record, O::Added } },
            { u"0"_s, u"1"_s, u"2"_s },
            { u"http://a/1.html"_s, u"http://a/3.html"_s, u"http://b/1.html"_s },
            { u"http://a/1.html"_s, u"http://a/3.html"_s, u"http://b/1.html"_s }, 3 },
        { "the empty address is an address like any other",
            { { u""_s, Build::Record, O::Added }, { u""_s, Build::Record, O::Seen } }, { u"0"_s },
            { u""_s }, { u""_s }, 1 },
    };
    // Each case starts from a fresh store, so no case depends on an earlier one.
    for (const AcceptCase &c : cases) {
        SCOPED_TRACE(c.name);
        ListingStore store;
        for (const Step &step : c.steps) {
            const auto build = [&]() -> std::optional<TransferListing> {
                if (step.build == Build::Throws)
                    throw std::runtime_error("page changed");
                if (step.build == Build::Nothing)
                    return std::nullopt;
                return listingAt(step.url);
            };
            // The exception passes out of accept to the caller. The next step then shows that
            // nothing was recorded for that address.
            if (step.build == Build::Throws)
                EXPECT_THROW(store.accept(step.url, build), std::runtime_error);
            else
                EXPECT_EQ(store.accept(step.url, build), step.outcome) << step.url.toStdString();
        }
        const std::vector<TransferListing> listings = store.snapshot();
        EXPECT_EQ(idsOf(listings), c.ids);
        QStringList urls;
        for (const TransferListing &listing : listings)
            urls.append(listing.url);
        EXPECT_EQ(urls, c.urls);
        EXPECT_EQ(store.seenUrls(), c.seen);
        EXPECT_EQ(store.nextListingId(), c.nextId);
        EXPECT_EQ(store.size(), listings.size());
    }
}

TEST(ListingStore, numbers_are_never_reused_after_removals_or_a_new_collection)
{
    ListingStore store;
    for (const QString &url : { u"http://a/0"_s, u"http://a/1"_s, u"http://a/2"_s })
        ASSERT_EQ(acceptListing(store, url), O::Added);

    // markViewed returns the address of the listing with that id; an unknown id gives nullopt.
    EXPECT_EQ(store.markViewed(u"1"_s), u"http://a/1"_s);
    EXPECT_EQ(store.markViewed(u"9"_s), std::nullopt);
    EXPECT_EQ(store.removeViewed(), 1u);
    EXPECT_EQ(idsOf(store.snapshot()), (QStringList { u"0"_s, u"2"_s }));
    EXPECT_EQ(acceptListing(store, u"http://a/1"_s), O::Seen) << "a removed address stays seen";
    // The new address gets 3, not the freed 1.
    ASSERT_EQ(acceptListing(store, u"http://a/3"_s), O::Added);
    EXPECT_EQ(idsOf(store.snapshot()), (QStringList { u"0"_s, u"2"_s, u"3"_s }));

    // removeAll empties the listings but keeps the seen addresses, so the uppercase A/3 below is
    // still matched without regard to case.
    EXPECT_EQ(store.removeAll(), 3u);
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(acceptListing(store, u"HTTP://A/3"_s), O::Seen);
    ASSERT_EQ(acceptListing(store, u"http://a/4"_s), O::Added);
    EXPECT_EQ(idsOf(store.snapshot()), (QStringList { u"4"_s }));

    // discardAll also forgets the seen addresses, yet numbering carries on: the next listing gets
    // 5 and the next id is 6.
    store.discardAll();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_TRUE(store.seenUrls().isEmpty());
    ASSERT_EQ(acceptListing(store, u"http://a/0"_s), O::Added) << "a new collection forgets";
    EXPECT_EQ(idsOf(store.snapshot()), (QStringList { u"5"_s }));
    EXPECT_EQ(store.nextListingId(), 6);
}

TEST(ListingStore, marks_a_shown_listing_alerted_once)
{
    ListingStore store;
    acceptListing(store, u"http://a/0"_s, u"G1"_s);
    acceptListing(store, u"http://a/1"_s, u"K2"_s);
    const auto onlyG1 = [](const TransferListing &l) { return l.train == u"G1"_s; };
    const auto all = [](const TransferListing &) { return true; };

    bool anyNew = false;
    // takeForDisplay returns the listings that pass the filter and marks them alerted. It sets
    // anyNew when any of them had not been alerted before.
    std::vector<TransferListing> shown = store.takeForDisplay(onlyG1, anyNew);
    EXPECT_TRUE(anyNew);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].alerted) << "the copy shows the mark just set";

    shown = store.takeForDisplay(onlyG1, anyNew);
    EXPECT_FALSE(anyNew) << "the same listing alerts only once";

    // K2 was held back by the earlier filter and was never marked, so it counts as new now.
    shown = store.takeForDisplay(all, anyNew);
    EXPECT_TRUE(anyNew) << "a listing the filter held back was never alerted";
    EXPECT_EQ(shown.size(), 2u);
    store.takeForDisplay(all, anyNew);
    EXPECT_FALSE(anyNew);

    acceptListing(store, u"http://a/2"_s);
    store.takeForDisplay(all, anyNew);
    EXPECT_TRUE(anyNew);
}

TEST(ListingStore, hands_out_copies_that_do_not_change_the_store)
{
    ListingStore store;
    acceptListing(store, u"http://a/0"_s);
    std::vector<TransferListing> copy = store.snapshot();
    copy[0].newMark.clear();
    copy[0].alerted = true;
    EXPECT_EQ(store.snapshot()[0].newMark, u"新"_s);
    EXPECT_FALSE(store.snapshot()[0].alerted);
    // Nothing was marked viewed; being alerted in a copy does not count as viewed.
    EXPECT_EQ(store.removeViewed(), 0u);
}

// Writers share part of their addresses, each in its own letter case, while a reader takes
// snapshots. Every snapshot must extend the one before; at the end every distinct address is
// there exactly once, with the numbers 0..n-1 each once.
TEST(ListingStore, several_writers_lose_and_duplicate_nothing)
{
    constexpr int writers = 6;
    constexpr int perWriter = 300;
    constexpr int stride = 100; // writer w takes addresses w*stride .. w*stride+perWriter-1
    // Writer w takes 100w to 100w+299, so neighbouring writers overlap by 200. The distinct
    // addresses are 5*100+300 = 800, and the attempts are 6*300 = 1800, leaving 1000 seen.
    constexpr int distinct = (writers - 1) * stride + perWriter;

    ListingStore store;
    // The six writers plus the reader all wait at this latch, so snapshots are taken while the
    // writes are going on.
    std::latch start(writers + 1);
    std::atomic<int> added { 0 }, seen { 0 };
    std::atomic<bool> writing { true };

    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            start.arrive_and_wait();
            for (int i = 0; i < perWriter; ++i) {
                const int n = w * stride + i;
                QString url = u"http://site/info/"_s + QString::number(n) + u"X.html"_s;
                // Odd-numbered writers upper-case their addresses, so the overlap between even and
                // odd writers tests case-insensitive matching under contention.
                if (w % 2 == 1)
                    url = url.toUpper();
                const O outcome = acceptListing(store, url);
                (outcome == O::Added ? added : seen).fetch_add(1);
            }
        });
    }

    int snapshots = 0;
    bool ordered = true;
    std::thread reader([&] {
        start.arrive_and_wait();
        std::vector<TransferListing> previous;
        while (writing.load()) {
            std::vector<TransferListing> now = store.snapshot();
            ++snapshots;
            // A snapshot must never shrink, must be numbered 0 to n-1 in position order, and must
            // keep every earlier address in the same position.
            if (now.size() < previous.size())
                ordered = false;
            for (std::size_t i = 0; i < now.size() && ordered; ++i) {
                if (now[i].id != QString::number(i))
                    ordered = false;
                if (i < previous.size() && now[i].url != previous[i].url)
                    ordered = false;
            }
            previous = std::move(now);
        }
    });

    for (std::thread &t : threads)
        t.join();
    // Cleared only after all writers have joined, so the reader's last snapshots include the
    // finished writes.
    writing = false;
    reader.join();

    EXPECT_TRUE(ordered) << "each snapshot extends the one before, numbered in order";
    EXPECT_GT(snapshots, 0);
    EXPECT_EQ(added.load(), distinct);
    EXPECT_EQ(seen.load(), writers * perWriter - distinct);

    const std::vector<TransferListing> listings = store.snapshot();
    ASSERT_EQ(listings.size(), std::size_t(distinct));
    QSet<QString> urls, ids;
    for (const TransferListing &listing : listings) {
        // Folded so that each address counts once, whichever writer's letter case was kept.
        urls.insert(listing.url.toCaseFolded());
        ids.insert(listing.id);
    }
    EXPECT_EQ(urls.size(), distinct) << "no address twice";
    EXPECT_EQ(ids.size(), distinct) << "no number twice";
    for (int n = 0; n < distinct; ++n) {
        EXPECT_TRUE(urls.contains(u"http://site/info/"_s + QString::number(n) + u"x.html"_s)) << n;
        EXPECT_TRUE(ids.contains(QString::number(n))) << n;
    }
    EXPECT_EQ(store.seenUrls().size(), distinct);
    // The next id equals the count, 800, so no number was taken without a listing being added.
    EXPECT_EQ(store.nextListingId(), distinct);
}

} // namespace
