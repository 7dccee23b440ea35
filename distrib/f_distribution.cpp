// SPDX-License-Identifier: BSD-3-Clause
// The F distributions through the incomplete beta ratio at y = d₁x/(d₁x + d₂),
// its complement formed as d₂/(d₁x + d₂) rather than 1 − y.

#include "distrib/f_distribution.h"

#include <cmath>

#include "distrib/errors.h"
#include "distrib/monotone_root.h"
#include "distrib/poisson_mixture.h"
#include "distrib/precise_ratios.h"

namespace distrib {

namespace {

// Turns the F distribution into a Poisson-weighted sum of beta ratios. The tails, density and
// slope check their arguments, settle the x that need no series, and otherwise go through Mixture,
// asking only for the sums they use. The central functions are the noncentral ones at L = 0, and
// the quantile inverts them by bracketing a root and then solving.
void CheckDegrees(long double d1, long double d2) {
    // The comparisons are negated so that a NaN, which fails every ordering test, is rejected too.
    if (!(d1 > 0.0L) || !(d2 > 0.0L) || !std::isfinite(d1) || !std::isfinite(d2)) {
        throw ArgumentError("The degrees of freedom of the F distribution must be positive");
    }
}

void CheckNoncentrality(long double L) {
    if (!(L >= 0.0L) || !std::isfinite(L)) {
        throw ArgumentError("The noncentrality must be zero or positive");
    }
}

struct Point {
    long double Y;
    long double Complement;
};

Point PointOf(long double x, long double d1, long double d2) {
    // Infinity is set apart because the quotient below would be infinity over infinity, a NaN.
    if (std::isinf(x)) {
        return Point{1.0L, 0.0L};
    }
    const long double scaled = d1 * x;
    // For x = 3, d1 = 2 and d2 = 4, scaled is 6, giving Y = 0.6 and Complement = 0.4. Dividing
    // separately keeps the digits of a tiny Complement.
    return Point{scaled / (scaled + d2), d2 / (scaled + d2)};
}

detail::MixtureSums Mixture(long double x, long double d1, long double d2, long double L,
                            unsigned need) {
    CheckDegrees(d1, d2);
    CheckNoncentrality(L);
    const Point point = PointOf(x, d1, d2);
    const long double b = 0.5L * d2;
    // Y must not be zero here, so callers handle x = 0 before they come this far.
    const long double inverseY = 1.0L / point.Y;
    // The central ratio bounds the lower ratios of the terms below the start.
    const long double lowest =
        (need & detail::kNeedLower) != 0 && L > 2.0L
            ? PreciseBetaRatios(0.5L * d1, b, point.Y, point.Complement).Lower
            : 1.0L;
    // The last two functions are the ratio t(a + 1)/t(a) of the beta terms and its inverse. With Y
    // = 0.6, b = 2 and a = 1 the ratio is 0.6·3/2 = 0.9.
    return detail::SumPoissonMixture(
        0.5L * L, 0.5L * d1,
        [&](long double a) { return PreciseBetaRatios(a, b, point.Y, point.Complement); },
        [&](long double a) { return point.Y * (a + b) / (a + 1.0L); },
        [&](long double a) { return (a + 1.0L) * inverseY / (a + b); }, need, lowest);
}

} // namespace

long double FCdf(long double x, long double d1, long double d2) {
    return NoncentralFCdf(x, d1, d2, 0.0L);
}

long double FUpperTail(long double x, long double d1, long double d2) {
    return NoncentralFUpperTail(x, d1, d2, 0.0L);
}

long double FQuantile(long double p, long double d1, long double d2) {
    CheckDegrees(d1, d2);
    if (!(p > 0.0L && p < 1.0L)) {
        throw ArgumentError("A quantile needs a probability between 0 and 1");
    }
    // Solve on the tail that holds p, so that neither side loses digits.
    const bool lowerSide = p <= 0.5L;
    const long double q = 1.0L - p;
    // Both forms rise with x and cross zero at the quantile, so the bracketing loops need only the
    // sign.
    auto gap = [&](long double x) {
        return lowerSide ? FCdf(x, d1, d2) - p : q - FUpperTail(x, d1, d2);
    };
    long double hi = 1.0L;
    while (gap(hi) < 0.0L) {
        hi *= 4.0L;
        if (std::isinf(hi)) {
            return hi;
        }
    }
    long double lo = 0.0L;
    if (!lowerSide) {
        lo = 1.0L;
        // Runs only if the gap at 1 was already positive; hi follows lo down, leaving a bracket
        // whose ends differ by a factor of 4.
        while (gap(lo) > 0.0L && lo > 0.0L) {
            hi = lo;
            lo *= 0.25L;
        }
    }
    return detail::SolveBracketed(gap, lo, hi);
}

long double NoncentralFCdf(long double x, long double d1, long double d2, long double L) {
    if (!(x > 0.0L)) {
        // Checking before the early return makes bad parameters throw whatever x is.
        CheckDegrees(d1, d2);
        CheckNoncentrality(L);
        return 0.0L;
    }
    return Mixture(x, d1, d2, L, detail::kNeedLower).Lower;
}

long double NoncentralFUpperTail(long double x, long double d1, long double d2, long double L) {
    if (!(x > 0.0L)) {
        CheckDegrees(d1, d2);
        CheckNoncentrality(L);
        return 1.0L;
    }
    return Mixture(x, d1, d2, L, detail::kNeedUpper).Upper;
}

long double NoncentralFDensity(long double x, long double d1, long double d2, long double L) {
    CheckDegrees(d1, d2);
    CheckNoncentrality(L);
    if (x < 0.0L || std::isinf(x)) {
        return 0.0L;
    }
    // Zero has its own branch because the general formula divides by x. The central density
    // behaves like x^(d1/2 − 1) there, so d1 = 2 separates a zero from a pole.
    if (x == 0.0L) {
        // Only the first term reaches 0: the central F(d₁, d₂) density there.
        if (d1 > 2.0L) {
            return 0.0L;
        }
        if (d1 < 2.0L) {
            return INFINITY;
        }
        return std::exp(-0.5L * L);
    }
    // With t(a) = y^a(1 − y)^b/(a·B(a, b)), the beta density of y times dy/dx
    // is a·t(a)/x.
    return Mixture(x, d1, d2, L, detail::kNeedDensity).WeightedTerms / x;
}

TailWithSlope NoncentralFTailAndSlope(long double x, long double d1, long double d2, long double L,
                                      bool upperTail) {
    if (!(x > 0.0L)) {
        CheckDegrees(d1, d2);
        CheckNoncentrality(L);
        return TailWithSlope{upperTail ? 1.0L : 0.0L, 0.0L};
    }
    const detail::MixtureSums sums = Mixture(
        x, d1, d2, L, (upperTail ? detail::kNeedUpper : detail::kNeedLower) | detail::kNeedSteps);
    // dH/dλ = −Σ w_j t_j with λ = L/2.
    const long double slope = -0.5L * sums.Steps;
    // The tails sum to 1, so their slopes are opposite: Steps = 0.4 gives −0.2 for the lower and
    // 0.2 for the upper.
    return upperTail ? TailWithSlope{sums.Upper, -slope} : TailWithSlope{sums.Lower, slope};
}

} // namespace distrib
