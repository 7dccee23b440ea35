// SPDX-License-Identifier: BSD-3-Clause
// The F distributions through the incomplete beta ratio at y = d₁x/(d₁x + d₂),
// its complement formed as d₂/(d₁x + d₂) rather than 1 − y.

#include "distrib/f_distribution.h"

#include <cmath>

#include "distrib/errors.h"
#include "distrib/extended_math.h"
#include "distrib/monotone_root.h"
#include "distrib/poisson_mixture.h"
#include "distrib/precise_ratios.h"

namespace distrib {

namespace {

void CheckDegrees(distrib::Extended d1, distrib::Extended d2) {
    if (!(d1 > 0.0_ext) || !(d2 > 0.0_ext) || !xmath::isfinite(d1) || !xmath::isfinite(d2)) {
        throw ArgumentError("The degrees of freedom of the F distribution must be positive");
    }
}

void CheckNoncentrality(distrib::Extended L) {
    if (!(L >= 0.0_ext) || !xmath::isfinite(L)) {
        throw ArgumentError("The noncentrality must be zero or positive");
    }
}

struct Point {
    distrib::Extended Y;
    distrib::Extended Complement;
};

Point PointOf(distrib::Extended x, distrib::Extended d1, distrib::Extended d2) {
    if (xmath::isinf(x)) {
        return Point{1.0_ext, 0.0_ext};
    }
    const distrib::Extended scaled = d1 * x;
    return Point{scaled / (scaled + d2), d2 / (scaled + d2)};
}

detail::MixtureSums Mixture(distrib::Extended x, distrib::Extended d1, distrib::Extended d2,
                            distrib::Extended L, unsigned need) {
    CheckDegrees(d1, d2);
    CheckNoncentrality(L);
    const Point point = PointOf(x, d1, d2);
    const distrib::Extended b = 0.5_ext * d2;
    const distrib::Extended inverseY = 1.0_ext / point.Y;
    // The central ratio bounds the lower ratios of the terms below the start.
    const distrib::Extended lowest =
        (need & detail::kNeedLower) != 0 && L > 2.0_ext
            ? PreciseBetaRatios(0.5_ext * d1, b, point.Y, point.Complement).Lower
            : 1.0_ext;
    return detail::SumPoissonMixture(
        0.5_ext * L, 0.5_ext * d1,
        [&](distrib::Extended a) { return PreciseBetaRatios(a, b, point.Y, point.Complement); },
        [&](distrib::Extended a) { return point.Y * (a + b) / (a + 1.0_ext); },
        [&](distrib::Extended a) { return (a + 1.0_ext) * inverseY / (a + b); }, need, lowest);
}

} // namespace

distrib::Extended FCdf(distrib::Extended x, distrib::Extended d1, distrib::Extended d2) {
    return NoncentralFCdf(x, d1, d2, 0.0_ext);
}

distrib::Extended FUpperTail(distrib::Extended x, distrib::Extended d1, distrib::Extended d2) {
    return NoncentralFUpperTail(x, d1, d2, 0.0_ext);
}

distrib::Extended FQuantile(distrib::Extended p, distrib::Extended d1, distrib::Extended d2) {
    CheckDegrees(d1, d2);
    if (!(p > 0.0_ext && p < 1.0_ext)) {
        throw ArgumentError("A quantile needs a probability between 0 and 1");
    }
    // Solve on the tail that holds p, so that neither side loses digits.
    const bool lowerSide = p <= 0.5_ext;
    const distrib::Extended q = 1.0_ext - p;
    auto gap = [&](distrib::Extended x) {
        return lowerSide ? FCdf(x, d1, d2) - p : q - FUpperTail(x, d1, d2);
    };
    distrib::Extended hi = 1.0_ext;
    while (gap(hi) < 0.0_ext) {
        hi *= 4.0_ext;
        if (xmath::isinf(hi)) {
            return hi;
        }
    }
    distrib::Extended lo = 0.0_ext;
    if (!lowerSide) {
        lo = 1.0_ext;
        while (gap(lo) > 0.0_ext && lo > 0.0_ext) {
            hi = lo;
            lo *= 0.25_ext;
        }
    }
    return detail::SolveBracketed(gap, lo, hi);
}

distrib::Extended NoncentralFCdf(distrib::Extended x, distrib::Extended d1, distrib::Extended d2,
                                 distrib::Extended L) {
    if (!(x > 0.0_ext)) {
        CheckDegrees(d1, d2);
        CheckNoncentrality(L);
        return 0.0_ext;
    }
    return Mixture(x, d1, d2, L, detail::kNeedLower).Lower;
}

distrib::Extended NoncentralFUpperTail(distrib::Extended x, distrib::Extended d1,
                                       distrib::Extended d2, distrib::Extended L) {
    if (!(x > 0.0_ext)) {
        CheckDegrees(d1, d2);
        CheckNoncentrality(L);
        return 1.0_ext;
    }
    return Mixture(x, d1, d2, L, detail::kNeedUpper).Upper;
}

distrib::Extended NoncentralFDensity(distrib::Extended x, distrib::Extended d1,
                                     distrib::Extended d2, distrib::Extended L) {
    CheckDegrees(d1, d2);
    CheckNoncentrality(L);
    if (x < 0.0_ext || xmath::isinf(x)) {
        return 0.0_ext;
    }
    if (x == 0.0_ext) {
        // Only the first term reaches 0: the central F(d₁, d₂) density there.
        if (d1 > 2.0_ext) {
            return 0.0_ext;
        }
        if (d1 < 2.0_ext) {
            return INFINITY;
        }
        return xmath::exp(-0.5_ext * L);
    }
    // With t(a) = y^a(1 − y)^b/(a·B(a, b)), the beta density of y times dy/dx
    // is a·t(a)/x.
    return Mixture(x, d1, d2, L, detail::kNeedDensity).WeightedTerms / x;
}

TailWithSlope NoncentralFTailAndSlope(distrib::Extended x, distrib::Extended d1,
                                      distrib::Extended d2, distrib::Extended L, bool upperTail) {
    if (!(x > 0.0_ext)) {
        CheckDegrees(d1, d2);
        CheckNoncentrality(L);
        return TailWithSlope{upperTail ? 1.0_ext : 0.0_ext, 0.0_ext};
    }
    const detail::MixtureSums sums = Mixture(
        x, d1, d2, L, (upperTail ? detail::kNeedUpper : detail::kNeedLower) | detail::kNeedSteps);
    // dH/dλ = −Σ w_j t_j with λ = L/2.
    const distrib::Extended slope = -0.5_ext * sums.Steps;
    return upperTail ? TailWithSlope{sums.Upper, -slope} : TailWithSlope{sums.Lower, slope};
}

} // namespace distrib
