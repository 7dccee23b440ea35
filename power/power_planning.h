// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Planning a case study with a test whose power has a closed form: the power
// at a number of controls, its limit, the smallest number of controls that
// reaches a target power, the power against the number of controls, and the
// smallest effect detectable with a given number of controls and power.

#include <cstdint>
#include <vector>

#include "power/power_exact.h"

namespace power {

enum class ExactTest { Deficit, Difference, Covariates, Profile };

struct ExactDesign {
    ExactTest Test = ExactTest::Deficit;
    Alternative Side = Alternative::Less; // not used by the profile test
    double Alpha = 0.05;
    // δ (deficit, covariates), δ_D (difference) or δ² (profile).
    double Effect = 0;
    int Covariates = 0; // m
    double LambdaX = 0; // λ_x
    int Tasks = 0;      // k
};

// The most controls any search or curve here considers.
inline constexpr std::int64_t kMaxControls = 100000;

// The fewest controls the test runs with: 2 (deficit, difference), m + 2
// (covariates), k + 1 (profile).
std::int64_t MinControls(const ExactDesign& design);

double PowerAt(const ExactDesign& design, std::int64_t n);
double PowerLimit(const ExactDesign& design);

// True where the power is known to grow with n: the profile test and the
// two-sided t tests (an F test whose power grows with its denominator degrees
// of freedom and with its noncentrality, both of which grow with n). For the
// other tests every n below the answer is checked.
bool PowerGrowsWithN(const ExactDesign& design);

enum class SampleSizeStatus {
    Found,        // N reaches the target
    Unachievable, // the target is at or above the limit
    Beyond,       // below the limit, but not reached with kMaxControls controls
};

struct SampleSize {
    SampleSizeStatus Status = SampleSizeStatus::Found;
    std::int64_t N = 0;
    double PowerAtN = 0;
    bool HasBelow = false; // N > MinControls
    double PowerBelow = 0; // at N − 1
    double Limit = 0;
};

// The smallest n ≥ MinControls whose power is at least `target` (0 < target
// < 1). Never stops because the power grows slowly: where the power is known
// to grow with n the answer is bracketed by doubling and found by bisection;
// elsewhere each n from the smallest upward is tried (the test with
// covariates skipping, by a bound that cannot be beaten, the n whose power
// cannot reach the target).
SampleSize FindSampleSize(const ExactDesign& design, double target);

struct CurvePoint {
    std::int64_t N = 0;
    double Power = 0;
};

// The power at every n from `from` to `to` when there are at most
// `maxPoints` of them; otherwise at maxPoints n spread evenly over the range
// (both ends among them), with each n of `include` in the range added.
std::vector<CurvePoint> PowerCurve(const ExactDesign& design, std::int64_t from, std::int64_t to,
                                   int maxPoints, const std::vector<std::int64_t>& include);

// The smallest effect, in the test's direction, that the test detects with
// probability `target` using n controls: a δ (negative for a test of `less`),
// a δ_D, or a δ² for the profile test. 0 when target ≤ α. Found by bisection
// on the power, which grows with the size of the effect.
double DetectableEffect(const ExactDesign& design, std::int64_t n, double target);

} // namespace power
