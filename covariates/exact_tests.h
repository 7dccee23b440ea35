// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The exact covariate tests: a deficit on one task, and the unstandardized
// difference between two tasks, each against the controls who share the
// patient's covariate values (the conditional model), with the 95% interval
// on the effect size from the noncentral t.

#include <vector>

#include "covariates/conditional_model.h"

namespace covariates {

struct ExactResult {
    double Z = 0;    // the covariate-adjusted effect size
    double T = 0;    // z/√(1 + h)
    double Df = 0;   // ν = n − m − 1
    double POne = 0; // one-tailed, in the direction of the patient's deviation
    double PTwo = 0;
    double Pct = 0;   // percentage of controls below the patient (deficit) or more extreme
    double PctLo = 0; // (difference), and its 95% interval
    double PctHi = 0;
    double ZLo = 0; // the 95% interval on z
    double ZHi = 0;
};

// The deficit test on task 1 for the patient's score `caseTask`.
ExactResult ExactDeficit(const ConditionalModel& model, double caseTask);

// The unstandardized difference task 1 − task 2 for the patient's two scores:
// the deficit test on D = Y₁ − Y₂, whose conditional mean is μ̂₁ − μ̂₂ and
// whose conditional variance is Σ*₁₁ + Σ*₂₂ − 2Σ*₁₂. The percentage and its
// limits are one-tailed in the direction of the patient's difference.
ExactResult ExactRawDifference(const ConditionalModel& model, const std::vector<double>& caseTasks);

// Φ(x) and F_ν(t), accurate far into the tails (a limit's percentage near
// 1e-20 keeps its digits).
double NormalCdf(double x);
double StudentTCdf(double t, double nu);

} // namespace covariates
