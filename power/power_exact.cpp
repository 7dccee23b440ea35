// SPDX-License-Identifier: BSD-3-Clause
// Exact power of the t tests, the test with covariates and the profile test.
//
// Every probability is taken on the side where it is small, so that a power
// near 0 keeps its relative precision: P(T ≥ c) under noncentrality d is
// P(T ≤ −c) under −d, and the t quantiles are taken below one half and
// reflected.

#include "power/power_exact.h"

#include <cmath>
#include <limits>

#include "distrib/errors.h"
#include "distrib/noncentral_t_distribution.h"
#include "distrib/normal_distribution.h"
#include "distrib/special_functions.h"
#include "distrib/student_t_distribution.h"
#include "numerics/normal_quantile_guess.h"

namespace power {

namespace {

constexpr long double kSqrtHalf = 0.707106781186547524400844362104849039L;

// P(T ≤ t) for Student's t with ν degrees of freedom and t ≤ 0, from whichever
// incomplete beta ratio keeps its argument exact.
long double TLowerTail(long double t, long double nu) {
    const long double t2 = t * t;
    const long double y = t2 / (nu + t2); // 1 − x, x = ν/(ν + t²)
    if (y < 0.5L)
        return (1.0L - distrib::IncompleteBetaRatio(y, 0.5L, nu / 2.0L)) / 2.0L;
    return distrib::IncompleteBetaRatio(nu / (nu + t2), nu / 2.0L, 0.5L) / 2.0L;
}

long double TDensity(long double t, long double nu, long double logNormaliser) {
    return std::exp(logNormaliser - (nu + 1.0L) / 2.0L * std::log1p(t * t / nu));
}

} // namespace

long double NormalCdf(long double x) {
    return 0.5L * std::erfc(-x * kSqrtHalf);
}

long double NormalQuantile(long double p) {
    if (!(p > 0.0L && p < 1.0L))
        throw distrib::ArgumentError("a probability must lie between 0 and 1");
    if (p > 0.5L)
        return -NormalQuantile(1.0L - p);
    const distrib::NormalDistribution standard(0.0L, 1.0L);
    long double z = standard.Quantile(p);
    // Two Newton steps on the erfc form polish the search's last bits.
    for (int i = 0; i < 2; ++i) {
        const long double density = std::exp(-z * z / 2.0L) * 0.398942280401432677939946059934L;
        if (!(density > 0.0L))
            break;
        z -= (NormalCdf(z) - p) / density;
    }
    return z;
}

long double TQuantile(long double p, long double nu) {
    if (!(p > 0.0L && p < 1.0L) || !(nu > 0.0L))
        throw distrib::ArgumentError(
            "a t quantile needs 0 < p < 1 and positive degrees of freedom");
    if (p > 0.5L)
        return -TQuantile(1.0L - p, nu);
    if (p == 0.5L)
        return 0.0L;
    const long double logNormaliser = distrib::StudentTDistribution::NormaliserFor(nu);
    // A start from the normal quantile with the first Cornish-Fisher terms.
    // Below zero the t distribution function is convex, so Newton's method
    // from the right of the root approaches it without overshooting, and from
    // the left overshoots once to the right; a step that would leave the
    // bracket (lo, hi) halves the way to its end instead.
    const long double z = numerics::NormalQuantileGuess(static_cast<double>(p));
    long double t = z + (z * z * z + z) / (4.0L * nu);
    if (!(t < 0.0L))
        t = z;
    long double lo = -std::numeric_limits<long double>::infinity();
    long double hi = 0.0L;
    for (int iteration = 0; iteration < 400; ++iteration) {
        const long double f = TLowerTail(t, nu) - p;
        if (f == 0.0L)
            return t;
        if (f < 0.0L)
            lo = t;
        else
            hi = t;
        long double next = t - f / TDensity(t, nu, logNormaliser);
        if (!(next > lo && next < hi))
            next = std::isfinite(lo) ? (lo + hi) / 2.0L : 2.0L * t;
        if (std::fabs(next - t) <=
                4.0L * std::numeric_limits<long double>::epsilon() * std::fabs(t) ||
            next == lo || next == hi)
            return next;
        t = next;
    }
    return t;
}

double TTestPower(long double d, long double nu, double alpha, Alternative alternative) {
    if (d == 0.0L)
        return alpha;
    if (alternative == Alternative::TwoSided) {
        const long double c = TQuantile(static_cast<long double>(alpha) / 2.0L, nu);
        const distrib::NoncentralTDistribution below(nu, d);
        const distrib::NoncentralTDistribution above(nu, -d);
        return static_cast<double>(below.Cdf(c) + above.Cdf(c));
    }
    const long double c = TQuantile(alpha, nu);
    const distrib::NoncentralTDistribution t(nu, alternative == Alternative::Less ? d : -d);
    return static_cast<double>(t.Cdf(c));
}

double NormalLimit(double delta, double alpha, Alternative alternative) {
    const long double d = delta;
    switch (alternative) {
    case Alternative::Less:
        return static_cast<double>(NormalCdf(NormalQuantile(alpha) - d));
    case Alternative::Greater:
        return static_cast<double>(NormalCdf(d + NormalQuantile(alpha)));
    case Alternative::TwoSided:
        break;
    }
    const long double z = NormalQuantile(static_cast<long double>(alpha) / 2.0L);
    return static_cast<double>(NormalCdf(z - d) + NormalCdf(z + d));
}

double DeficitPower(double delta, std::int64_t n, double alpha, Alternative alternative) {
    const long double nn = static_cast<long double>(n);
    const long double d = delta / std::sqrt((nn + 1.0L) / nn);
    return TTestPower(d, nn - 1.0L, alpha, alternative);
}

double DifferenceSd(double sdX, double sdY, double r) {
    const long double sx = sdX;
    const long double sy = sdY;
    const long double variance = sx * sx + sy * sy - 2.0L * r * sx * sy;
    return variance > 0.0L ? static_cast<double>(std::sqrt(variance)) : 0.0;
}

double DifferenceEffect(double caseX, double meanX, double sdX, double caseY, double meanY,
                        double sdY, double r) {
    const long double sx = sdX;
    const long double sy = sdY;
    const long double sd = std::sqrt(sx * sx + sy * sy - 2.0L * r * sx * sy);
    return static_cast<double>(
        ((static_cast<long double>(caseX) - meanX) - (static_cast<long double>(caseY) - meanY)) /
        sd);
}

} // namespace power
