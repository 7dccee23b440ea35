// SPDX-License-Identifier: BSD-3-Clause
// Speed of the analysis core: the test statistics, the normal integration,
// the confidence-limit search and the whole headless Compute.

#include <exception>

#include <benchmark/benchmark.h>

#include "dissociation/analysis_run.h"
#include "dissociation/limits.h"
#include "dissociation/probability.h"
#include "dissociation/report.h"
#include "dissociation/statistics.h"
#include "distrib/extended_math.h"

namespace {

dissociation::AnalysisInputs FirstExample(dissociation::DifferenceTest test) {
    return {100, 15, 100, 15, 0.6, 20, 70, 95, test};
}

void BM_ComputeStatistics(benchmark::State& state) {
    const auto inputs = FirstExample(state.range(0) == 0 ? dissociation::DifferenceTest::Rsdt
                                                         : dissociation::DifferenceTest::Udt);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dissociation::ComputeStatistics(inputs));
    }
}
BENCHMARK(BM_ComputeStatistics)->Arg(0)->Arg(1);

// The t series runs about N/2 terms: the largest sample a field can hold.
void BM_ComputeStatisticsLargeSample(benchmark::State& state) {
    auto inputs = FirstExample(dissociation::DifferenceTest::Udt);
    inputs.SampleSize = 999999;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dissociation::ComputeStatistics(inputs));
    }
}
BENCHMARK(BM_ComputeStatisticsLargeSample)->Unit(benchmark::kMillisecond);

void BM_NormalCdf(benchmark::State& state, double x) {
    dissociation::WarningList warnings; // neither point warns
    for (auto _ : state) {
        benchmark::DoNotOptimize(dissociation::NormalCdf(x, warnings));
    }
}
BENCHMARK_CAPTURE(BM_NormalCdf, at_1_959964, 1.959964);
BENCHMARK_CAPTURE(BM_NormalCdf, at_100, 100.0);

// The deficit X statistic of the first worked example (-8.944): both roots
// lie below -1, so each search brackets downwards before bisecting. Arg 0:
// target 0.975, 1: 0.025; the reference answers every step by a quantile.
// CdfPerSearch counts the noncentral t Cdf evaluations of one search.
void BM_FindNoncentrality(benchmark::State& state) {
    const distrib::Extended target = state.range(0) == 0 ? 0.975_ext : 0.025_ext;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dissociation::FindNoncentrality(19, -8.94427191, target));
    }
    dissociation::SearchCost cost;
    dissociation::FindNoncentrality(19, -8.94427191, target, &cost);
    state.counters["CdfPerSearch"] = cost.CdfEvaluations;
}
BENCHMARK(BM_FindNoncentrality)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FindNoncentralityReference(benchmark::State& state) {
    const distrib::Extended target = state.range(0) == 0 ? 0.975_ext : 0.025_ext;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dissociation::FindNoncentralityReference(19, -8.94427191, target));
    }
}
BENCHMARK(BM_FindNoncentralityReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

dissociation::ReportInput Fields() {
    dissociation::ReportInput report;
    report.FieldTexts.fill("1");
    return report;
}

// The whole computation after validation: statistics, six limits, report.
// Target: a median of 0.1 ms or less.
void BM_RunAnalysis(benchmark::State& state) {
    const auto inputs = FirstExample(dissociation::DifferenceTest::Udt);
    const auto report = Fields();
    for (auto _ : state) {
        const dissociation::AnalysisResults results = dissociation::RunAnalysis(inputs);
        benchmark::DoNotOptimize(dissociation::ComposeReport(inputs, results, report));
    }
}
BENCHMARK(BM_RunAnalysis)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same with the reference search.
void BM_RunAnalysisReference(benchmark::State& state) {
    const auto inputs = FirstExample(dissociation::DifferenceTest::Udt);
    const auto report = Fields();
    for (auto _ : state) {
        dissociation::AnalysisResults results = dissociation::ComputeStatistics(inputs);
        dissociation::FillLimits(inputs, results, dissociation::SearchMethod::Reference);
        benchmark::DoNotOptimize(dissociation::ComposeReport(inputs, results, report));
    }
}
BENCHMARK(BM_RunAnalysisReference)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Slow corners among the inputs six-character fields can hold.
void BM_RunAnalysisCorner(benchmark::State& state, dissociation::AnalysisInputs inputs) {
    for (auto _ : state) {
        try {
            // Side by side, as the window runs them.
            benchmark::DoNotOptimize(dissociation::RunAnalysis(inputs, /*concurrentLimits=*/true));
        } catch (const std::exception&) {
            // An error is a valid outcome here; only the time matters.
        }
    }
}
// The slowest inputs known (each ends in a report or in the library's
// argument error; both count). Every one should take well under a second or
// two; the slowest are statistics in the tens of thousands with few degrees of
// freedom, where the series' rounding noise leaves the last bisection steps
// to the quantile itself.
#define VESKARN_CORNER(name, ...)                                                                  \
    BENCHMARK_CAPTURE(BM_RunAnalysisCorner, name, dissociation::AnalysisInputs{__VA_ARGS__})       \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)
constexpr auto kUdt = dissociation::DifferenceTest::Udt;
constexpr auto kRsdt = dissociation::DifferenceTest::Rsdt;
VESKARN_CORNER(largest_sample, 100, 15, 100, 15, 0.6, 999999, 70, 95, kUdt);
VESKARN_CORNER(largest_sample_both_20sd_below, 100, 15, 100, 15, 0.6, 999999, -200, -200, kUdt);
VESKARN_CORNER(largest_sample_20sd_either_way, 0, 1, 0, 1, 0, 999999, 20, -20, kUdt);
VESKARN_CORNER(largest_sample_32sd_above, 0, 1, 0, 1, 0, 999999, 32, 0, kRsdt);
VESKARN_CORNER(largest_sample_65sd_either_way, 0, 1, 0, 1, 0, 999999, 65, -65, kUdt);
VESKARN_CORNER(n100_r999_120sd, 0, 1, 0, 1, 0.999, 100, 120, 0, kUdt);
VESKARN_CORNER(n500_1200sd, 0, 1, 0, 1, 0, 500, 1200, 0, kRsdt);
VESKARN_CORNER(n20_1000sd, 0, 1, 0, 1, 0, 20, 1000, 0, kUdt);
VESKARN_CORNER(n20_6000sd, 0, 1, 0, 1, 0, 20, 6000, 0, kRsdt);
VESKARN_CORNER(n20_10000sd_udt, 0, 1, 0, 1, 0, 20, 10000, 0, kUdt);
VESKARN_CORNER(n20_10000sd_rsdt, 0, 1, 0, 1, 0, 20, 10000, 0, kRsdt);
VESKARN_CORNER(n3_99999sd, 0, 1, 0, 1, 0, 3, 99999, -99999, kUdt);
VESKARN_CORNER(sd_00001_score_999999, 0, .00001, 0, .00001, 0, 999999, 999999, 999999, kRsdt);
VESKARN_CORNER(r_9999, 0, 1, 0, 1, 0.9999, 999, 2, -2, kUdt);
VESKARN_CORNER(r_minus_9999, 0, 1, 0, 1, -0.9999, 999999, 1, 1, kUdt);
#undef VESKARN_CORNER

} // namespace
