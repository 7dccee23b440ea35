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
#include "distrib/extended_math.h"
#include "distrib/precise_ratios.h"

namespace distrib {

// The terms the Poisson mixtures have summed on this thread: the one
// deterministic measure of their work (the same on any machine), for the
// budgets of the searches whose every step sums one.
inline thread_local std::uint64_t tMixtureTerms = 0;

inline std::uint64_t MixtureTermsSoFar() {
    return tMixtureTerms;
}

} // namespace distrib

namespace distrib::detail {

// Which sums a caller needs: the series stops as soon as those are complete.
enum MixtureNeed : unsigned {
    kNeedLower = 1u,
    kNeedUpper = 2u,
    kNeedDensity = 4u,
    kNeedSteps = 8u
};

struct MixtureSums {
    distrib::Extended Lower = 0.0_ext;
    distrib::Extended Upper = 0.0_ext;
    // Σ_j w_j·(a₀ + j)·t(a₀ + j), which the densities need.
    distrib::Extended WeightedTerms = 0.0_ext;
    // Σ_j w_j·t(a₀ + j): minus the lower sum's derivative in λ, since
    // dw_j/dλ = w_{j−1} − w_j.
    distrib::Extended Steps = 0.0_ext;
};

// What is left of a side may stop being summed below this share of the sum.
constexpr distrib::Extended kMixtureNegligibleShare = 1e-21_ext;
// The most terms one side sums upward.
constexpr std::int64_t kMixtureTermCap = 50000000;

// The terms above the start j0 (weight w0, ratios `first` at a0Start), added
// to `sums` until what is left of each needed sum is negligible.
// Upward: R(a + 1) = R(a) − t(a), 1 − R(a + 1) = 1 − R(a) + t(a).
template <typename UpRatio>
void SumMixtureUpward(distrib::Extended lambda, std::int64_t j0, distrib::Extended w0,
                      const BetaRatios& first, distrib::Extended a0Start, UpRatio& up,
                      unsigned need, MixtureSums& sums) {
    const bool wantLower = (need & kNeedLower) != 0;
    const bool wantUpper = (need & kNeedUpper) != 0;
    const bool wantDensity = (need & kNeedDensity) != 0;
    const bool wantSteps = (need & kNeedSteps) != 0;
    distrib::Extended w = w0;
    distrib::Extended lower = first.Lower;
    distrib::Extended upper = first.Upper;
    distrib::Extended t = first.Term;
    distrib::Extended a = a0Start;
    for (std::int64_t j = j0 + 1; j - j0 < kMixtureTermCap; ++j) {
        ++tMixtureTerms;
        const distrib::Extended jr = static_cast<distrib::Extended>(j);
        w *= lambda / jr;
        lower = lower > t ? lower - t : 0.0_ext;
        upper = upper + t < 1.0_ext ? upper + t : 1.0_ext;
        const distrib::Extended before = a * t;
        const distrib::Extended stepBefore = t;
        t *= up(a);
        a += 1.0_ext;
        const bool densityFalls = a * t <= before;
        sums.Lower += w * lower;
        sums.Upper += w * upper;
        sums.WeightedTerms += w * a * t;
        sums.Steps += w * t;
        const bool stepsFall = t <= stepBefore;
        // Weights beyond j fall at least as fast as r^i, r = λ/(j + 1) < 1:
        // what they add is below w/(1 − r) times the largest term, that is
        // w·(j + 1)/(j + 1 − λ); compared without dividing.
        const distrib::Extended left = w * (jr + 1.0_ext);
        const distrib::Extended kNegligible = kMixtureNegligibleShare * (jr + 1.0_ext - lambda);
        if ((!wantLower || left * lower <= kNegligible * sums.Lower) &&
            (!wantUpper || left <= kNegligible * sums.Upper) &&
            (!wantDensity || (densityFalls && left * a * t <= kNegligible * sums.WeightedTerms)) &&
            (!wantSteps || (stepsFall && left * t <= kNegligible * sums.Steps))) {
            break;
        }
    }
}

// The terms below the start, down to j = 0, likewise; `lowestRatio` bounds
// what the lower sum can still gain.
// Downward: R(a − 1) = R(a) + t(a − 1), t(a − 1) = t(a)/up(a − 1).
template <typename DownRatio>
void SumMixtureDownward(distrib::Extended lambda, std::int64_t j0, distrib::Extended w0,
                        const BetaRatios& first, distrib::Extended a0Start, DownRatio& down,
                        unsigned need, distrib::Extended lowestRatio, MixtureSums& sums) {
    const bool wantLower = (need & kNeedLower) != 0;
    const bool wantUpper = (need & kNeedUpper) != 0;
    const bool wantDensity = (need & kNeedDensity) != 0;
    const bool wantSteps = (need & kNeedSteps) != 0;
    const distrib::Extended inverseLambda = lambda > 0.0_ext ? 1.0_ext / lambda : 0.0_ext;
    distrib::Extended w = w0;
    distrib::Extended lower = first.Lower;
    distrib::Extended upper = first.Upper;
    distrib::Extended t = first.Term;
    distrib::Extended a = a0Start;
    for (std::int64_t j = j0 - 1; j >= 0; --j) {
        ++tMixtureTerms;
        const distrib::Extended jr = static_cast<distrib::Extended>(j);
        w *= (jr + 1.0_ext) * inverseLambda;
        const distrib::Extended before = a * t;
        const distrib::Extended stepBefore = t;
        a -= 1.0_ext;
        t *= down(a);
        lower = lower + t < 1.0_ext ? lower + t : 1.0_ext;
        upper = upper > t ? upper - t : 0.0_ext;
        sums.Lower += w * lower;
        sums.Upper += w * upper;
        sums.WeightedTerms += w * a * t;
        sums.Steps += w * t;
        const bool stepsFall = t <= stepBefore;
        // Weights below j fall at least as fast as s^i, s = j/λ < 1: below
        // w·λ/(λ − j) times the largest term.
        const distrib::Extended left = w * lambda;
        const distrib::Extended kNegligible = kMixtureNegligibleShare * (lambda - jr);
        const bool densityFalls = a * t <= before;
        if ((!wantLower || left * lowestRatio <= kNegligible * sums.Lower) &&
            (!wantUpper || left * upper <= kNegligible * sums.Upper) &&
            (!wantDensity || (densityFalls && left * a * t <= kNegligible * sums.WeightedTerms)) &&
            (!wantSteps || (stepsFall && left * t <= kNegligible * sums.Steps))) {
            break;
        }
    }
}

// start(a) gives {R(a), 1 − R(a), t(a)} at the start; up(a) is t(a + 1)/t(a).
// A side stops only where its density terms a·t(a) fall, so that the bound on
// what is left holds for them too.
// `lowestRatio`, when known, is R(a₀): the largest lower ratio, which bounds
// what the terms below the start can add to the lower sum.
// down(a) is t(a)/t(a + 1), 1/up(a) (given separately: it saves a division).
template <typename Start, typename UpRatio, typename DownRatio>
MixtureSums SumPoissonMixture(distrib::Extended lambda, distrib::Extended a0, Start start,
                              UpRatio up, DownRatio down,
                              unsigned need = kNeedLower | kNeedUpper | kNeedDensity,
                              distrib::Extended lowestRatio = 1.0_ext) {
    const distrib::Extended j0Real = xmath::floor(lambda);
    if (!(j0Real < 4e15_ext)) {
        throw ArgumentError("The noncentrality is too large");
    }
    const std::int64_t j0 = static_cast<std::int64_t>(j0Real);
    const distrib::Extended w0 =
        lambda > 0.0_ext
            ? xmath::exp(-lambda + j0Real * xmath::log(lambda) - PreciseLogGamma(j0Real + 1.0_ext))
            : 1.0_ext;
    const distrib::Extended a0Start = a0 + j0Real;
    const BetaRatios first = start(a0Start);
    MixtureSums sums;
    sums.Lower = w0 * first.Lower;
    sums.Upper = w0 * first.Upper;
    sums.WeightedTerms = w0 * a0Start * first.Term;
    sums.Steps = w0 * first.Term;
    if (lambda == 0.0_ext) {
        return sums;
    }
    SumMixtureUpward(lambda, j0, w0, first, a0Start, up, need, sums);
    SumMixtureDownward(lambda, j0, w0, first, a0Start, down, need, lowestRatio, sums);
    return sums;
}

} // namespace distrib::detail
