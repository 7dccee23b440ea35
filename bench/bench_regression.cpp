// SPDX-License-Identifier: BSD-3-Clause
// The regression equation's speed: one exact comparison (the equation built
// or given, the t test and the noncentral t limits) for each form, and the
// batch command's rows per second on 10,000 realistic patients.

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>

#include "regression/regression_equation.h"
#include "support_batch_rows.h"

namespace {

using regression::EquationSource;
using regression::RegressionCase;

RegressionCase Case(int which) {
    RegressionCase c;
    switch (which) {
    case 0: // a published equation with two predictors
        c.Source = EquationSource::Published;
        c.Predictors = 2;
        c.SampleSize = 230;
        c.Given = {12.3, {-0.18, 1.35}, 6.2};
        c.PredictorMeans = {55.4, 12.1};
        c.PredictorSds = {16.8, 3.3};
        c.PredictorCorrelations = numerics::SquareMatrix::FromRows(2, {1, -.27, -.27, 1});
        c.CaseX = {63, 9};
        c.CaseY = 6;
        break;
    case 1: // built from the summary statistics of three predictors
        c.Source = EquationSource::Summary;
        c.Predictors = 3;
        c.SampleSize = 150;
        c.PredictorMeans = {45.7, 13.0, 103.5};
        c.PredictorSds = {18.9, 2.9, 12.2};
        c.CriterionMean = 62.3;
        c.CriterionSd = 14.8;
        c.Correlations = numerics::SquareMatrix::FromRows(
            4, {1, -.58, .31, .36, -.58, 1, -.22, .08, .31, -.22, 1, .61, .36, .08, .61, 1});
        c.CaseX = {72, 10, 95};
        c.CaseY = 71;
        break;
    default: // a severe discrepancy on a retest (noncentrality beyond 40)
        c.Source = EquationSource::Retest;
        c.SampleSize = 210;
        c.PredictorMeans = {101.2};
        c.PredictorSds = {13.1};
        c.CriterionMean = 100.4;
        c.CriterionSd = 14.6;
        c.Correlations = numerics::SquareMatrix::FromRows(2, {1, .71, .71, 1});
        c.CaseX = {118};
        c.CaseY = 62;
        break;
    }
    return c;
}

// Arg: 0 published, 1 summary, 2 retest with a severe discrepancy.
void BM_RegressionExact(benchmark::State& state) {
    const RegressionCase c = Case(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(regression::CompareWithEquation(c));
}
BENCHMARK(BM_RegressionExact)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Published equations and summary statistics with one to three predictors,
// N from 20 to 500, patients within 4 SEE of their prediction.
std::string RealisticSeries(int rows) {
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> sampleSize(20, 500);
    std::uniform_real_distribution<double> z(-4.0, 4.0);
    std::uniform_real_distribution<double> r(0.2, 0.8);
    std::ostringstream csv;
    csv << "id,form,k,n,intercept,slopes,see,x_means,x_sds,x_corr,y_mean,y_sd,corr,case_x,case_y\n";
    csv.setf(std::ios::fixed);
    csv.precision(3);
    for (int i = 0; i < rows; ++i) {
        const int n = sampleSize(random);
        const double x = 50 + 10 * z(random) / 2;
        switch (i % 3) {
        case 0:
            csv << "p" << i << ",equation,1," << n << ",20," << r(random) << ",8,50,10,,,,," << x
                << ',' << 20 + 0.5 * x + 8 * z(random) << '\n';
            break;
        case 1: {
            const double r1 = r(random), r2 = r(random) / 2, r12 = 0.2;
            csv << "p" << i << ",summary,2," << n << ",,,,50;12,10;3,,100,15,1;" << r1 << ';' << r2
                << ';' << r1 << ";1;" << r12 << ';' << r2 << ';' << r12 << ";1," << x << ";12,"
                << 100 + 15 * z(random) << '\n';
            break;
        }
        default: {
            const double retest = r(random);
            csv << "p" << i << ",retest,1," << n << ",,,,50,10,,52,10,1;" << retest << ';' << retest
                << ";1," << x << ',' << 52 + 8 * z(random) << '\n';
            break;
        }
        }
    }
    return csv.str();
}

// Args: rows, jobs (0: one per core).
void BM_RegressionBatchRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    RunBatchRows(state, "regression", RealisticSeries(rows), rows);
}
BENCHMARK(BM_RegressionBatchRows)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
