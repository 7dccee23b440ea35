// SPDX-License-Identifier: BSD-3-Clause
// The profile analysis's speed: a profile of ten tests against a control
// sample (its F test and the percentage with a more unusual profile with its
// interval, alone and with every test's deficit test and limits), and the
// base rates of six tests integrated exactly (one and two threads) and of ten
// simulated.

#include <benchmark/benchmark.h>

#include <vector>

#include "distrib/extended_math.h"
#include "profile/base_rates.h"
#include "profile/profile_statistics.h"

namespace {

numerics::SquareMatrix Correlations(std::size_t k) {
    numerics::SquareMatrix r(k);
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = 0; j < k; ++j)
            r(i, j) =
                i == j ? 1.0 : 0.35 + 0.3 / (1.0 + static_cast<double>(i > j ? i - j : j - i));
    return r;
}

profile::ProfileInputs TenTests() {
    profile::ProfileInputs in;
    in.Means.assign(10, 100);
    in.Sds.assign(10, 15);
    in.Scores = {101, 97, 104, 52, 99, 95, 88, 120, 79, 91};
    in.Correlations = Correlations(10);
    in.SampleSize = 120;
    return in;
}

void BM_ProfileIntervalTenTests(benchmark::State& state) {
    const profile::ProfileInputs in = TenTests();
    const distrib::Extended q = profile::DistanceIndex(in);
    const distrib::Extended n = 120, k = 10;
    const distrib::Extended f0 = n * (n - k) * q / (k * (n - 1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile::NoncentralityAtProbability(f0, k, n - k, 0.5_ext));
        benchmark::DoNotOptimize(profile::NoncentralityAtProbability(f0, k, n - k, 0.975_ext));
        benchmark::DoNotOptimize(profile::NoncentralityAtProbability(f0, k, n - k, 0.025_ext));
    }
}
BENCHMARK(BM_ProfileIntervalTenTests)->Unit(benchmark::kMicrosecond);

void BM_ProfileSampleTenTests(benchmark::State& state) {
    const profile::ProfileInputs in = TenTests();
    for (auto _ : state)
        benchmark::DoNotOptimize(profile::ComputeSampleProfile(in));
}
BENCHMARK(BM_ProfileSampleTenTests)->Unit(benchmark::kMicrosecond);

void BM_BaseRatesSixTestsExact(benchmark::State& state) {
    const std::vector<double> rows = {1,    0.58, 0.49, 0.41, 0.36, 0.52, 0.58, 1,    0.55,
                                      0.44, 0.38, 0.47, 0.49, 0.55, 1,    0.61, 0.43, 0.5,
                                      0.41, 0.44, 0.61, 1,    0.39, 0.46, 0.36, 0.38, 0.43,
                                      0.39, 1,    0.57, 0.52, 0.47, 0.5,  0.46, 0.57, 1};
    const numerics::SquareMatrix r = numerics::SquareMatrix::FromRows(6, rows);
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(profile::IntegrateBaseRates(r, 5.0, threads));
}
BENCHMARK(BM_BaseRatesSixTestsExact)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BaseRatesFourTestsExact(benchmark::State& state) {
    const numerics::SquareMatrix r = Correlations(4);
    for (auto _ : state)
        benchmark::DoNotOptimize(profile::IntegrateBaseRates(r, 5.0, 1));
}
BENCHMARK(BM_BaseRatesFourTestsExact)->Unit(benchmark::kMillisecond);

void BM_BaseRatesTenTestsSimulated(benchmark::State& state) {
    const numerics::SquareMatrix r = Correlations(10);
    profile::BaseRateSettings settings;
    settings.Iterations = 1000000;
    settings.Threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(profile::SimulateBaseRates(r, 5.0, settings));
}
BENCHMARK(BM_BaseRatesTenTestsSimulated)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
