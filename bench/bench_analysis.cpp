// Speed of the analysis core: the test statistics, the normal integration.

#include <benchmark/benchmark.h>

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

} // namespace
