// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The sampling steps the Bayesian estimates share, whatever the controls are
// conditioned on: the two-task estimates (scale factors from n) and the
// covariate tests (from the conditional model's ν and leverage h) draw the
// same way and differ only in the numbers they pass in.
//
// Deficit, per draw: σ² = scale/V, V ~ chi-square(df); μ = mean + Z·√(σ²·w),
// Z ~ N(0, 1); z* = (score − μ)/σ. The weight w is 1/n for the two-task
// estimate and the leverage h given covariates.
//
// Difference, per draw: Σ from an inverse Wishart, under the calibrated prior
// the first candidate with u² ≤ 1 − ρ², u uniform; then μ = m + f·L·(Z₁, Z₂)
// with L the lower Cholesky factor of Σ and f = 1/√n or √h, and the patient's
// distances from μ.
//
// The caller computes the weights as it always has: a product a·b is the same
// double as b·a, so w·σ² and σ²·w, f·(L·Z) and (L·Z)·f keep every bit.

#include <atomic>
#include <cstdint>

#include "montecarlo/bayes_random.h"

namespace montecarlo {

// One deficit draw's z* (the patient against that draw's μ and σ).
// `scale` is the sum of squares the chi-square divides (df·s² or ν·Σ*₁₁).
double DrawDeficitZ(BayesRandom& random, double scale, double df, double weight, double mean,
                    double score);

// The calibrated prior's candidates so far in a block, and its budget.
struct CandidateBudget {
    std::int64_t Count = 0;
    std::int64_t Max = 0;
};

// One Σ from `wishart` and its correlation ρ; with `calibrated`, the first
// candidate kept with probability √(1 − ρ²) (u² ≤ 1 − ρ²). False when the
// block's candidates run out or another block gave up (`stop`, looked at
// every 1024 candidates).
bool DrawCovariance(const InverseWishart2& wishart, bool calibrated, BayesRandom& random,
                    CandidateBudget& budget, const std::atomic<bool>& stop, Symmetric2& sigma,
                    double& rho);

// The patient's distances from one draw's means μ = m + f·L·(Z₁, Z₂), given
// the distances d1, d2 from m, and L's first diagonal element.
struct PatientDeviation {
    double E1 = 0; // d1 − f·(L₁₁·Z₁)
    double E2 = 0; // d2 − f·(L₂₁·Z₁ + L₂₂·Z₂)
    double L11 = 0;
};
PatientDeviation DrawPatientDeviation(BayesRandom& random, const Symmetric2& sigma, double d1,
                                      double d2, double factor);

// The standardized difference (E1/σ₁ − E2/σ₂)/√(2 − 2ρ) of a draw.
double StandardizedDifference(const PatientDeviation& e, const Symmetric2& sigma, double rho);

} // namespace montecarlo
