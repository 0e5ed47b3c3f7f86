// Reading the two timetable pages: trains between two stations (N and 2N rows) and the
// stops of one train (N and 2N stops). Twice the rows may take at most 2.3 times as long.

#include "bench/GrowthRun.h"
#include "tests/support/FixtureTimetable.h"
#include "timetable/StationPairTimetable.h"
#include "timetable/TrainStopsTimetable.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ReadStationPairPage(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QString page = fixture::stationPairPageOf(rows);
    for (auto _ : state) {
        StationPairTrains trains;
        benchmark::DoNotOptimize(readStationPairPage(page, trains));
        if (trains.size() != size_t(rows))
            state.SkipWithError("not every train was read");
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_ReadStationPairPage)
    ->Arg(120)
    ->Arg(240)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(growthRun);

void BM_ReadTrainPage(benchmark::State &state)
{
    const int stops = int(state.range(0));
    const QString page = fixture::trainPageOf(stops);
    for (auto _ : state) {
        TrainStops records;
        benchmark::DoNotOptimize(readTrainStopsPage(page, records));
        if (records.size() != size_t(stops))
            state.SkipWithError("not every stop was read");
    }
    state.SetComplexityN(stops);
}
BENCHMARK(BM_ReadTrainPage)
    ->Arg(60)
    ->Arg(120)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(growthRun);

} // namespace

BENCHMARK_MAIN();
