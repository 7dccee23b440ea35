// SPDX-License-Identifier: BSD-3-Clause
// The power analysis's speed: one exact power (the covariates' integral
// apart), a sample size, a curve of 500 points, and 10,000 simulated studies
// of the revised standardized difference test on 2 threads; and each
// simulated test alone on one core, a million studies of the deficit test
// among them.

#include <benchmark/benchmark.h>

#include "power/power_planning.h"
#include "power/power_simulation.h"

namespace {

using power::Alternative;

power::ExactDesign Design(power::ExactTest test, Alternative side, double alpha, double effect) {
    power::ExactDesign d;
    d.Test = test;
    d.Side = side;
    d.Alpha = alpha;
    d.Effect = effect;
    return d;
}

void BM_PowerDeficit(benchmark::State& state) {
    const auto d = Design(power::ExactTest::Deficit, Alternative::Less, 0.05, -2);
    for (auto _ : state)
        benchmark::DoNotOptimize(power::PowerAt(d, 10));
}
BENCHMARK(BM_PowerDeficit)->Unit(benchmark::kMicrosecond);

void BM_PowerDeficitTwoSided(benchmark::State& state) {
    const auto d = Design(power::ExactTest::Deficit, Alternative::TwoSided, 0.01, -2);
    for (auto _ : state)
        benchmark::DoNotOptimize(power::PowerAt(d, 25));
}
BENCHMARK(BM_PowerDeficitTwoSided)->Unit(benchmark::kMicrosecond);

void BM_PowerProfile(benchmark::State& state) {
    auto d = Design(power::ExactTest::Profile, Alternative::Less, 0.05, 8);
    d.Tasks = 3;
    for (auto _ : state)
        benchmark::DoNotOptimize(power::PowerAt(d, 20));
}
BENCHMARK(BM_PowerProfile)->Unit(benchmark::kMicrosecond);

void BM_PowerCovariates(benchmark::State& state) {
    auto d = Design(power::ExactTest::Covariates, Alternative::TwoSided, 0.01, -3);
    d.Covariates = 2;
    d.LambdaX = 2.5;
    for (auto _ : state)
        benchmark::DoNotOptimize(power::PowerAt(d, 30));
}
BENCHMARK(BM_PowerCovariates)->Unit(benchmark::kMicrosecond);

void BM_SampleSizeDeficit(benchmark::State& state) {
    const auto d = Design(power::ExactTest::Deficit, Alternative::Less, 0.05, -2);
    for (auto _ : state)
        benchmark::DoNotOptimize(power::FindSampleSize(d, 0.6));
}
BENCHMARK(BM_SampleSizeDeficit)->Unit(benchmark::kMillisecond);

void BM_SampleSizeProfile(benchmark::State& state) {
    auto d = Design(power::ExactTest::Profile, Alternative::Less, 0.05, 9);
    d.Tasks = 4;
    for (auto _ : state)
        benchmark::DoNotOptimize(power::FindSampleSize(d, 0.6));
}
BENCHMARK(BM_SampleSizeProfile)->Unit(benchmark::kMillisecond);

void BM_SampleSizeCovariates(benchmark::State& state) {
    auto d = Design(power::ExactTest::Covariates, Alternative::Less, 0.05, -3);
    d.Covariates = 1;
    d.LambdaX = 0.5;
    for (auto _ : state)
        benchmark::DoNotOptimize(power::FindSampleSize(d, 0.9));
}
BENCHMARK(BM_SampleSizeCovariates)->Unit(benchmark::kMillisecond);

void BM_Curve500(benchmark::State& state) {
    const auto d = Design(power::ExactTest::Deficit, Alternative::Less, 0.05, -2);
    for (auto _ : state)
        benchmark::DoNotOptimize(power::PowerCurve(d, 2, 501, 500, {}));
}
BENCHMARK(BM_Curve500)->Unit(benchmark::kMillisecond);

void BM_SimulatedRsdt10000TwoThreads(benchmark::State& state) {
    power::SimulationDesign d;
    d.Test = power::SimulatedTest::Rsdt;
    d.Side = Alternative::TwoSided;
    d.MeanX = d.MeanY = 100;
    d.SdX = d.SdY = 15;
    d.R = 0.6;
    d.CaseX = 70;
    d.CaseY = 95;
    power::SimulationOptions options;
    options.Studies = 10000;
    options.Threads = 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(power::SimulatePower(d, 20, options));
}
BENCHMARK(BM_SimulatedRsdt10000TwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

power::SimulationDesign SimulatedDesign(power::SimulatedTest test) {
    power::SimulationDesign d;
    d.Test = test;
    d.Side = test == power::SimulatedTest::Deficit ? Alternative::Less : Alternative::TwoSided;
    d.MeanX = d.MeanY = 100;
    d.SdX = d.SdY = 15;
    d.R = 0.6;
    d.CaseX = 70;
    d.CaseY = 95;
    d.PosteriorDraws = 1000;
    return d;
}

// One core, n = 20: range(0) is the test, range(1) the number of studies.
void BM_SimulatedOneCore(benchmark::State& state) {
    const auto d = SimulatedDesign(static_cast<power::SimulatedTest>(state.range(0)));
    power::SimulationOptions options;
    options.Studies = state.range(1);
    options.Threads = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(power::SimulatePower(d, 20, options));
    state.SetItemsProcessed(state.iterations() * options.Studies);
}
BENCHMARK(BM_SimulatedOneCore)
    ->ArgNames({"test", "studies"})
    ->Args({static_cast<int>(power::SimulatedTest::Deficit), 1000000})
    ->Args({static_cast<int>(power::SimulatedTest::Udt), 100000})
    ->Args({static_cast<int>(power::SimulatedTest::Rsdt), 100000})
    ->Args({static_cast<int>(power::SimulatedTest::Dissociation), 100000})
    ->Args({static_cast<int>(power::SimulatedTest::DissociationUdt), 100000})
    ->Args({static_cast<int>(power::SimulatedTest::BayesSdt), 200})
    ->Args({static_cast<int>(power::SimulatedTest::BayesUdt), 200})
    ->Unit(benchmark::kMillisecond);

} // namespace
