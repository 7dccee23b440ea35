// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The Poisson mixture Σ_j e^(−λ)λ^j/j! · R_j of ratios R_j = R(a₀ + j) that
// step by one known term, R(a) − R(a + 1) = t(a), summed outward from the
// largest Poisson weight (j = ⌊λ⌋) so that no weight underflows before the
// terms that matter: both the lower ratios and their complements, each summed
// with its stable recurrence outward (the lower ratio grows downward, the
// upper one upward), stopped once what is left cannot reach 1e-21 of the sum.
// A noncentrality of thousands costs a few hundred terms each way.

#include <cmath>
#include <cstdint>

#include "distrib/errors.h"
#include "distrib/precise_ratios.h"

namespace distrib::detail {

struct MixtureSums {
    long double Lower = 0.0L;
    long double Upper = 0.0L;
    // Σ_j w_j·(a₀ + j)·t(a₀ + j), which the densities need.
    long double WeightedTerms = 0.0L;
};

// start(a) gives {R(a), 1 − R(a), t(a)} at the start; up(a) is t(a + 1)/t(a).
// A side stops only where its density terms a·t(a) fall, so that the bound on
// what is left holds for them too.
template <typename Start, typename UpRatio>
MixtureSums SumPoissonMixture(long double lambda, long double a0, Start start, UpRatio up) {
    constexpr long double kNegligible = 1e-21L;
    constexpr std::int64_t kTermCap = 50000000;
    const long double j0Real = std::floor(lambda);
    if (!(j0Real < 4e15L)) {
        throw ArgumentError("The noncentrality is too large");
    }
    const std::int64_t j0 = static_cast<std::int64_t>(j0Real);
    const long double w0 =
        lambda > 0.0L
            ? std::exp(-lambda + j0Real * std::log(lambda) - PreciseLogGamma(j0Real + 1.0L))
            : 1.0L;
    const long double a0Start = a0 + j0Real;
    const BetaRatios first = start(a0Start);
    MixtureSums sums;
    sums.Lower = w0 * first.Lower;
    sums.Upper = w0 * first.Upper;
    sums.WeightedTerms = w0 * a0Start * first.Term;
    if (lambda == 0.0L) {
        return sums;
    }
    // Upward: R(a + 1) = R(a) − t(a), 1 − R(a + 1) = 1 − R(a) + t(a).
    {
        long double w = w0;
        long double lower = first.Lower;
        long double upper = first.Upper;
        long double t = first.Term;
        long double a = a0Start;
        for (std::int64_t j = j0 + 1; j - j0 < kTermCap; ++j) {
            const long double jr = static_cast<long double>(j);
            w *= lambda / jr;
            lower = std::fmax(lower - t, 0.0L);
            upper = std::fmin(upper + t, 1.0L);
            const long double before = a * t;
            t *= up(a);
            a += 1.0L;
            const bool densityFalls = a * t <= before;
            sums.Lower += w * lower;
            sums.Upper += w * upper;
            sums.WeightedTerms += w * a * t;
            // Weights beyond j fall at least as fast as r^i, r = λ/(j + 1) < 1.
            const long double left = w / (1.0L - lambda / (jr + 1.0L));
            if (left * lower <= kNegligible * sums.Lower && left <= kNegligible * sums.Upper &&
                densityFalls && left * a * t <= kNegligible * sums.WeightedTerms) {
                break;
            }
        }
    }
    // Downward: R(a − 1) = R(a) + t(a − 1), t(a − 1) = t(a)/up(a − 1).
    {
        long double w = w0;
        long double lower = first.Lower;
        long double upper = first.Upper;
        long double t = first.Term;
        long double a = a0Start;
        for (std::int64_t j = j0 - 1; j >= 0; --j) {
            const long double jr = static_cast<long double>(j);
            w *= (jr + 1.0L) / lambda;
            const long double before = a * t;
            a -= 1.0L;
            t /= up(a);
            lower = std::fmin(lower + t, 1.0L);
            upper = std::fmax(upper - t, 0.0L);
            sums.Lower += w * lower;
            sums.Upper += w * upper;
            sums.WeightedTerms += w * a * t;
            // Weights below j fall at least as fast as s^i, s = j/λ < 1.
            const long double left = w / (1.0L - jr / lambda);
            const bool densityFalls = a * t <= before;
            if (left <= kNegligible * sums.Lower && left * upper <= kNegligible * sums.Upper &&
                densityFalls && left * a * t <= kNegligible * sums.WeightedTerms) {
                break;
            }
        }
    }
    return sums;
}

} // namespace distrib::detail
