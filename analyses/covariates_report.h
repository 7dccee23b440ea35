// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the covariate analysis's files share: the report's formats, the
// record of one Compute, the report section (covariates_report.cpp) and the
// captions the report and the chart both use.

#include <string>
#include <vector>

#include "analyses/analysis.h"
#include "covariates/bayes_covariates.h"
#include "covariates/exact_tests.h"
#include "covariates/sample_checks.h"

namespace analyses {
namespace covariates_internal {

using ::covariates::CovariateTest;

// The report's own formats: z and t with 3 decimals, p with 5, percentages
// with 6; the conditional means and standard deviations with 3, the
// conditional correlation with 3, the leverage with 4. A Monte Carlo
// standard error gets one decimal more than its number.
constexpr int kZ = 3;
constexpr int kT = 3;
constexpr int kP = 5;
constexpr int kPercent = 6;
constexpr int kScore = 3;
constexpr int kCorrelation = 3;
constexpr int kLeverage = 4;

// One Compute, as the report, the table and the chart read it.
struct Computed {
    CovariateTest Test = CovariateTest::Deficit;
    ::covariates::ControlSample Sample;
    std::vector<double> CaseTasks;
    std::vector<double> CaseCovariates;
    ::covariates::ConditionalModel Model;
    bool MonteCarlo = false;
    ::covariates::ExactResult Exact;
    ::covariates::BayesCovariateResult Bayes;
    ::covariates::BayesSettings Settings;
    double UnadjustedZ = 0; // the same effect against all the controls, covariates ignored
    std::vector<std::string> Warnings;
    // The tasks' names (task_names, or "Task 1", "Task 2"), as the report and
    // the chart write them.
    std::vector<std::string> TaskNames;

    // The name of task `index` (0 or 1).
    const std::string& TaskName(std::size_t index) const { return TaskNames.at(index); }
    double Z() const { return MonteCarlo ? Bayes.Z : Exact.Z; }
};

// "(95% CI = lower to upper )", or its credible interval.
std::string Interval(const std::string& lower, const std::string& upper, bool credible);

// The test's result as the report prints it after " Result: " (the exact
// test: "t = -1.416, p(one-tailed)= 0.08199, df = 43 (p(two-tailed)=
// 0.16398)"; the Bayesian: its p values alone), and the percentage with its
// interval ("8.199075% (95% CI = 2.556178% to 17.583439% )"): for the report
// and the chart alike.
std::string ResultText(const Computed& x, char sep);
std::string PercentWithInterval(const Computed& x, char sep);

// The caption of the unadjusted z and of the adjusted one, as the report and
// the chart name them.
std::string EffectName(const Computed& x);

// The report's section for one Compute.
std::vector<std::string> ComposeSection(const Request& request, const Computed& x);

} // namespace covariates_internal
} // namespace analyses
