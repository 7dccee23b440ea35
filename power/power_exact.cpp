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
#include "distrib/extended_math.h"
#include "distrib/noncentral_t_distribution.h"
#include "distrib/normal_distribution.h"
#include "distrib/special_functions.h"
#include "distrib/student_t_distribution.h"
#include "numerics/normal_quantile_guess.h"

namespace power {

namespace {

constexpr distrib::Extended kSqrtHalf = 0.707106781186547524400844362104849039_ext;

// P(T ≤ t) for Student's t with ν degrees of freedom and t ≤ 0, from whichever
// incomplete beta ratio keeps its argument exact.
distrib::Extended TLowerTail(distrib::Extended t, distrib::Extended nu) {
    const distrib::Extended t2 = t * t;
    const distrib::Extended y = t2 / (nu + t2); // 1 − x, x = ν/(ν + t²)
    if (y < 0.5_ext)
        return (1.0_ext - distrib::IncompleteBetaRatio(y, 0.5_ext, nu / 2.0_ext)) / 2.0_ext;
    return distrib::IncompleteBetaRatio(nu / (nu + t2), nu / 2.0_ext, 0.5_ext) / 2.0_ext;
}

distrib::Extended TDensity(distrib::Extended t, distrib::Extended nu,
                           distrib::Extended logNormaliser) {
    return xmath::exp(logNormaliser - (nu + 1.0_ext) / 2.0_ext * xmath::log1p(t * t / nu));
}

} // namespace

distrib::Extended NormalCdf(distrib::Extended x) {
    return 0.5_ext * xmath::erfc(-x * kSqrtHalf);
}

distrib::Extended NormalQuantile(distrib::Extended p) {
    if (!(p > 0.0_ext && p < 1.0_ext))
        throw distrib::ArgumentError("a probability must lie between 0 and 1");
    if (p > 0.5_ext)
        return -NormalQuantile(1.0_ext - p);
    const distrib::NormalDistribution standard(0.0_ext, 1.0_ext);
    distrib::Extended z = standard.Quantile(p);
    // Two Newton steps on the erfc form polish the search's last bits.
    for (int i = 0; i < 2; ++i) {
        const distrib::Extended density =
            xmath::exp(-z * z / 2.0_ext) * 0.398942280401432677939946059934_ext;
        if (!(density > 0.0_ext))
            break;
        z -= (NormalCdf(z) - p) / density;
    }
    return z;
}

distrib::Extended TQuantile(distrib::Extended p, distrib::Extended nu) {
    if (!(p > 0.0_ext && p < 1.0_ext) || !(nu > 0.0_ext))
        throw distrib::ArgumentError(
            "a t quantile needs 0 < p < 1 and positive degrees of freedom");
    if (p > 0.5_ext)
        return -TQuantile(1.0_ext - p, nu);
    if (p == 0.5_ext)
        return 0.0_ext;
    const distrib::Extended logNormaliser = distrib::StudentTDistribution::NormaliserFor(nu);
    // A start from the normal quantile with the first Cornish-Fisher terms.
    // Below zero the t distribution function is convex, so Newton's method
    // from the right of the root approaches it without overshooting, and from
    // the left overshoots once to the right; a step that would leave the
    // bracket (lo, hi) halves the way to its end instead.
    const distrib::Extended z = numerics::NormalQuantileGuess(static_cast<double>(p));
    distrib::Extended t = z + (z * z * z + z) / (4.0_ext * nu);
    if (!(t < 0.0_ext))
        t = z;
    distrib::Extended lo = -std::numeric_limits<distrib::Extended>::infinity();
    distrib::Extended hi = 0.0_ext;
    for (int iteration = 0; iteration < 400; ++iteration) {
        const distrib::Extended f = TLowerTail(t, nu) - p;
        if (f == 0.0_ext)
            return t;
        if (f < 0.0_ext)
            lo = t;
        else
            hi = t;
        distrib::Extended next = t - f / TDensity(t, nu, logNormaliser);
        if (!(next > lo && next < hi))
            next = xmath::isfinite(lo) ? (lo + hi) / 2.0_ext : 2.0_ext * t;
        if (xmath::fabs(next - t) <=
                4.0_ext * std::numeric_limits<distrib::Extended>::epsilon() * xmath::fabs(t) ||
            next == lo || next == hi)
            return next;
        t = next;
    }
    return t;
}

double TTestPower(distrib::Extended d, distrib::Extended nu, double alpha,
                  Alternative alternative) {
    if (d == 0.0_ext)
        return alpha;
    if (alternative == Alternative::TwoSided) {
        const distrib::Extended c = TQuantile(static_cast<distrib::Extended>(alpha) / 2.0_ext, nu);
        const distrib::NoncentralTDistribution below(nu, d);
        const distrib::NoncentralTDistribution above(nu, -d);
        return static_cast<double>(below.Cdf(c) + above.Cdf(c));
    }
    const distrib::Extended c = TQuantile(alpha, nu);
    const distrib::NoncentralTDistribution t(nu, alternative == Alternative::Less ? d : -d);
    return static_cast<double>(t.Cdf(c));
}

double NormalLimit(double delta, double alpha, Alternative alternative) {
    const distrib::Extended d = delta;
    switch (alternative) {
    case Alternative::Less:
        return static_cast<double>(NormalCdf(NormalQuantile(alpha) - d));
    case Alternative::Greater:
        return static_cast<double>(NormalCdf(d + NormalQuantile(alpha)));
    case Alternative::TwoSided:
        break;
    }
    const distrib::Extended z = NormalQuantile(static_cast<distrib::Extended>(alpha) / 2.0_ext);
    return static_cast<double>(NormalCdf(z - d) + NormalCdf(z + d));
}

double DeficitPower(double delta, std::int64_t n, double alpha, Alternative alternative) {
    const distrib::Extended nn = static_cast<distrib::Extended>(n);
    const distrib::Extended d = delta / xmath::sqrt((nn + 1.0_ext) / nn);
    return TTestPower(d, nn - 1.0_ext, alpha, alternative);
}

double DifferenceSd(double sdX, double sdY, double r) {
    const distrib::Extended sx = sdX;
    const distrib::Extended sy = sdY;
    const distrib::Extended variance = sx * sx + sy * sy - 2.0_ext * r * sx * sy;
    return variance > 0.0_ext ? static_cast<double>(xmath::sqrt(variance)) : 0.0;
}

double DifferenceEffect(double caseX, double meanX, double sdX, double caseY, double meanY,
                        double sdY, double r) {
    const distrib::Extended sx = sdX;
    const distrib::Extended sy = sdY;
    const distrib::Extended sd = xmath::sqrt(sx * sx + sy * sy - 2.0_ext * r * sx * sy);
    return static_cast<double>(((static_cast<distrib::Extended>(caseX) - meanX) -
                                (static_cast<distrib::Extended>(caseY) - meanY)) /
                               sd);
}

} // namespace power
