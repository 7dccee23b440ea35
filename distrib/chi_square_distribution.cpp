// SPDX-License-Identifier: BSD-3-Clause
// The chi-square distributions through the incomplete gamma ratio at x/2.

#include "distrib/chi_square_distribution.h"

#include <cmath>

#include "distrib/errors.h"
#include "distrib/extended_math.h"
#include "distrib/monotone_root.h"
#include "distrib/poisson_mixture.h"
#include "distrib/precise_ratios.h"

namespace distrib {

namespace {

void CheckArguments(distrib::Extended k, distrib::Extended L) {
    if (!(k > 0.0_ext) || !xmath::isfinite(k)) {
        throw ArgumentError(
            "The degrees of freedom of the chi-square distribution must be positive");
    }
    if (!(L >= 0.0_ext) || !xmath::isfinite(L)) {
        throw ArgumentError("The noncentrality must be zero or positive");
    }
}

detail::MixtureSums Mixture(distrib::Extended x, distrib::Extended k, distrib::Extended L,
                            unsigned need) {
    CheckArguments(k, L);
    const distrib::Extended half = 0.5_ext * x;
    const distrib::Extended inverseHalf = 1.0_ext / half;
    return detail::SumPoissonMixture(
        0.5_ext * L, 0.5_ext * k,
        [&](distrib::Extended a) {
            const GammaRatios ratios = PreciseGammaRatios(a, half);
            // P(a) − P(a + 1) = (x/2)^a e^(−x/2)/Γ(a + 1).
            const distrib::Extended term =
                xmath::isinf(half)
                    ? 0.0_ext
                    : xmath::exp(a * xmath::log(half) - half - PreciseLogGamma(a + 1.0_ext));
            return BetaRatios{ratios.Lower, ratios.Upper, term};
        },
        [&](distrib::Extended a) { return half / (a + 1.0_ext); },
        [&](distrib::Extended a) { return (a + 1.0_ext) * inverseHalf; }, need);
}

} // namespace

distrib::Extended ChiSquareCdf(distrib::Extended x, distrib::Extended k) {
    return NoncentralChiSquareCdf(x, k, 0.0_ext);
}

distrib::Extended ChiSquareUpperTail(distrib::Extended x, distrib::Extended k) {
    return NoncentralChiSquareUpperTail(x, k, 0.0_ext);
}

distrib::Extended ChiSquareQuantile(distrib::Extended p, distrib::Extended k) {
    CheckArguments(k, 0.0_ext);
    if (!(p > 0.0_ext && p < 1.0_ext)) {
        throw ArgumentError("A quantile needs a probability between 0 and 1");
    }
    const bool lowerSide = p <= 0.5_ext;
    const distrib::Extended q = 1.0_ext - p;
    auto gap = [&](distrib::Extended x) {
        return lowerSide ? ChiSquareCdf(x, k) - p : q - ChiSquareUpperTail(x, k);
    };
    distrib::Extended hi = k > 1.0_ext ? k : 1.0_ext;
    distrib::Extended lo = 0.0_ext;
    while (gap(hi) < 0.0_ext) {
        lo = hi;
        hi *= 2.0_ext;
        if (xmath::isinf(hi)) {
            return hi;
        }
    }
    return detail::SolveBracketed(gap, lo, hi);
}

distrib::Extended NoncentralChiSquareCdf(distrib::Extended x, distrib::Extended k,
                                         distrib::Extended L) {
    if (!(x > 0.0_ext)) {
        CheckArguments(k, L);
        return 0.0_ext;
    }
    return Mixture(x, k, L, detail::kNeedLower).Lower;
}

distrib::Extended NoncentralChiSquareUpperTail(distrib::Extended x, distrib::Extended k,
                                               distrib::Extended L) {
    if (!(x > 0.0_ext)) {
        CheckArguments(k, L);
        return 1.0_ext;
    }
    return Mixture(x, k, L, detail::kNeedUpper).Upper;
}

} // namespace distrib
