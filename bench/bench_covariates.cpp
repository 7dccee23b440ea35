// SPDX-License-Identifier: BSD-3-Clause
// Speed of the exact covariate tests: one test from a checked request to its
// numbers (the statistics alone, and the whole Run with its report and
// cells, as a front end calls it), and the batch command's rows per second
// on a series of exact covariate rows (one to three covariates, one or two
// tasks).

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>

#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "covariates/exact_tests.h"
#include "covariates/sample_checks.h"
#include "support_batch_rows.h"

namespace {

covariates::ControlSample Sample(std::size_t tasks) {
    covariates::ControlSample sample;
    sample.Tasks = tasks;
    sample.Covariates = 2;
    sample.SampleSize = 62;
    sample.Means = tasks == 1 ? std::vector<double>{41.6, 67.3, 11.4}
                              : std::vector<double>{50, 45, 67.3, 11.4};
    sample.Sds =
        tasks == 1 ? std::vector<double>{11.2, 7.9, 3.3} : std::vector<double>{10, 9, 7.9, 3.3};
    sample.Correlations =
        tasks == 1
            ? numerics::SquareMatrix::FromRows(
                  3, {1.00, -0.31, 0.46, -0.31, 1.00, -0.24, 0.46, -0.24, 1.00})
            : numerics::SquareMatrix::FromRows(4, {1.0, 0.6, -0.3, 0.4, 0.6, 1.0, -0.2, 0.3, -0.3,
                                                   -0.2, 1.0, -0.24, 0.4, 0.3, -0.24, 1.0});
    return sample;
}

// Argument: 1 the deficit test, 2 the unstandardized difference: the checks,
// the conditional model, the test with its limits.
void BM_ExactCovariateTest(benchmark::State& state) {
    const std::size_t tasks = static_cast<std::size_t>(state.range(0));
    const covariates::ControlSample sample = Sample(tasks);
    const covariates::CovariateTest test =
        tasks == 1 ? covariates::CovariateTest::Deficit : covariates::CovariateTest::DifferenceRaw;
    for (auto _ : state) {
        covariates::CheckSample(sample, test);
        const covariates::ConditionalModel model = covariates::FitConditional(sample, {74, 8});
        benchmark::DoNotOptimize(tasks == 1 ? covariates::ExactDeficit(model, 19)
                                            : covariates::ExactRawDifference(model, {30, 44}));
    }
}
BENCHMARK(BM_ExactCovariateTest)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The whole Run of the deficit test from its texts: reading, checks, test,
// notes, report and cells.
void BM_CovariatesRun(benchmark::State& state) {
    const analyses::Analysis& analysis = *analyses::FindAnalysis("covariates");
    const std::map<std::string, std::string> texts = {
        {"test", "deficit"},
        {"k", "1"},
        {"m", "2"},
        {"n", "62"},
        {"means", "41.6;67.3;11.4"},
        {"sds", "11.2;7.9;3.3"},
        {"corr", "1;-0.31;0.46;-0.31;1;-0.24;0.46;-0.24;1"},
        {"case_tasks", "19"},
        {"case_covs", "74;8"}};
    for (auto _ : state) {
        const analyses::RequestReading reading =
            analyses::ReadRequest(analysis, texts, {}, input::FieldSource::Table);
        benchmark::DoNotOptimize(analyses::Run(reading.Read));
    }
}
BENCHMARK(BM_CovariatesRun)->Unit(benchmark::kMicrosecond);

std::string ExactRows(int rows) {
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> z(-4.0, 3.0);
    std::uniform_int_distribution<int> sampleSize(20, 200);
    std::ostringstream csv;
    csv << "id,test,k,m,n,means,sds,corr,case_tasks,case_covs\n";
    csv.setf(std::ios::fixed);
    csv.precision(2);
    for (int i = 0; i < rows; ++i) {
        const double education = 12 + 3 * z(random) / 2;
        const double age = 60 + 10 * z(random) / 2;
        switch (i % 3) {
        case 0:
            csv << "p" << i << ",deficit,1,1," << sampleSize(random)
                << ",100;12,15;3,1;0.42;0.42;1," << 100 + 15 * z(random) << ',' << education
                << '\n';
            break;
        case 1:
            csv << "p" << i << ",deficit,1,2," << sampleSize(random)
                << ",50;12;60,10;3;10,1;0.4;-0.3;0.4;1;-0.2;-0.3;-0.2;1," << 50 + 10 * z(random)
                << ',' << education << ';' << age << '\n';
            break;
        default:
            csv << "p" << i << ",difference_raw,2,3," << sampleSize(random)
                << ",100;95;12;60;100,15;12;3;10;15,"
                   "1;0.6;0.4;-0.2;0.5;0.6;1;0.3;-0.1;0.4;0.4;0.3;1;-0.2;0.5;-0.2;-0.1;-0.2;1;-0.1;"
                   "0.5;0.4;0.5;-0.1;1,"
                << 100 + 15 * z(random) << ';' << 95 + 12 * z(random) << ',' << education << ';'
                << age << ';' << 100 + 15 * z(random) / 2 << '\n';
            break;
        }
    }
    return csv.str();
}

// Args: rows, jobs (0: one per core).
void BM_CovariatesBatchRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    RunBatchRows(state, "covariates", ExactRows(rows), rows);
}
BENCHMARK(BM_CovariatesBatchRows)
    ->Args({3000, 1})
    ->Args({3000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
