// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The covariate tests by name, the checks a control sample must pass before
// a test is computed from it (refusals a clinician can act on), and the
// notes on inputs that are usable but call for care (warnings, never
// refusals).

#include <cstddef>
#include <string>
#include <vector>

#include "covariates/conditional_model.h"

namespace covariates {

enum class CovariateTest {
    Deficit,                   // one task, exact
    DeficitBayes,              // one task, Monte Carlo
    DifferenceBayesCalibrated, // two tasks, standardized, calibrated prior
    DifferenceBayesStandard,   // two tasks, standardized, standard prior
    DifferenceRaw,             // two tasks, unstandardized, exact
};

// "deficit", "deficit_bayes", "difference_bayes_cal", "difference_bayes_std",
// "difference_raw", in that order.
const std::vector<std::string>& CovariateTestNames();
const char* CovariateTestName(CovariateTest test);
// False when `word` (lower case) names no test.
bool ParseCovariateTest(const std::string& word, CovariateTest& test);

std::size_t TasksOf(CovariateTest test); // 1 or 2
bool IsMonteCarlo(CovariateTest test);
// The least n the test allows with m covariates: m + 2 for one task, m + 3
// for two (k + m variables need k + m + 1 cases for a positive definite
// correlation matrix), m + 4 under the calibrated prior (its Wishart draws
// need n − m − 2 ≥ 2 degrees of freedom).
int MinimumSampleSize(CovariateTest test, std::size_t covariates);

// Refuses the sample for `test` with distrib::ArgumentError, the first fault
// in this order: the test is for another number of tasks; a list of the
// wrong length; a standard deviation ≤ 0; n too small; a correlation outside
// [−1, 1]; a diagonal entry other than 1; an asymmetric pair; a matrix that
// is not positive definite; a singular one, named by its cause (collinear
// covariates, a task the covariates predict exactly, two tasks that
// correlate ±1 given the covariates).
void CheckSample(const ControlSample& sample, CovariateTest test);

// The leverage above which lie 1% of the controls' own leverages
// h_i = 1/n + D_i²/(n − 1), D_i² the Mahalanobis distance of control i's
// covariates from their means. Under multivariate normality
// n·D_i²/(n − 1)² follows Beta(m/2, (n − m − 1)/2) exactly, so the limit is
// 1/n + (n − 1)/n · B⁻¹(0.99; m/2, (n − m − 1)/2).
double LeverageLimit(int sampleSize, std::size_t covariates);
inline constexpr double kLeverageQuantile = 0.99;

// A covariate whose correlation with every task is below this in size
// explains under 1% of a task's variance: it costs a degree of freedom and
// buys next to nothing.
inline constexpr double kWeakCorrelation = 0.1;

// The notes on a usable sample and patient, in order: the patient's
// covariate values beyond the controls' (h above LeverageLimit), each
// covariate that barely correlates with any task. `decimalSeparator` for the
// numbers they quote.
std::vector<std::string> SampleWarnings(const ControlSample& sample, const ConditionalModel& model,
                                        char decimalSeparator);

} // namespace covariates
