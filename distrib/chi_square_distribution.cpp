// SPDX-License-Identifier: BSD-3-Clause
// The chi-square distributions through the incomplete gamma ratio at x/2.

#include "distrib/chi_square_distribution.h"

#include <cmath>

#include "distrib/errors.h"
#include "distrib/monotone_root.h"
#include "distrib/poisson_mixture.h"
#include "distrib/precise_ratios.h"

namespace distrib {

namespace {

void CheckArguments(long double k, long double L) {
    if (!(k > 0.0L) || !std::isfinite(k)) {
        throw ArgumentError(
            "The degrees of freedom of the chi-square distribution must be positive");
    }
    if (!(L >= 0.0L) || !std::isfinite(L)) {
        throw ArgumentError("The noncentrality must be zero or positive");
    }
}

detail::MixtureSums Mixture(long double x, long double k, long double L, unsigned need) {
    CheckArguments(k, L);
    const long double half = 0.5L * x;
    const long double inverseHalf = 1.0L / half;
    return detail::SumPoissonMixture(
        0.5L * L, 0.5L * k,
        [&](long double a) {
            const GammaRatios ratios = PreciseGammaRatios(a, half);
            // P(a) − P(a + 1) = (x/2)^a e^(−x/2)/Γ(a + 1).
            const long double term =
                std::isinf(half) ? 0.0L
                                 : std::exp(a * std::log(half) - half - PreciseLogGamma(a + 1.0L));
            return BetaRatios{ratios.Lower, ratios.Upper, term};
        },
        [&](long double a) { return half / (a + 1.0L); },
        [&](long double a) { return (a + 1.0L) * inverseHalf; }, need);
}

} // namespace

long double ChiSquareCdf(long double x, long double k) {
    return NoncentralChiSquareCdf(x, k, 0.0L);
}

long double ChiSquareUpperTail(long double x, long double k) {
    return NoncentralChiSquareUpperTail(x, k, 0.0L);
}

long double ChiSquareQuantile(long double p, long double k) {
    CheckArguments(k, 0.0L);
    if (!(p > 0.0L && p < 1.0L)) {
        throw ArgumentError("A quantile needs a probability between 0 and 1");
    }
    const bool lowerSide = p <= 0.5L;
    const long double q = 1.0L - p;
    auto gap = [&](long double x) {
        return lowerSide ? ChiSquareCdf(x, k) - p : q - ChiSquareUpperTail(x, k);
    };
    long double hi = k > 1.0L ? k : 1.0L;
    long double lo = 0.0L;
    while (gap(hi) < 0.0L) {
        lo = hi;
        hi *= 2.0L;
        if (std::isinf(hi)) {
            return hi;
        }
    }
    return detail::SolveBracketed(gap, lo, hi);
}

long double NoncentralChiSquareCdf(long double x, long double k, long double L) {
    if (!(x > 0.0L)) {
        CheckArguments(k, L);
        return 0.0L;
    }
    return Mixture(x, k, L, detail::kNeedLower).Lower;
}

long double NoncentralChiSquareUpperTail(long double x, long double k, long double L) {
    if (!(x > 0.0L)) {
        CheckArguments(k, L);
        return 1.0L;
    }
    return Mixture(x, k, L, detail::kNeedUpper).Upper;
}

} // namespace distrib
