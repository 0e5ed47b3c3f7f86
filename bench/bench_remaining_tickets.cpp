// Reading a remaining-ticket answer page of N trains: cut out the table, count the rows and
// read every row into a record of the answer. The cost must grow linearly in N.
// Filling the tab's grid with an answer of N trains through the train-type filter, on a shown
// grid that lays out and paints: what the window spends before it answers again.

#include "bench/GrowthRun.h"
#include "remaining/RemainingTicketQuery.h"
#include "remaining/TrainTypeFilter.h"
#include "remaining/ui/RemainingTicketGrid.h"
#include "tools/RemainingTicketPage.h"

#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void BM_ReadRemainingTicketPage(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QByteArray page = remainingTicketPage(rows).toUtf8();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readRemainingTicketsPage(page));
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_ReadRemainingTicketPage)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(growthRun);

// `count` trains of every type, as the reader hands them over.
SharedRemainingTicketAnswer makeAnswer(int count)
{
    const QString letters[] = { u"G"_s, u"D"_s, u"Z"_s, u"T"_s, u"K"_s, u""_s, u"L"_s, u"C"_s };
    auto answer = std::make_shared<RemainingTicketAnswer>(size_t(count));
    for (int i = 0; i < count; ++i) {
        RemainingTicket &r = (*answer)[size_t(i)];
        r.train = letters[i % 8] + QString::number(i + 1);
        r.startStation = u"北京西"_s;
        r.arriveStation = u"上海南"_s;
        r.startTime = u"14:28"_s;
        r.arriveTime = u"10:02"_s;
        r.hardSeats = u"有"_s;
        r.softSeats = u"12"_s;
        r.hardSleepers = u"0"_s;
        r.softSleepers = u"--"_s;
        r.deluxeSleepers = u"--"_s;
        r.withoutSeat = u"有"_s;
        r.firstAndLastStation = u"北京西 - 上海南"_s;
        r.travelTime = u"19小时34分"_s;
        r.trainType = u"空调快速"_s;
    }
    return answer;
}

void BM_FillRemainingTicketGrid(benchmark::State &state)
{
    const int count = int(state.range(0));
    const SharedRemainingTicketAnswer answer = makeAnswer(count);
    const TrainTypeFilter filter;
    RemainingTicketGridModel *model = newRemainingTicketGridModel(50, nullptr);
    QTableView *grid = newRemainingTicketGrid(model, nullptr);
    model->setParent(grid);
    grid->resize(1000, 600);
    grid->show();
    const auto fill = [&] {
        model->showRows(answer, filter.shownTrains(*answer));
        grid->scrollToTop();
        QApplication::processEvents();
    };
    // The first showing lays out the header and the style once for all.
    fill();
    for (auto _ : state) {
        fill();
        benchmark::DoNotOptimize(model->rowCount());
    }
    delete grid;
    state.SetComplexityN(count);
}
BENCHMARK(BM_FillRemainingTicketGrid)
    ->Arg(1000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(growthRun);

} // namespace
