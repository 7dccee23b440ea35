// SPDX-License-Identifier: BSD-3-Clause
// The distribution object model and the generic quantile search.
//
// Quantile brackets the root of Cdf(x) = p around the mean (or the middle of
// the support), growing the bracket by a factor 8 about that centre until it
// holds the root, then refines by Newton steps that are kept only when they
// are shorter than half the bracket, bisecting otherwise. Both the expansions
// and the refinement are capped so that no argument can make them run forever.

#include "distrib/distribution.h"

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

void Distribution::SetParameters(long double p1, long double p2, long double p3) {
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
    const long double v = entry.Value;
    if (!entry.WholeNumber) {
        CheckArgumentBound(1297 + 4 * i, v, entry.LowerLimit);
        CheckArgumentBound(1303, v, entry.UpperLimit);
    } else {
        CheckArgumentBound(1297 + 4 * i, v, entry.LowerLimit);
        CheckArgumentBound(1299 + 4 * i, v, entry.UpperLimit);
        RequireArgument(!IsWholeNumber(v), 1300 + 4 * i);
    }
}

bool Distribution::InSupport(long double x) const {
    return supportLower_ <= x && x <= supportUpper_;
}

long double Distribution::Density(long double) const {
    return 0.0L;
}

long double Distribution::PointProbability(long double) const {
    return 0.0L;
}

long double Distribution::Cdf(long double x) const {
    if (x < supportLower_) {
        return 0.0L;
    }
    if (x >= supportUpper_) {
        return 1.0L;
    }
    return IntervalProbability(supportLower_, x);
}

long double Distribution::IntervalProbability(long double a, long double b) const {
    if (a < supportLower_) {
        a = supportLower_;
    }
    if (b > supportUpper_) {
        b = supportUpper_;
    }
    long double r;
    if (b >= Unbounded) {
        r = (1.0L - Cdf(a)) + PointProbability(a);
    } else if (a <= -Unbounded) {
        r = Cdf(b);
    } else {
        r = (Cdf(b) - Cdf(a)) + PointProbability(a);
    }
    if (r < 0.0L) {
        return 0.0L;
    }
    if (r > 1.0L) {
        return 1.0L;
    }
    return r;
}

bool Distribution::HasMean() const {
    return true;
}

bool Distribution::HasVariance() const {
    return true;
}

long double Distribution::StdDev() const {
    RequireArgument(!HasVariance(), 1363);
    return std::sqrt(Variance());
}

long double Distribution::RandomValue() {
    const long double u = UniformRandom();
    return Quantile(u);
}

long double ContinuousDistribution::Quantile(const long double& p) const {
    return SearchQuantile(p, nullptr, nullptr);
}

long double ContinuousDistribution::TracedQuantile(const long double& p,
                                                   QuantileTrace& trace) const {
    return SearchQuantile(p, nullptr, &trace);
}

QuantileOrder ContinuousDistribution::CompareWithQuantile(long double x,
                                                          const long double& p) const {
    Probe probe{x};
    const long double quantile = SearchQuantile(p, &probe, nullptr);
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

bool ContinuousDistribution::Probe::DecidedOutside(long double lo, long double hi) {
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

long double ContinuousDistribution::SearchQuantile(const long double& p, Probe* probe,
                                                   QuantileTrace* trace) const {
    QuantileTrace untraced;
    QuantileTrace& path = trace != nullptr ? *trace : untraced;
    path = QuantileTrace{};
    CheckArgumentBound(1302, p, 0.0L);
    if (NearlyEqual(0.0L, p)) {
        return supportLower_;
    }
    CheckArgumentBound(1315, p, 1.0L);
    if (NearlyEqual(1.0L, p)) {
        return supportUpper_;
    }
    long double lo = supportLower_;
    long double hi = supportUpper_;
    StartingBracket(p, lo, hi, path);
    return RefineQuantile(p, lo, hi, probe, path);
}

void ContinuousDistribution::StartingBracket(const long double& p, long double& lo, long double& hi,
                                             QuantileTrace& path) const {
    const long double c = HasMean() ? Mean() : (lo + hi) / 2.0L;
    const long double s = HasVariance() ? 2.0L * StdDev() : 8.0L;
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
        hi = c + 8.0L * (hi - c);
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
            lo = c + 8.0L * (lo - c);
            if (lo < supportLower_) {
                lo = supportLower_;
            }
            ++path.DownwardExpansions;
        }
    }
    path.StartLo = lo;
    path.StartHi = hi;
}

long double ContinuousDistribution::RefineQuantile(const long double& p, long double lo,
                                                   long double hi, Probe* probe,
                                                   QuantileTrace& path) const {
    // Every point the refinement visits, and so its result, lies in [lo, hi]:
    // a Newton step is taken only when shorter than half the bracket, from a
    // bracket end, and bisection stays inside. A probe outside the bracket is
    // therefore on the same side of the result.
    const auto decided = [probe](long double low, long double high) {
        return probe != nullptr && probe->DecidedOutside(low, high);
    };
    long double x = (lo + hi) / 2.0L;
    if (decided(lo, hi)) {
        return x;
    }
    for (int n = 0; n < kRefinementCap; ++n) {
        const long double d = Cdf(x) - p;
        const long double previous = x;
        ++path.Refinements;
        if (d <= 0.0L) {
            lo = x;
        }
        if (d >= 0.0L) {
            hi = x;
        }
        if (decided(lo, hi)) {
            break;
        }
        const long double f = Density(x);
        if (std::fabs(2.0L * d) < (hi - lo) * f) {
            x = x - d / f;
        } else {
            x = (lo + hi) / 2.0L;
        }
        if (std::fabs(x - previous) < Tolerance) {
            break;
        }
    }
    return x;
}

} // namespace distrib
