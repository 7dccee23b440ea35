// SPDX-License-Identifier: BSD-3-Clause
// The confidence-limit search: for an observed statistic t, the noncentrality
// values at which t is the 97.5th and the 2.5th percentile of the noncentral t
// distribution. The quantile rises with the noncentrality, so the search
// brackets by doubling and then bisects. The reference search asks a whole
// quantile search at every step; FindNoncentrality takes the same steps with
// the answers of fast_noncentrality_search.cpp, which are the same.

#include "dissociation/limits.h"

#include <cmath>
#include <string>

#include "dissociation/fast_noncentrality_search.h"
#include "dissociation/probability.h"
#include "distrib/errors.h"
#include "distrib/extended_math.h"
#include "distrib/noncentral_t_distribution.h"
#include "distrib/parallel_for.h"
#include "numerics/report_text.h"

namespace dissociation {

namespace {

using Real = distrib::Extended;
using detail::FastSide;
using detail::Side;
using distrib::NoncentralTDistribution;

constexpr Real kLowerTarget = 0.975_ext;
constexpr Real kUpperTarget = 0.025_ext;
constexpr Real kBisectionTolerance = 1e-6_ext;

// Below this size of statistic both searches together take a millisecond or
// so, less than a thread would save.
constexpr double kCostlyStatistic = 500;

// Doubling from 1 passes the library's largest noncentrality (2^31 - 1) after
// 31 steps; the caps only guard against a quantile that misbehaves.
constexpr int kMaxBracketSteps = 64;
// From the widest possible bracket (2^31) to 1e-6 takes 51 halvings.
constexpr int kMaxBisectionSteps = 200;

[[noreturn]] void OutOfReach(Real t) {
    throw distrib::ArgumentError("The observed statistic " +
                                 std::to_string(static_cast<double>(t)) +
                                 " is too extreme for the confidence-limit search");
}

Side Compare(Real t, Real quantile) {
    if (t < quantile) {
        return Side::Below;
    }
    if (t > quantile) {
        return Side::Above;
    }
    return t == quantile ? Side::Equal : Side::Unordered;
}

// The search itself: doubling upwards from 1, or downwards from -1, until the
// bracket holds the root, then bisection. `sideAt(delta)` answers where t lies
// against Quantile(p) at noncentrality delta; the quantile rises with delta.
// Both searches below run this one routine, so they visit the same sequence
// of noncentralities and return the same last midpoint whenever their answers
// agree.
template <class SideAt> Real Search(Real t, SideAt&& sideAt) {
    Real lo = -1;
    Real hi = 1;

    int steps = 0;
    while (sideAt(hi) == Side::Above) {
        if (++steps > kMaxBracketSteps) {
            OutOfReach(t);
        }
        lo = hi;
        hi = 2 * hi;
    }
    if (lo < 0) {
        steps = 0;
        while (sideAt(lo) == Side::Below) {
            if (++steps > kMaxBracketSteps) {
                OutOfReach(t);
            }
            hi = lo;
            lo = 2 * lo;
        }
    }

    Real mid;
    steps = 0;
    do {
        if (++steps > kMaxBisectionSteps) {
            OutOfReach(t);
        }
        mid = (hi + lo) / 2;
        const Side side = sideAt(mid);
        if (side == Side::Below || side == Side::Equal) {
            hi = mid;
        } else {
            lo = mid;
        }
    } while (hi - lo >= kBisectionTolerance);
    return mid;
}

// The answer by a whole quantile search at delta.
Side QuantileSide(NoncentralTDistribution& distribution, Real df, Real t, Real p, Real delta,
                  SearchCost* cost) {
    distribution.SetParameters(df, delta, 0);
    if (cost) {
        ++cost->QuantileCalls;
    }
    return Compare(t, distribution.Quantile(p));
}

} // namespace

namespace {

// The two searches on a distribution object the caller provides: every step
// sets its parameters first, and its results depend on nothing else, so one
// object serves any number of searches with the same degrees of freedom.
Real SearchByQuantiles(NoncentralTDistribution& distribution, Real df, Real t, Real p,
                       SearchCost* cost) {
    return Search(t, [&](Real delta) {
        if (cost) {
            ++cost->Decisions;
        }
        return QuantileSide(distribution, df, t, p, delta, cost);
    });
}

Real SearchFast(NoncentralTDistribution& distribution, Real df, Real t, Real p, SearchCost* cost) {
    FastSide fast(distribution, df, t, p, cost);
    fast.LocateRoot();
    return Search(t, [&](Real delta) {
        if (cost) {
            ++cost->Decisions;
        }
        return fast(delta);
    });
}

// LimitsFromStatistic with a distribution object for ν = n - 1 at hand for
// the searches that run on this thread. The searches warn of nothing; the two
// integrations after them run on the calling thread, the upper limit's first,
// so the warnings come in the same order with or without a second thread.
PercentLimits LimitsWith(NoncentralTDistribution& distribution, std::int32_t n, double t,
                         SearchMethod method, bool concurrent, WarningList& warnings) {
    const Real df = static_cast<Real>(n) - 1;
    const auto search = method == SearchMethod::Fast ? SearchFast : SearchByQuantiles;
    double deltaLower;
    double deltaUpper;
    if (concurrent && xmath::fabs(t) >= kCostlyStatistic) {
        // The two searches as two blocks side by side, the upper one with its
        // own distribution. Should both fail, the error is the lower one's, as
        // in the plain order.
        Real deltas[2];
        distrib::ParallelFor(2, 2, [&](std::size_t block) {
            if (block == 0) {
                deltas[0] = search(distribution, df, t, kLowerTarget, nullptr);
            } else {
                NoncentralTDistribution own(df, 1);
                deltas[1] = search(own, df, t, kUpperTarget, nullptr);
            }
        });
        deltaLower = static_cast<double>(deltas[0]);
        deltaUpper = static_cast<double>(deltas[1]);
    } else {
        deltaLower = static_cast<double>(search(distribution, df, t, kLowerTarget, nullptr));
        deltaUpper = static_cast<double>(search(distribution, df, t, kUpperTarget, nullptr));
    }
    const Real rootN = xmath::sqrt(static_cast<Real>(n));
    PercentLimits limits;
    limits.Upper = static_cast<double>(
        100.0_ext *
        NormalCdf(static_cast<double>(static_cast<Real>(deltaUpper) / rootN), warnings));
    limits.Lower = static_cast<double>(
        100.0_ext *
        NormalCdf(static_cast<double>(static_cast<Real>(deltaLower) / rootN), warnings));
    return limits;
}

} // namespace

distrib::Extended FindNoncentralityReference(distrib::Extended df, distrib::Extended t,
                                             distrib::Extended p, SearchCost* cost) {
    NoncentralTDistribution distribution(df, 1);
    return SearchByQuantiles(distribution, df, t, p, cost);
}

distrib::Extended FindNoncentrality(distrib::Extended df, distrib::Extended t, distrib::Extended p,
                                    SearchCost* cost) {
    NoncentralTDistribution distribution(df, 1);
    return SearchFast(distribution, df, t, p, cost);
}

PercentLimits LimitsFromStatistic(std::int32_t n, double t, WarningList& warnings,
                                  SearchMethod method, bool concurrent) {
    NoncentralTDistribution distribution(static_cast<Real>(n) - 1, 1);
    return LimitsWith(distribution, n, t, method, concurrent, warnings);
}

void CheckLimitsReach(std::int32_t n, double t, std::int32_t fromControls) {
    // The bracket past 32768 is 65536, out of the series' reach.
    constexpr Real kLastBracket = 32768;
    if (n < fromControls)
        return;
    const Real size = xmath::fabs(static_cast<Real>(t));
    // At noncentrality t itself, P(T <= t) = P(Z <= |t|(1 - S)) with S =
    // sqrt(chi-square/df): about 1/2 at any df, never 0.975 nor 0.025. So the
    // 0.975 root of a negative t lies beyond t, as does the 0.025 root of a
    // positive one, and past 32768 the bracket must reach 65536.
    if (!(size > kLastBracket + 1))
        return;
    const Real perRootN = size / xmath::sqrt(static_cast<Real>(n));
    const Real reach = kLastBracket / perRootN;
    if (reach * reach < 3)
        throw distrib::ArgumentError(
            "the patient's scores are too far from the controls' means for the confidence limits: "
            "the "
            "statistic sqrt(n)*|z| (here " +
            numerics::FormatFixed(static_cast<double>(xmath::floor(size)), 0, '.') +
            ") must stay below 32768 for the noncentral t series, which no number of controls "
            "allows with these scores");
    throw distrib::ArgumentError(
        "n = " + std::to_string(n) +
        " is too large for the confidence limits with these scores: the statistic "
        "sqrt(n)*|z| (here " +
        // Written as numbers of any size: a far score's statistic passes
        // what a long long holds.
        numerics::FormatFixed(static_cast<double>(xmath::floor(size)), 0, '.') +
        ") must stay below 32768 for the noncentral t series, which with these scores means "
        "n below " +
        numerics::FormatFixed(static_cast<double>(xmath::ceil(reach * reach)), 0, '.'));
}

double DiscrepancyStatistic(const AnalysisInputs& in) {
    const Real sx = in.SdX;
    const Real sy = in.SdY;
    const Real r = in.CorrelationXY;
    const double d = static_cast<double>((static_cast<Real>(in.CaseX) - in.MeanX) -
                                         (static_cast<Real>(in.CaseY) - in.MeanY));
    const double sd = static_cast<double>(xmath::sqrt(sx * sx + sy * sy - 2 * sx * sy * r));
    return static_cast<double>(-xmath::sqrt(static_cast<Real>(in.SampleSize)) *
                               xmath::fabs(static_cast<Real>(d)) / sd);
}

double DeficitStatistic(double score, double mean, double sd, std::int32_t n) {
    return static_cast<double>(xmath::sqrt(static_cast<Real>(n)) *
                               (static_cast<Real>(score) - mean) / sd);
}

void FillLimits(const AnalysisInputs& in, AnalysisResults& results, SearchMethod method,
                bool concurrent) {
    const std::int32_t n = in.SampleSize;
    // A search that cannot succeed is refused before any search spends its
    // seconds, in the order the searches would meet it.
    // Below a million controls (every sample the differential runs hold)
    // the search itself says what it finds, as it always has.
    constexpr std::int32_t kFrom = kLimitsCheckedFrom;
    if (in.Test == DifferenceTest::Udt)
        CheckLimitsReach(n, DiscrepancyStatistic(in), kFrom);
    CheckLimitsReach(n, DeficitStatistic(in.CaseX, in.MeanX, in.SdX, n), kFrom);
    CheckLimitsReach(n, DeficitStatistic(in.CaseY, in.MeanY, in.SdY, n), kFrom);
    // One distribution object for every search on this thread.
    NoncentralTDistribution distribution(static_cast<Real>(n) - 1, 1);
    if (in.Test == DifferenceTest::Udt) {
        const PercentLimits d = LimitsWith(distribution, n, DiscrepancyStatistic(in), method,
                                           concurrent, results.Warnings);
        results.DiscrepancyLower = d.Lower;
        results.DiscrepancyUpper = d.Upper;
    }
    const PercentLimits x =
        LimitsWith(distribution, n, DeficitStatistic(in.CaseX, in.MeanX, in.SdX, n), method,
                   concurrent, results.Warnings);
    results.DeficitX.Lower = x.Lower;
    results.DeficitX.Upper = x.Upper;
    const PercentLimits y =
        LimitsWith(distribution, n, DeficitStatistic(in.CaseY, in.MeanY, in.SdY, n), method,
                   concurrent, results.Warnings);
    results.DeficitY.Lower = y.Lower;
    results.DeficitY.Upper = y.Upper;
}

} // namespace dissociation
