// Reading a remaining-ticket answer page of N trains: cut out the table, count the rows and
// read every row into a record of the answer. The cost must grow linearly in N.
// Filling the tab's grid with an answer of N trains through the train-type filter, on a shown
// grid that lays out and paints: what the window spends before it answers again.

#include "remaining/RemainingTicketQuery.h"
#include "remaining/TrainTypeFilter.h"
#include "remaining/ui/RemainingTicketGrid.h"

#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

QString stationCell(const QString &name)
{
    return u"<td><a href=\"/zhan/"_s + name + u"\">"_s + name + u"</a></td>"_s;
}

QString makePage(int rows)
{
    QString page = u"<html><head><title>余票查询</title></head><body>"
                   u"<table class=\"nav\"><tr><td>首页</td></tr></table>"
                   u"<div id=\"ctl00_body_divResult\">"
                   u"<table cellpadding=0 cellspacing=0><tr><td>序号</td><td>车次</td></tr>\r\n"_s;
    const QString surplus[] = { u"有"_s, u"0"_s, u"--"_s, u"&nbsp;"_s, u"12"_s, u"有"_s };
    for (int r = 0; r < rows; ++r) {
        const QString train = u"K"_s + QString::number(r);
        page += u"<tr class=\"row\"><td>"_s + QString::number(r + 1) + u"</td>"_s;
        page += u"<td><a href=\"/checi/"_s + train + u".html\">"_s + train + u"</a></td>"_s;
        page += u"<td><a href=\"/ydp/"_s + train + u"\">预订</a></td>"_s;
        page += stationCell(u"北京西"_s) + stationCell(u"上海南"_s);
        page += u"<td>14:28</td><td>10:02</td><td>19:34</td>"_s;
        for (const QString &s : surplus)
            page += u"<td>"_s + s + u"</td>"_s;
        page += stationCell(u"北京西"_s) + stationCell(u"上海南"_s);
        page += u"<td>空调快速</td></tr>\r\n"_s;
    }
    page += u"</table></div></body></html>"_s;
    return page;
}

void BM_ReadRemainingTicketPage(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QString page = makePage(rows);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readRemainingTicketsPage(page));
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_ReadRemainingTicketPage)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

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
    ->Complexity()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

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
