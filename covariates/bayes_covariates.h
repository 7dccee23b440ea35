// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The Bayesian covariate tests by Monte Carlo: the posterior of the
// proportion of controls, with the patient's covariate values, scoring below
// the patient on one task (the deficit test), or with a discrepancy between
// two tasks more extreme than the patient's (the difference test, under the
// calibrated or the standard prior). Each number comes with its Monte Carlo
// standard error from equal batches of the draws.
//
// Reproducible: every draw's random numbers depend only on the seed and on
// the block of draws it belongs to, so the result is the same bits for any
// number of threads (see bayes_covariates.cpp for how the calibrated prior's
// rejection step keeps that).

#include <cstdint>
#include <vector>

#include "covariates/conditional_model.h"
#include "numerics/work_control.h"

namespace covariates {

enum class BayesTest { Deficit, DifferenceCalibrated, DifferenceStandard };

struct BayesSettings {
    std::int64_t Draws = 1000000; // T
    std::uint64_t Seed = 1;
    int Threads = 1; // 1: the calling thread only
    // Progress (one unit per draw) and cancellation; null when nobody
    // watches. A cancelled estimate throws numerics::WorkCancelled.
    numerics::WorkControl* Work = nullptr;
};

// A Monte Carlo estimate and its standard error.
struct Estimate {
    double Value = 0;
    double StandardError = 0;
};

struct BayesCovariateResult {
    double Z = 0;   // the patient's effect size from the sample values
    Estimate POne;  // one-tailed p, in the direction of the point estimate
    Estimate PTwo;  // two-tailed p, 2·mean of the per-draw one-tailed p, at most 1
    Estimate Pct;   // percentage of controls more extreme (below, for a deficit)
    Estimate PctLo; // 2.5th and 97.5th percentiles of the per-draw percentage
    Estimate PctHi;
    Estimate ZLo; // 2.5th and 97.5th percentiles of the per-draw effect size
    Estimate ZHi;
    std::int64_t Draws = 0; // draws the estimates are made from
};

// caseTasks: the patient's k task scores; model from FitConditional at the
// patient's covariates. The deficit test takes k = 1, the difference tests
// k = 2. Throws distrib::ArgumentError, with a message for the user, when
// the draws are not from 20 (one per batch of the standard errors) to
// montecarlo::kMaxBayesIterations, when n is too small for the test (the
// deficit and the standard prior need n ≥ m + k + 1, the calibrated prior
// n ≥ m + 4), or when the draws are not finite numbers (extreme inputs) or
// the calibrated prior keeps too few of them (tasks correlating almost ±1
// given the covariates).
BayesCovariateResult EstimateBayesCovariates(const ConditionalModel& model,
                                             const std::vector<double>& caseTasks, BayesTest test,
                                             const BayesSettings& settings);

} // namespace covariates
