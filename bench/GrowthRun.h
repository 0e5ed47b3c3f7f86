#pragma once

// How every growth case of the benchmarks runs (README, "Benchmarks"): each size five times,
// only the aggregates printed, then the fitted complexity. Use as ->Apply(growthRun).

#include <benchmark/benchmark.h>

inline void growthRun(benchmark::internal::Benchmark *b)
{
    b->Complexity()->Repetitions(5)->ReportAggregatesOnly(true);
}
