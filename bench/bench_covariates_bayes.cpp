// SPDX-License-Identifier: BSD-3-Clause
// Speed of the Bayesian covariate tests: 1,000,000 draws of each test on 1
// and 2 threads, from the conditional model of a reference case (two
// covariates; two tasks for the difference tests). Wall-clock time: the
// estimate's threads run beside the benchmark's own.

#include <benchmark/benchmark.h>

#include "covariates/bayes_covariates.h"

namespace {

using covariates::BayesTest;

covariates::ConditionalModel Model(std::size_t tasks) {
    covariates::ControlSample sample;
    sample.Tasks = tasks;
    sample.Covariates = 2;
    sample.SampleSize = 62;
    if (tasks == 1) {
        sample.Means = {41.6, 67.3, 11.4};
        sample.Sds = {11.2, 7.9, 3.3};
        sample.Correlations = numerics::SquareMatrix::FromRows(
            3, {1.00, -0.31, 0.46, -0.31, 1.00, -0.24, 0.46, -0.24, 1.00});
    } else {
        sample.Means = {50, 45, 67.3, 11.4};
        sample.Sds = {10, 9, 7.9, 3.3};
        sample.Correlations =
            numerics::SquareMatrix::FromRows(4, {1.0, 0.6, -0.3, 0.4, 0.6, 1.0, -0.2, 0.3, -0.3,
                                                 -0.2, 1.0, -0.24, 0.4, 0.3, -0.24, 1.0});
    }
    return covariates::FitConditional(sample, {74, 8});
}

// Arguments: the test (0 deficit, 1 calibrated, 2 standard), threads.
void BM_CovariatesBayes(benchmark::State& state) {
    const BayesTest test = state.range(0) == 0   ? BayesTest::Deficit
                           : state.range(0) == 1 ? BayesTest::DifferenceCalibrated
                                                 : BayesTest::DifferenceStandard;
    const std::size_t tasks = test == BayesTest::Deficit ? 1 : 2;
    const covariates::ConditionalModel model = Model(tasks);
    const std::vector<double> scores =
        tasks == 1 ? std::vector<double>{19} : std::vector<double>{30, 44};
    covariates::BayesSettings settings;
    settings.Draws = 1000000;
    settings.Threads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            covariates::EstimateBayesCovariates(model, scores, test, settings));
    }
}
BENCHMARK(BM_CovariatesBayes)
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->ArgNames({"test", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
