// One refresh of the listing grid over N collected listings: filter them under the
// store's lock, sort them newest first and hand them to the grid's model, whose selected
// row follows its listing. Every refresh shows other listings than the one before, as when
// a new listing at the top moves all rows down. It must grow about linearly and stay well
// under the five-second collection interval. Emptying the full grid, as the start button
// and the "全部" box do, likewise.

#include "bench/GrowthRun.h"
#include "common/DateTexts.h"
#include "common/Filters.h"
#include "listings/ListingStore.h"
#include "listings/ListingView.h"
#include "listings/TransferListing.h"
#include "listings/ui/ListingGridModel.h"

#include <QTableView>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QDateTime now(QDate(2011, 8, 19), QTime(10, 30));

// `count` listings; another `variant` gives other ids and other texts in every column but
// the source.
void fillStore(ListingStore &store, int count, int variant = 0)
{
    for (int i = 0; i < count * variant; ++i)
        store.accept(
            u"http://127.0.0.1/skipped/%1.html"_s.arg(i), [] { return TransferListing {}; });
    store.removeAll();
    const QString seats[] = { u"硬卧"_s, u"软卧"_s, u"硬座"_s, u"二等座"_s, u"无座"_s };
    const QString stations[] = { u"北京"_s, u"上海"_s };
    for (int i = 0; i < count; ++i) {
        const QString url = u"http://127.0.0.1/listing/%1/%2.html"_s.arg(variant).arg(i);
        store.accept(url, [&]() -> std::optional<TransferListing> {
            TransferListing listing;
            listing.train = (variant ? u"T%1"_s : u"K%1"_s).arg(i % 900 + 100);
            listing.startStation = stations[variant % 2];
            listing.arriveStation = stations[(variant + 1) % 2];
            listing.seatType = seats[(i + variant) % 5];
            listing.ticketCount = QString::number(2 + variant);
            listing.startDate = QDate(2011, 8, 19 + (i + variant) % 10).toString(dateFormat);
            listing.releaseTime
                = now.addSecs(-qint64((i * 7919 + variant * 60) % 86400)).toString(momentFormat);
            listing.url = url;
            listing.infoSource = u"火车票网"_s;
            listing.newMark = variant ? QString() : u"新"_s;
            return listing;
        });
    }
}

void BM_RefreshListingGrid(benchmark::State &state)
{
    const int count = int(state.range(0));
    ListingStore stores[2];
    fillStore(stores[0], count, 0);
    fillStore(stores[1], count, 1);
    ListingGridModel model;
    QTableView grid;
    grid.setModel(&model);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    const ListingFilter filter { u"2011-08-19"_s, u"20 天之内"_s, initialSeatTypeFilter };
    std::vector<SharedListing> kept; // kept between refreshes, as the window keeps it
    int refresh = 0;
    const auto refreshGrid = [&] {
        bool anyNew = false;
        stores[refresh++ % 2].takeForDisplay(ListingFilterTest(filter), anyNew, kept);
        model.showListings(kept, now);
        if (!grid.selectionModel()->hasSelection())
            grid.selectRow(count / 2);
    };
    // One refresh of each store before timing, so that no timed one pays for the grid's start
    // or for the first display of a store's listings, which marks them all alerted.
    refreshGrid();
    refreshGrid();
    for (auto _ : state) {
        refreshGrid();
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_RefreshListingGrid)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(growthRun);

// Emptying a grid full of listings, with a row selected.
void BM_ClearListingGrid(benchmark::State &state)
{
    const int count = int(state.range(0));
    ListingStore store;
    fillStore(store, count);
    ListingGridModel model;
    QTableView grid;
    grid.setModel(&model);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    const auto everyListing = [](const TransferListing &) { return true; };
    bool anyNew = false;
    std::vector<SharedListing> all;
    // One fill and emptying before timing, so the grid has started.
    store.takeForDisplay(everyListing, anyNew, all);
    model.showListings(all, now);
    model.clear();
    for (auto _ : state) {
        state.PauseTiming();
        store.takeForDisplay(everyListing, anyNew, all);
        model.showListings(all, now);
        grid.selectRow(count / 2);
        state.ResumeTiming();
        model.clear();
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_ClearListingGrid)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(growthRun)
    ->MinTime(0.1); // the untimed refilling costs about ten times the timed emptying

} // namespace
