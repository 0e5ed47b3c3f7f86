// Cutting a result page of N table rows the way the page parsers do: count the rows,
// then for each row skip to it and take every cell. The cost must grow linearly in N.

#include "bench/GrowthRun.h"
#include "common/HtmlCutting.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int cellsPerRow = 12;

QString makePage(int rows)
{
    QString page = u"<html><head><title>余票查询</title></head><body><div>说明</div>"
                   u"<table class=\"result\">\r\n"_s;
    for (int r = 0; r < rows; ++r) {
        page += u"<tr class=\"row\">"_s;
        for (int c = 0; c < cellsPerRow; ++c)
            page += u"<td> K%1&nbsp;北京西 %2 </td>"_s.arg(r).arg(c);
        page += u"</tr>\r\n"_s;
    }
    page += u"</table></body></html>"_s;
    return page;
}

void BM_CutPage(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QString page = makePage(rows);
    for (auto _ : state) {
        QStringView rest = cutFrom(QStringView(page), u"<table");
        const int count = countSubStr(rest, u"<tr");
        qsizetype total = 0;
        for (int r = 0; r < count; ++r) {
            rest = skipPast(rest, u"<tr", 1, 0);
            for (int c = 0; c < cellsPerRow; ++c) {
                const QString cell = getBetween(rest, u"<td>", u"</td>");
                total += cell.size();
                rest = skipPast(rest, u"</td>", 1, 4);
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_CutPage)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(growthRun);

} // namespace

BENCHMARK_MAIN();
