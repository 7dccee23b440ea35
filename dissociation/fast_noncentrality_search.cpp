// SPDX-License-Identifier: BSD-3-Clause
// The fast answers of the confidence-limit search: where the statistic lies
// against the quantile at one noncentrality, told from one Cdf evaluation at
// the statistic wherever that cannot differ from the quantile's own answer,
// after the root of Cdf(t; delta) = p has been located once.

#include "dissociation/fast_noncentrality_search.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "distrib/extended_math.h"
#include "distrib/special_functions.h"
#include "numerics/normal_quantile_guess.h"

namespace dissociation::detail {

namespace {

using Real = distrib::Extended;
using distrib::NoncentralTDistribution;

// ---------------------------------------------------------------------------
// The fast answers.
//
// Write G(delta) = Cdf(t; delta) - p. The quantile at delta lies above t
// exactly when Cdf(t; delta) < p, and G falls as delta rises. Two things keep
// the computed G from answering every question outright:
//
// * At one delta, the quantile search stops within its tolerance (5e-12 in x)
//   of a point where the computed Cdf crosses p, and the computed Cdf carries
//   rounding noise in x. The sign of G gives the quantile's answer whenever
//   |G| clears that noise and the tolerance (times a density of at most about
//   0.4) with room to spare: PointMargin. The noise grows with t^2 and
//   delta^2, through 1 - y = df / (t^2 + df) and the powers y^k with k near
//   delta^2 / 2. Measured: scanning the Cdf over x in steps of 1e-12 relative
//   found steps against its rise of up to 1.2e-10 at |t| and |delta| near 3e4
//   (df 2 to 2000), about 0.8 eps (t^2 + delta^2) with eps the spacing of
//   extended reals at 1; and over 300 extreme searches (df 2 to 2000, |t| 100
//   to 60000) asking the quantile wherever |G| < 1 eps (t^2 + delta^2), the
//   quantile contradicted the sign of G 8 times in 551, never with |G| above
//   0.06 eps (t^2 + delta^2). The margin is 2 eps (t^2 + delta^2), and never
//   below 2e-11.
//
// * Between noncentralities, G is monotone only up to the errors of the
//   series' start factors, which are exponentials of sums of size about
//   lambda ln(lambda) (lambda = delta^2 / 2): scanning delta in steps of 1e-12
//   relative found upward steps of G of up to 1.5e-9 at delta near 3e4, about
//   1.6 eps lambda ln(lambda), and none above 1e-13 for |delta| below 100.
//   A point a with G(a) > BracketMargin(a) therefore answers "above" for every
//   delta <= a as well, and a point b with G(b) < -BracketMargin(b) answers
//   "below" for every delta >= b.
//
// Both margins are well above the largest noise measured. Near a
// root closer than that, the quantile's own answer is taken (stopped as soon
// as it tells): at large delta and small df the noise itself decides the
// last few bisection steps, and only the quantile reproduces them.
//
// Near delta = 0 neither holds: below |delta| = 4e-6 the series takes
// Phi(-delta) as exactly 1/2 and the incomplete gamma ratio of delta^2/2 as 0,
// and at delta = 0 itself the central t stands in (for large df its normal
// approximation, off by up to 1e-4). No answer is inferred there, and inside
// that zone (but for 0 itself, where the Cdf is the central t's and the
// quantile is that Cdf's) only the quantile answers.
//
// Where the specified search would meet the library's limit on the
// noncentrality (|delta| >= 65536), the quantile is asked, so that the same
// error comes out at the same step.
// ---------------------------------------------------------------------------

constexpr Real kEpsilon = std::numeric_limits<Real>::epsilon();

// The noise grows with t^2 only while the terms it scales carry the Cdf's
// mass: far beyond the quantiles (|t| in the millions, where the formula
// would pass 1e-6) the Cdf is within a hair of 0 or 1. The caps are still
// thousands of times the largest noise measured anywhere.
constexpr Real kPointMarginCap = 1e-6_ext;
constexpr Real kBracketMarginCap = 2e-6_ext;

Real PointMargin(Real t, Real delta) {
    return std::min(kPointMarginCap, 2e-11_ext + 2 * kEpsilon * (t * t + delta * delta));
}

Real BracketMargin(Real t, Real delta) {
    const Real lambda = delta * delta / 2;
    const Real logLambda = lambda > 2.718281828_ext ? distrib::Log(lambda) : Real(1);
    return std::min(kBracketMarginCap,
                    1e-9_ext + 20 * kEpsilon * lambda * logLambda + PointMargin(t, delta));
}

constexpr Real kZeroZone = 4e-6_ext;
// Beyond this the series cannot be set up; the quantile answers (and fails).
constexpr Real kSeriesLimit = 65535.0_ext;
// A search that finishes never bisects beyond 2^15: a root farther out sends
// the doubling to 2^16, where the library refuses the noncentrality.
constexpr Real kReach = 32768.0_ext;
// Root-finding gives up after this many Cdf evaluations; the answers it
// found stay valid, the rest come one by one.
constexpr int kMaxRootEvaluations = 40;

// Where the root of G is first looked for, and the slope of G expected there
// (t and p in extended precision, as the search holds them).
struct RootStart {
    double Guess;
    Real Slope;
};

RootStart StartingGuess(Real extendedDf, Real extendedT, Real target) {
    const double df = static_cast<double>(extendedDf);
    const double t = static_cast<double>(extendedT);
    // Start: T = (Z + delta) / S with S = sqrt(V / df), so P(T <= t) =
    // P(W <= -delta) for W = Z - t S. W has mean -t m, variance
    // 1 + t^2 (1 - m^2), third cumulant -t^3 k3 and fourth t^4 k4, where m,
    // k3 and k4 are the mean and cumulants of S (from E S^2 = 1 and
    // E S^(j+2) = E S^j (df + j) / df); the Cornish-Fisher quantile of W to
    // third order gives delta, and its derivative the slope of G there.
    // (std::lgamma would do, but it writes the process-wide signgam.)
    double m = xmath::sqrt(2 / df) *
               static_cast<double>(distrib::Exp(distrib::LogGamma((extendedDf + 1) / 2) -
                                                distrib::LogGamma(extendedDf / 2)));
    if (!xmath::isfinite(m) || m <= 0 || m > 1) {
        m = 1;
    }
    const double m2 = m * m;
    const double k3 = m * (df + 1) / df - 3 * m + 2 * m2 * m;
    const double k4 = (df + 2) / df - 4 * m2 * (df + 1) / df - 3 + 12 * m2 - 6 * m2 * m2;
    const double z = numerics::NormalQuantileGuess(static_cast<double>(target));
    const double spread = xmath::sqrt(1 + t * t * (1 - m2));
    const double skew = -t * t * t * k3 / (spread * spread * spread);
    const double kurtosis = t * t * t * t * k4 / (spread * spread * spread * spread);
    const double z2 = z * z;
    const double second = (z2 - 1) * skew / 6;
    const double third = (z2 - 3) * z * kurtosis / 24 - (2 * z2 - 5) * z * skew * skew / 36;
    // An expansion whose last term is not the smaller one is past its use:
    // stop at second order.
    const bool thirdOrder = xmath::isfinite(third) && xmath::fabs(third) < xmath::fabs(second);
    double guess = t * m - spread * (z + second + (thirdOrder ? third : 0));
    if (!xmath::isfinite(guess)) {
        guess = t;
    }
    // dG/d(delta) = -(density of W at its quantile) = -phi(z) / (spread q'(z)).
    double stretch = 1 + z * skew / 3;
    if (thirdOrder) {
        stretch += (z2 - 1) * kurtosis / 8 - (6 * z2 - 5) * skew * skew / 36;
    }
    if (!(stretch > 0.1) || !xmath::isfinite(stretch)) {
        stretch = 1;
    }
    Real slope = -xmath::exp(-z2 / 2) / 2.5066282746310002 / spread / stretch;
    if (!(slope < 0) || !xmath::isfinite(static_cast<double>(slope))) {
        slope = -1e-3_ext;
    }
    return {guess, slope};
}

} // namespace

// The same answer from the quantile search stopped as soon as it tells.
Side ProbedQuantileSide(NoncentralTDistribution& distribution, Real df, Real t, Real p, Real delta,
                        SearchCost* cost) {
    distribution.SetParameters(df, delta, 0);
    if (cost) {
        ++cost->QuantileCalls;
    }
    switch (distribution.CompareWithQuantile(t, p)) {
    case distrib::QuantileOrder::Below:
        return Side::Below;
    case distrib::QuantileOrder::Equal:
        return Side::Equal;
    case distrib::QuantileOrder::Above:
        return Side::Above;
    case distrib::QuantileOrder::Unordered:
        break;
    }
    return Side::Unordered;
}

void FastSide::LocateRoot() {
    try {
        FindRoot();
    } catch (const std::exception&) {
        // Keep what was found.
    }
}

Side FastSide::operator()(Real delta) {
    if (xmath::fabs(delta) > kSeriesLimit) {
        return ProbedQuantileSide(distribution_, df_, t_, p_, delta, cost_);
    }
    const bool nearZero = xmath::fabs(delta) < kZeroZone;
    if (!nearZero) {
        if (haveAbove_ && delta <= above_) {
            return Side::Above;
        }
        if (haveBelow_ && delta >= below_) {
            return Side::Below;
        }
    }
    // So close to the root that the Cdf could not tell: only the quantile can.
    const bool hopeless =
        haveRoot_ && xmath::fabs(rootSlope_ * (delta - root_)) < PointMargin(t_, delta) / 8;
    if ((!nearZero || delta == 0) && !hopeless) {
        try {
            const Real g = Evaluate(delta);
            const Real margin = PointMargin(t_, delta);
            if (g > margin) {
                return Side::Above;
            }
            if (g < -margin) {
                return Side::Below;
            }
        } catch (const std::exception&) {
            // The quantile below meets the same failure, or none.
        }
    }
    return ProbedQuantileSide(distribution_, df_, t_, p_, delta, cost_);
}

Real FastSide::Evaluate(Real delta) {
    distribution_.SetParameters(df_, delta, 0);
    if (cost_) {
        ++cost_->CdfEvaluations;
    }
    const Real g = distribution_.Cdf(t_) - p_;
    // Once two bounds have contradicted each other, no later one is trusted.
    if (xmath::fabs(delta) >= kZeroZone && !abandoned_) {
        const Real margin = BracketMargin(t_, delta);
        if (g > margin && (!haveAbove_ || delta > above_)) {
            above_ = delta;
            haveAbove_ = true;
        } else if (g < -margin && (!haveBelow_ || delta < below_)) {
            below_ = delta;
            haveBelow_ = true;
        }
        if (haveAbove_ && haveBelow_ && !(above_ < below_)) {
            // Inconsistent bounds: infer nothing from here on.
            haveAbove_ = haveBelow_ = false;
            abandoned_ = true;
        }
    }
    return g;
}

bool FastSide::Done() const {
    return abandoned_ || evaluations_ >= kMaxRootEvaluations;
}

Real FastSide::Step(Real delta) {
    ++evaluations_;
    return Evaluate(delta);
}

bool FastSide::EdgeDecides(Real x) {
    const Real edge = x > 0 ? kReach : -kReach;
    Step(edge);
    return (edge > 0 && haveAbove_ && above_ == edge) || (edge < 0 && haveBelow_ && below_ == edge);
}

bool FastSide::SecantRoot(Real x, Real& slope, Real& root) {
    // Secant steps on G, safeguarded by the bracket of signs once there
    // is one (regula falsi with the Illinois halving, or bisection). The
    // search stops when the next step would be shorter than a fraction of
    // the decisive points' spacing: that step's end is the root estimate.
    Real lo = 0, hi = 0, glo = 0, ghi = 0; // bracket: G(lo) > 0 > G(hi)
    bool haveLo = false, haveHi = false;
    int lastKept = 0; // +1: the latest point replaced lo, -1: hi
    const auto note = [&](Real at, Real value) {
        if (value > 0 && (!haveLo || at > lo)) {
            if (haveLo && haveHi && lastKept > 0) {
                ghi /= 2; // Illinois: hi stayed put twice
            }
            lo = at, glo = value, haveLo = true, lastKept = 1;
        } else if (value < 0 && (!haveHi || at < hi)) {
            if (haveLo && haveHi && lastKept < 0) {
                glo /= 2;
            }
            hi = at, ghi = value, haveHi = true, lastKept = -1;
        }
    };

    Real g = Step(x);
    note(x, g);
    Real previous = x, gPrevious = g;
    bool havePrevious = false;
    Real step = 0;
    root = x;
    bool converged = g == 0;
    while (!converged && !Done()) {
        Real s = slope;
        if (havePrevious) {
            const Real secant = (g - gPrevious) / (x - previous);
            if (secant < 0 && xmath::isfinite(static_cast<double>(secant))) {
                s = slope = secant;
            }
        }
        Real next = x - g / s;
        if (haveLo && haveHi) {
            if (!(next > lo && next < hi)) {
                next = lo + (hi - lo) * (glo / (glo - ghi));
                if (!(next > lo && next < hi)) {
                    next = (lo + hi) / 2;
                }
            }
        } else if (havePrevious && (g > 0) == (gPrevious > 0) &&
                   xmath::fabs(g) > xmath::fabs(gPrevious) / 2 &&
                   xmath::fabs(next - x) < 2 * xmath::fabs(step)) {
            // Still no sign change and hardly any progress: grow the steps.
            next = x + 2 * xmath::fabs(step) * (g > 0 ? 1 : -1);
        }
        next = std::clamp<Real>(next, -kReach, kReach);
        const Real resolution = Resolution(x, next, s);
        if (xmath::fabs(next - x) <= 4 * resolution) {
            root = next;
            converged = true;
            break;
        }
        // Aim a little past the root, away from x, so that the point both
        // refines the root and bounds the side x is not on (a point on the
        // root itself would decide nothing).
        if (g != 0) {
            const Real past = next + (g > 0 ? 2 : -2) * resolution;
            if (!(haveLo && haveHi) || (past > lo && past < hi)) {
                next = past;
            }
        }
        if (next == x || (haveLo && haveHi && hi - lo <= Resolution(lo, hi, s))) {
            break; // at the edge of reach, or a bracket too narrow to split
        }
        previous = x, gPrevious = g, havePrevious = true;
        step = next - x;
        x = next;
        g = Step(x);
        note(x, g);
        converged = g == 0;
        root = x;
    }
    return converged;
}

void FastSide::PlaceDecisivePoints(Real root, Real slope) {
    // Decisive points a little either side of the root: G beyond the
    // bracket margin, so that every later step outside them is answered.
    for (const Real direction : {-1.0_ext, 1.0_ext}) {
        Real h = Resolution(root, root, slope);
        while (!Done()) {
            const bool decided = direction < 0 ? haveAbove_ && above_ >= root - 4 * h
                                               : haveBelow_ && below_ <= root + 4 * h;
            if (decided) {
                break;
            }
            Step(root + direction * h);
            h *= 4;
        }
    }
}

void FastSide::FindRoot() {
    const RootStart start = StartingGuess(df_, t_, p_);
    // A root beyond the search's reach: one evaluation at the edge tells.
    const Real x = std::clamp<Real>(start.Guess, -kReach, kReach);
    if (xmath::fabs(start.Guess) >= kReach && EdgeDecides(x)) {
        return;
    }
    Real slope = start.Slope;
    Real root = x;
    if (!SecantRoot(x, slope, root) || Done()) {
        return;
    }
    haveRoot_ = true;
    root_ = root;
    rootSlope_ = slope;
    PlaceDecisivePoints(root, slope);
}

Real FastSide::Resolution(Real a, Real b, Real slope) const {
    const Real scale = std::max<Real>(1, std::max(xmath::fabs(a), xmath::fabs(b)));
    return std::max<Real>(4 * BracketMargin(t_, scale) / -slope, scale * 1e-15_ext);
}

} // namespace dissociation::detail
