// Speed of the analysis core: the test statistics, the normal integration,
// the confidence-limit search and the whole headless Compute.

#include <exception>

#include <benchmark/benchmark.h>

#include "analysis/analysis_run.h"
#include "analysis/limits.h"
#include "analysis/probability.h"
#include "analysis/statistics.h"

namespace {

analysis::AnalysisInputs FirstExample(analysis::DifferenceTest test) {
    return {100, 15, 100, 15, 0.6, 20, 70, 95, test};
}

void BM_ComputeStatistics(benchmark::State& state) {
    const auto inputs = FirstExample(state.range(0) == 0 ? analysis::DifferenceTest::Rsdt
                                                         : analysis::DifferenceTest::Udt);
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis::ComputeStatistics(inputs));
    }
}
BENCHMARK(BM_ComputeStatistics)->Arg(0)->Arg(1);

// The t series runs about N/2 terms: the largest sample a field can hold.
void BM_ComputeStatisticsLargeSample(benchmark::State& state) {
    auto inputs = FirstExample(analysis::DifferenceTest::Udt);
    inputs.SampleSize = 999999;
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis::ComputeStatistics(inputs));
    }
}
BENCHMARK(BM_ComputeStatisticsLargeSample)->Unit(benchmark::kMillisecond);

void BM_NormalCdf(benchmark::State& state, double x) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis::NormalCdf(x));
    }
}
BENCHMARK_CAPTURE(BM_NormalCdf, at_1_959964, 1.959964);
BENCHMARK_CAPTURE(BM_NormalCdf, at_100, 100.0);

// The deficit X statistic of the first worked example (-8.944): both roots
// lie below -1, so each search brackets downwards before bisecting.
void BM_FindNoncentrality(benchmark::State& state) {
    const long double target = state.range(0) == 0 ? 0.975L : 0.025L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis::FindNoncentrality(19, -8.94427191, target));
    }
}
BENCHMARK(BM_FindNoncentrality)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

analysis::AnalysisRequest Request(const analysis::AnalysisInputs& inputs) {
    analysis::AnalysisRequest request;
    request.Inputs = inputs;
    for (auto& field : request.Fields) {
        field = {true, "Field:", "1"};
    }
    request.ProgramTitle = "Benchmark";
    return request;
}

// The whole computation after validation: statistics, six limits, report.
void BM_RunAnalysis(benchmark::State& state) {
    const auto request = Request(FirstExample(analysis::DifferenceTest::Udt));
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis::RunAnalysis(request));
    }
}
BENCHMARK(BM_RunAnalysis)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Slow corners among the inputs six-character fields can hold.
void BM_RunAnalysisCorner(benchmark::State& state, analysis::AnalysisInputs inputs) {
    const auto request = Request(inputs);
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(analysis::RunAnalysis(request));
        } catch (const std::exception&) {
            // An error is a valid outcome here; only the time matters.
        }
    }
}
BENCHMARK_CAPTURE(BM_RunAnalysisCorner, largest_sample,
                  analysis::AnalysisInputs{100, 15, 100, 15, 0.6, 999999, 70, 95,
                                           analysis::DifferenceTest::Udt})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// A score 1000 standard deviations from the control mean with N = 20: the
// noncentralities run into the thousands, where each quantile is costly.
BENCHMARK_CAPTURE(BM_RunAnalysisCorner, extreme_score_small_sample,
                  analysis::AnalysisInputs{0, 1, 0, 1, 0, 20, 1000, 0,
                                           analysis::DifferenceTest::Udt})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Beyond the library's noncentrality range: ends in its argument error.
BENCHMARK_CAPTURE(BM_RunAnalysisCorner, out_of_range,
                  analysis::AnalysisInputs{0, .00001, 0, 1, 0, 999999, 999999, 0,
                                           analysis::DifferenceTest::Rsdt})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace
