// SPDX-License-Identifier: BSD-3-Clause
// Speed of the Bayesian estimates: the report's whole section (both deficits
// and the difference, 1,000,000 iterations, calibrated prior) on 1 and 2
// threads, each estimate alone, and the samplers. Wall-clock time: the
// section's threads run beside the benchmark's own.

#include <benchmark/benchmark.h>

#include "montecarlo/bayes_estimates.h"
#include "montecarlo/bayes_random.h"

namespace {

dissociation::AnalysisInputs FirstExample() {
    return {100, 15, 100, 15, 0.6, 20, 70, 95, dissociation::DifferenceTest::Rsdt};
}

montecarlo::BayesOptions Options(int threads) {
    montecarlo::BayesOptions options;
    options.Iterations = 1000000;
    options.Threads = threads;
    return options;
}

// Argument: threads.
void BM_BayesSection(benchmark::State& state) {
    const auto options = Options(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(montecarlo::ComputeBayesEstimates(FirstExample(), options));
    }
}
BENCHMARK(BM_BayesSection)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BayesDeficit(benchmark::State& state) {
    const auto in = FirstExample();
    const auto options = Options(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(montecarlo::EstimateBayesDeficit(in.CaseX, in.MeanX, in.SdX,
                                                                  in.SampleSize, 0, options));
    }
}
BENCHMARK(BM_BayesDeficit)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: 0 for the calibrated prior, 1 for the standard one.
void BM_BayesDifference(benchmark::State& state) {
    auto options = Options(1);
    options.Prior =
        state.range(0) == 0 ? montecarlo::BayesPrior::Calibrated : montecarlo::BayesPrior::Standard;
    for (auto _ : state) {
        benchmark::DoNotOptimize(montecarlo::EstimateBayesDifference(
            FirstExample(), dissociation::DifferenceTest::Rsdt, options));
    }
}
BENCHMARK(BM_BayesDifference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BayesUniform(benchmark::State& state) {
    montecarlo::BayesRandom random(1, 1, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.Uniform());
    }
}
BENCHMARK(BM_BayesUniform);

void BM_BayesNormal(benchmark::State& state) {
    montecarlo::BayesRandom random(1, 1, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.Normal());
    }
}
BENCHMARK(BM_BayesNormal);

void BM_BayesChiSquare19(benchmark::State& state) {
    montecarlo::BayesRandom random(1, 1, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.ChiSquare(19));
    }
}
BENCHMARK(BM_BayesChiSquare19);

} // namespace
