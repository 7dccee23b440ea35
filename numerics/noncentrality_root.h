// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The noncentrality of a noncentral t distribution at which a probability is
// reached, found to (nearly) the last bit: the confidence limits of the
// tests that allow for covariates and of regression-based norms. The
// two-test analysis keeps its own bracketing search (dissociation/limits.h),
// whose stopping rule its printed limits depend on.

namespace numerics {

// The λ with G(t; ν, λ) = p, G the noncentral t distribution function with ν
// degrees of freedom: G falls as λ grows, so there is exactly one. Found by a
// bracketed secant (Anderson-Björck) search on G − p, from a normal
// approximation of the root, until the bracket is a few ulps wide. Throws
// distrib::FloatingPointError or distrib::ArgumentError from the
// distribution library, std::domain_error when p is not in (0, 1).
double NoncentralityAtProbability(double t, double nu, double p);

// The 95% interval on a standardized effect from its observed statistic:
// with c = z/√h, the λ with G(c; ν, λ) = 0.975 and with G(c; ν, λ) = 0.025,
// each times √h.
struct EffectInterval {
    double Lower = 0;
    double Upper = 0;
};
EffectInterval EffectLimits(double z, double h, double nu);

} // namespace numerics
