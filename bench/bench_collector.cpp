// One refresh of the listing grid over N collected listings: filter them under the
// store's lock, sort them newest first and write the grid. It must grow about linearly
// and stay well under the five-second collection interval. Emptying the full grid, which
// comes before the refresh of a seat-class box, likewise.

#include "foundation/ListingStore.h"
#include "foundation/UnitFunction.h"
#include "tickets/ListingView.h"

#include <QApplication>
#include <QTableWidget>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QDateTime now(QDate(2011, 8, 19), QTime(10, 30));

void fillStore(ListingStore &store, int count)
{
    const QString seats[] = { u"硬卧"_s, u"软卧"_s, u"硬座"_s, u"二等座"_s, u"无座"_s };
    for (int i = 0; i < count; ++i) {
        const QString url = u"http://127.0.0.1/listing/%1.html"_s.arg(i);
        store.accept(url, [&]() -> std::optional<TInfo_SP> {
            TInfo_SP listing;
            listing.train = u"K%1"_s.arg(i % 900 + 100);
            listing.startStation = u"北京"_s;
            listing.arriveStation = u"上海"_s;
            listing.seatType = seats[i % 5];
            listing.ticketCount = u"2"_s;
            listing.startDate = QDate(2011, 8, 19 + i % 10).toString(dateFormat);
            listing.releaseTime = now.addSecs(-qint64((i * 7919) % 86400)).toString(momentFormat);
            listing.url = url;
            listing.infoSource = u"火车票网"_s;
            listing.isNew = u"新"_s;
            return listing;
        });
    }
}

void BM_RefreshListingGrid(benchmark::State &state)
{
    const int count = int(state.range(0));
    ListingStore store;
    fillStore(store, count);
    QTableWidget grid(0, listingGridColumns);
    const ListingFilter filter { u"2011-08-19"_s, u"20 天之内"_s, initialSeatTypeFilter };
    for (auto _ : state) {
        bool anyNew = false;
        std::vector<TInfo_SP> kept = store.takeForDisplay(ListingFilterTest(filter), anyNew);
        sortNewestFirst(kept);
        fillListingGrid(&grid, kept, now);
        benchmark::DoNotOptimize(grid.rowCount());
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_RefreshListingGrid)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Emptying a grid full of listings, as a seat-class box does before its refresh.
void BM_ClearListingGrid(benchmark::State &state)
{
    const int count = int(state.range(0));
    ListingStore store;
    fillStore(store, count);
    QTableWidget grid(0, listingGridColumns);
    const std::vector<TInfo_SP> all = store.snapshot();
    for (auto _ : state) {
        state.PauseTiming();
        fillListingGrid(&grid, all, now);
        state.ResumeTiming();
        clearGrid(&grid);
        benchmark::DoNotOptimize(grid.rowCount());
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_ClearListingGrid)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
