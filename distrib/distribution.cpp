// SPDX-License-Identifier: BSD-3-Clause
// The distribution object model and the generic quantile search.
//
// Quantile brackets the root of Cdf(x) = p around the mean (or the middle of
// the support), growing the bracket by a factor 8 about that centre until it
// holds the root, then refines by Newton steps that are kept only when they
// are shorter than half the bracket, bisecting otherwise. Both the expansions
// and the refinement are capped so that no argument can make them run forever.

#include "distrib/distribution.h"
#include "distrib/extended_math.h"

#include <cmath>

namespace distrib {

namespace {

// Far more expansions than any bracket needs to grow from the smallest
// standard deviation an 80-bit real can hold to the whole support.
constexpr int kExpansionCap = 4000;

// Far more refinements than bisection needs to reach 80-bit spacing from the
// width of the whole support; at the cap the current x is returned.
constexpr int kRefinementCap = 2000;

} // namespace

void Distribution::SetParameters(distrib::Extended p1, distrib::Extended p2, distrib::Extended p3) {
    parameters_[0].Value = p1;
    parameters_[1].Value = p2;
    parameters_[2].Value = p3;
    for (int i = 1; i <= parameterCount_; ++i) {
        CheckParameter(i);
    }
    supportLower_ = -Unbounded;
    supportUpper_ = Unbounded;
}

void Distribution::CheckParameter(int i) const {
    const ParameterEntry& entry = parameters_[i - 1];
    const distrib::Extended v = entry.Value;
    if (!entry.WholeNumber) {
        CheckArgumentBound(1297 + 4 * i, v, entry.LowerLimit);
        CheckArgumentBound(1303, v, entry.UpperLimit);
    } else {
        CheckArgumentBound(1297 + 4 * i, v, entry.LowerLimit);
        CheckArgumentBound(1299 + 4 * i, v, entry.UpperLimit);
        RequireArgument(!IsWholeNumber(v), 1300 + 4 * i);
    }
}

bool Distribution::InSupport(distrib::Extended x) const {
    return supportLower_ <= x && x <= supportUpper_;
}

distrib::Extended Distribution::Density(distrib::Extended) const {
    return 0.0_ext;
}

distrib::Extended Distribution::PointProbability(distrib::Extended) const {
    return 0.0_ext;
}

distrib::Extended Distribution::Cdf(distrib::Extended x) const {
    if (x < supportLower_) {
        return 0.0_ext;
    }
    if (x >= supportUpper_) {
        return 1.0_ext;
    }
    return IntervalProbability(supportLower_, x);
}

distrib::Extended Distribution::IntervalProbability(distrib::Extended a,
                                                    distrib::Extended b) const {
    if (a < supportLower_) {
        a = supportLower_;
    }
    if (b > supportUpper_) {
        b = supportUpper_;
    }
    distrib::Extended r;
    if (b >= Unbounded) {
        r = (1.0_ext - Cdf(a)) + PointProbability(a);
    } else if (a <= -Unbounded) {
        r = Cdf(b);
    } else {
        r = (Cdf(b) - Cdf(a)) + PointProbability(a);
    }
    if (r < 0.0_ext) {
        return 0.0_ext;
    }
    if (r > 1.0_ext) {
        return 1.0_ext;
    }
    return r;
}

bool Distribution::HasMean() const {
    return true;
}

bool Distribution::HasVariance() const {
    return true;
}

distrib::Extended Distribution::StdDev() const {
    RequireArgument(!HasVariance(), 1363);
    return xmath::sqrt(Variance());
}

distrib::Extended Distribution::RandomValue() {
    const distrib::Extended u = UniformRandom();
    return Quantile(u);
}

distrib::Extended ContinuousDistribution::Quantile(const distrib::Extended& p) const {
    return SearchQuantile(p, nullptr, nullptr);
}

distrib::Extended ContinuousDistribution::TracedQuantile(const distrib::Extended& p,
                                                         QuantileTrace& trace) const {
    return SearchQuantile(p, nullptr, &trace);
}

QuantileOrder ContinuousDistribution::CompareWithQuantile(distrib::Extended x,
                                                          const distrib::Extended& p) const {
    Probe probe{x};
    const distrib::Extended quantile = SearchQuantile(p, &probe, nullptr);
    if (probe.Decided) {
        return probe.Order;
    }
    if (x < quantile) {
        return QuantileOrder::Below;
    }
    if (x > quantile) {
        return QuantileOrder::Above;
    }
    return x == quantile ? QuantileOrder::Equal : QuantileOrder::Unordered;
}

bool ContinuousDistribution::Probe::DecidedOutside(distrib::Extended lo, distrib::Extended hi) {
    if (X < lo) {
        Order = QuantileOrder::Below;
    } else if (X > hi) {
        Order = QuantileOrder::Above;
    } else {
        return false;
    }
    Decided = true;
    return true;
}

distrib::Extended ContinuousDistribution::SearchQuantile(const distrib::Extended& p, Probe* probe,
                                                         QuantileTrace* trace) const {
    QuantileTrace untraced;
    QuantileTrace& path = trace != nullptr ? *trace : untraced;
    path = QuantileTrace{};
    CheckArgumentBound(1302, p, 0.0_ext);
    if (NearlyEqual(0.0_ext, p)) {
        return supportLower_;
    }
    CheckArgumentBound(1315, p, 1.0_ext);
    if (NearlyEqual(1.0_ext, p)) {
        return supportUpper_;
    }
    distrib::Extended lo = supportLower_;
    distrib::Extended hi = supportUpper_;
    StartingBracket(p, lo, hi, path);
    return RefineQuantile(p, lo, hi, probe, path);
}

void ContinuousDistribution::StartingBracket(const distrib::Extended& p, distrib::Extended& lo,
                                             distrib::Extended& hi, QuantileTrace& path) const {
    const distrib::Extended c = HasMean() ? Mean() : (lo + hi) / 2.0_ext;
    const distrib::Extended s = HasVariance() ? 2.0_ext * StdDev() : 8.0_ext;
    if (hi > c + s) {
        hi = c + s;
    }
    if (lo < c - s) {
        lo = c - s;
    }
    // Not clipped at a support end; cleared when the bracket moves up.
    bool initialWidth = hi == c + s && lo == c - s;

    // Grow upwards while the root lies above the bracket. Once the bracket
    // has reached the upper support end it cannot move any further.
    for (int n = 0; Cdf(hi) < p && n < kExpansionCap; ++n) {
        if (hi >= supportUpper_) {
            break;
        }
        lo = hi;
        hi = c + 8.0_ext * (hi - c);
        if (hi > supportUpper_) {
            hi = supportUpper_;
        }
        ++path.UpwardExpansions;
        initialWidth = false;
    }
    // Grow downwards only when the bracket still has its initial width. This
    // is tracked rather than read back from hi - lo: far from 0 the rounding of
    // c + s and c - s alone moves the width by more than the tolerance, and the
    // search would then miss every quantile below c - s.
    if (initialWidth) {
        for (int n = 0; Cdf(lo) > p && n < kExpansionCap; ++n) {
            if (lo <= supportLower_) {
                break;
            }
            hi = lo;
            lo = c + 8.0_ext * (lo - c);
            if (lo < supportLower_) {
                lo = supportLower_;
            }
            ++path.DownwardExpansions;
        }
    }
    path.StartLo = lo;
    path.StartHi = hi;
}

distrib::Extended ContinuousDistribution::RefineQuantile(const distrib::Extended& p,
                                                         distrib::Extended lo, distrib::Extended hi,
                                                         Probe* probe, QuantileTrace& path) const {
    // Every point the refinement visits, and so its result, lies in [lo, hi]:
    // a Newton step is taken only when shorter than half the bracket, from a
    // bracket end, and bisection stays inside. A probe outside the bracket is
    // therefore on the same side of the result.
    const auto decided = [probe](distrib::Extended low, distrib::Extended high) {
        return probe != nullptr && probe->DecidedOutside(low, high);
    };
    distrib::Extended x = (lo + hi) / 2.0_ext;
    if (decided(lo, hi)) {
        return x;
    }
    for (int n = 0; n < kRefinementCap; ++n) {
        const distrib::Extended d = Cdf(x) - p;
        const distrib::Extended previous = x;
        ++path.Refinements;
        if (d <= 0.0_ext) {
            lo = x;
        }
        if (d >= 0.0_ext) {
            hi = x;
        }
        if (decided(lo, hi)) {
            break;
        }
        const distrib::Extended f = Density(x);
        if (xmath::fabs(2.0_ext * d) < (hi - lo) * f) {
            x = x - d / f;
        } else {
            x = (lo + hi) / 2.0_ext;
        }
        if (xmath::fabs(x - previous) < Tolerance) {
            break;
        }
    }
    return x;
}

} // namespace distrib
