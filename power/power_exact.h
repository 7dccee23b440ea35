// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Exact power of the single-case tests that have a closed form: the t tests
// (the test for a deficit and the unstandardized difference test, which is the
// same test on the difference between two tasks), the test for a deficit
// allowing for covariates (a one-dimensional integral over the noncentral F)
// and the profile test (the noncentral F), each with its limit as the number
// of controls grows. Numbers in, numbers out.

#include <cstdint>

#include "distrib/extended_math.h"

namespace power {

enum class Alternative { Less, Greater, TwoSided };

// t_{p,ν}, the p-quantile of Student's t with ν > 0 degrees of freedom, from
// the incomplete beta ratio at every ν (no normal approximation for large ν),
// by Newton's method kept inside a bracket.
distrib::Extended TQuantile(distrib::Extended p, distrib::Extended nu);

// z_p = Φ⁻¹(p).
distrib::Extended NormalQuantile(distrib::Extended p);
distrib::Extended NormalCdf(distrib::Extended x);

// π(d; ν): the probability that a t test with ν degrees of freedom at level
// alpha rejects when its statistic follows the noncentral t with
// noncentrality d.
double TTestPower(distrib::Extended d, distrib::Extended nu, double alpha, Alternative alternative);

// The same test's power when the controls' parameters are known (the z test
// on the patient's score): the limit of π(δ√(n/(n + 1)); n − 1) as n grows.
double NormalLimit(double delta, double alpha, Alternative alternative);

// The test for a deficit with n controls when the patient's expected score
// lies delta control SDs from the control mean.
double DeficitPower(double delta, std::int64_t n, double alpha, Alternative alternative);

// The patient's expected difference between two tasks in control SDs of the
// difference; sdDifference is σ_D.
double DifferenceSd(double sdX, double sdY, double r);
double DifferenceEffect(double caseX, double meanX, double sdX, double caseY, double meanY,
                        double sdY, double r);

// The test for a deficit allowing for m covariates, n > m + 1 controls, the
// patient's covariates lamX = (x* − μ)ᵀΣ⁻¹(x* − μ) from the covariates' mean:
// π(δ/√(1 + h); n − m − 1) averaged over h = 1/n + m·f/(n(n − m)), f noncentral
// F with m and n − m degrees of freedom and noncentrality n·lamX.
double CovariatesPower(double delta, int m, double lamX, std::int64_t n, double alpha,
                       Alternative alternative);

// The profile test on k tasks with n > k controls: P(F' > F_{1−α}(k, n − k)),
// F' noncentral F with noncentrality n·δ²/(n + 1); and its limit, the
// chi-square test with δ² known.
double ProfilePower(int k, double delta2, std::int64_t n, double alpha);
double ProfileLimit(int k, double delta2, double alpha);

} // namespace power
