// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A patient's profile over k tests against healthy norms: either the
// statistics of a control sample of n people (means, standard deviations
// with divisor n − 1, correlations), or the population's own norms.
//
// With a control sample: the squared distance index q = zᵀR⁻¹z of the
// patient's z scores, Hotelling's T² = n·q/(n + 1) and its F test (k and
// n − k degrees of freedom), the chi-square shortcut on n·q/(n − 1), and the
// percentage of the population whose profile is more unusual than the
// patient's with its 95% interval, from the noncentrality of the noncentral F
// distribution of F0 = n(n − k)·q/(k(n − 1)) (k, n − k degrees of freedom,
// noncentrality n·λ for the patient's true index λ) at which F0 is its median,
// 97.5th and 2.5th percentile; each test's deficit test as the two-test
// analysis computes it.
//
// With norms: the distance index q and its chi-square percentage; each test's
// deviation from the patient's own mean of the k z scores, standardized by
// its population standard deviation.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dissociation/statistics.h"
#include "distrib/extended_math.h"
#include "numerics/symmetric_matrix.h"

namespace profile {

// The smallest and largest number of tests.
constexpr std::size_t kMinTests = 2;
constexpr std::size_t kMaxTests = 10;

struct ProfileInputs {
    std::vector<double> Means;
    std::vector<double> Sds;
    numerics::SquareMatrix Correlations;
    std::vector<double> Scores;
    std::optional<std::int32_t> SampleSize; // none: population norms
};

// Throws distrib::ArgumentError with a clinician's message for the first
// fault: a number of tests outside 2…10, lists of the wrong length, a
// standard deviation ≤ 0, n ≤ k, a correlation matrix that is not a
// correlation matrix, not positive definite or singular.
void CheckProfileInputs(const ProfileInputs& inputs);

// The z scores (score − mean)/sd and q = zᵀR⁻¹z.
std::vector<double> ZScores(const ProfileInputs& inputs);
double DistanceIndex(const ProfileInputs& inputs);

// The noncentrality L ≥ 0 with H(f0; d1, d2, L) = probability, H the
// noncentral F distribution function; 0 when H(f0; d1, d2, 0) ≤ probability
// already. Solved until a Newton step moves it by less than 1e-16 of itself.
distrib::Extended NoncentralityAtProbability(distrib::Extended f0, distrib::Extended d1,
                                             distrib::Extended d2, distrib::Extended probability);

struct TestDeficit {
    double Z = 0;
    dissociation::DeficitTest Deficit; // t, one-tailed p, percentage below and its limits
};

struct SampleProfile {
    double Lambda0 = 0; // q
    double T2 = 0;
    double F = 0;
    std::int32_t Df1 = 0;
    std::int32_t Df2 = 0;
    double PF = 0;
    double PChi = 0;
    double F0 = 0;
    double NcpMedian = 0;
    double NcpLow = 0;  // at probability 0.975
    double NcpHigh = 0; // at probability 0.025
    // Proportions (0…1) of the population with a more unusual profile.
    double PD = 0;
    double PDLow = 0;
    double PDHigh = 0;
    std::vector<TestDeficit> Tests;
    // The deficit limits' warnings, test by test, in the order they arose.
    std::vector<std::string> Warnings;
};

struct NormsProfile {
    double D2 = 0;
    double PD2 = 0; // proportion, 0…1
    std::vector<double> Z;
    double MeanZ = 0;
    std::vector<double> Deviation;         // zᵢ − z̄
    std::vector<double> StandardDeviation; // √(1 + ḡ − 2r̄ᵢ)
    std::vector<double> ZDeviation;        // dᵢ / that
    std::vector<double> DeviationPercent;  // 100·Φ(−|zdevᵢ|)
};

// The largest squared distance λ₀ of the patient's profile from the controls'
// means that the sample's analysis takes (its noncentrality interval's cost
// grows with it); beyond it ComputeSampleProfile refuses the scores.
constexpr double kLargestProfileDistance = 100000;
// And the largest n·λ₀, the scale of the noncentrality searched for: beyond
// it the sample's n is refused. The cost is not smooth in n·λ₀: each step of
// a search sums a mixture whose length grows with it, longest at small n
// (where λ₀ is near its own limit), and some rows take many more steps than
// their neighbours (steps at the tail's noise level, or a detour past the
// root). At 10⁸ a row of 7 tests took 5 s and one of 999 controls 3 s; at
// 1.5·10⁷ the slowest searches found took 2 s, at 10⁷ 1.3 s at every k (a
// whole row, with base rates and chart, 1.5 s).
constexpr double kLargestProfileNoncentrality = 1e7;

// Both need checked inputs; Sample needs a sample size.
SampleProfile ComputeSampleProfile(const ProfileInputs& inputs);
NormsProfile ComputeNormsProfile(const ProfileInputs& inputs);

// The number of z scores below Φ⁻¹(c/100), and beyond Φ⁻¹(1 − c/200) either way.
struct AbnormalCounts {
    int OneTailed = 0;
    int TwoTailed = 0;
    double OneTailedCutoff = 0; // Φ⁻¹(c/100)
    double TwoTailedCutoff = 0; // Φ⁻¹(1 − c/200)
};
AbnormalCounts CountAbnormal(const std::vector<double>& z, double cutoffPercent);

} // namespace profile
