// SPDX-License-Identifier: BSD-3-Clause
#include "power/power_planning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "distrib/errors.h"
#include "distrib/extended_math.h"
#include "distrib/poisson_mixture.h"

namespace power {

namespace {

// The power with covariates sums a Poisson mixture of about √(n·lam_x) terms
// at every point of its integral, and a search or a curve computes many such
// powers: each keeps to this many terms (about a second and a half here, 27
// ns a term), counted rather than timed, so that the same row computes or is
// refused alike on every machine.
constexpr std::uint64_t kCovariatesTermBudget = 50000000;

// Counts a covariates search's or curve's terms from its start.
class CovariatesBudget {
  public:
    explicit CovariatesBudget(const ExactDesign& design)
        : active_(design.Test == ExactTest::Covariates), start_(distrib::MixtureTermsSoFar()) {}
    std::uint64_t Spent() const { return distrib::MixtureTermsSoFar() - start_; }
    bool Exceeded() const { return active_ && Spent() > kCovariatesTermBudget; }

  private:
    bool active_;
    std::uint64_t start_;
};

// A power as a message gives it: four decimals, as the reports print powers.
std::string PowerText(double p) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", p);
    return text;
}

// An upper bound on the power of the test with covariates at n, cheap to
// compute: given the controls' covariates the test is a t test with
// noncentrality δ/√(1 + h), and h ≥ 1/n; the t test's power grows with the
// size of the noncentrality in its direction (and is α at 0), so the power at
// every h is at most the larger of α and the power at h = 1/n.
double CovariatesBound(const ExactDesign& design, std::int64_t n) {
    const distrib::Extended nn = static_cast<distrib::Extended>(n);
    const distrib::Extended d = design.Effect / xmath::sqrt(1.0_ext + 1.0_ext / nn);
    return std::max(design.Alpha,
                    TTestPower(d, nn - design.Covariates - 1.0_ext, design.Alpha, design.Side));
}

// A bound on the power at n that is known to grow with n, for the tests
// scanned n by n; the scan starts at the first n whose bound reaches the
// target, as no n before it can. A one-sided t test at level α rejects only
// where the two-sided test at level 2α does, and the test with covariates is
// bounded as above; the two-sided t test's power grows with n (an F test with
// 1 and n − 1 − m degrees of freedom and noncentrality growing with n). With α
// of one half or more there is no such bound, and the scan starts at the
// beginning.
bool HasGrowingBound(const ExactDesign& design) {
    return design.Side == Alternative::TwoSided || design.Alpha < 0.5;
}

double GrowingBound(const ExactDesign& design, std::int64_t n) {
    const distrib::Extended nn = static_cast<distrib::Extended>(n);
    const distrib::Extended d = design.Effect / xmath::sqrt(1.0_ext + 1.0_ext / nn);
    const double level = design.Side == Alternative::TwoSided ? design.Alpha : 2 * design.Alpha;
    const distrib::Extended nu =
        nn - 1.0_ext - (design.Test == ExactTest::Covariates ? design.Covariates : 0);
    return std::max(design.Alpha, TTestPower(d, nu, level, Alternative::TwoSided));
}

// The smallest n in [from, kMaxControls] at which `reaches(n)` holds, for a
// `reaches` that once true stays true: by doubling and bisection. kMaxControls
// + 1 when there is none.
template <class Reaches> std::int64_t FirstReaching(std::int64_t from, const Reaches& reaches) {
    std::int64_t below = from - 1;
    std::int64_t above = from;
    while (!reaches(above)) {
        if (above == kMaxControls)
            return kMaxControls + 1;
        below = above;
        above = std::min(kMaxControls, 2 * above);
    }
    while (above - below > 1) {
        const std::int64_t middle = below + (above - below) / 2;
        if (reaches(middle))
            above = middle;
        else
            below = middle;
    }
    return above;
}

SampleSize Found(const ExactDesign& design, std::int64_t n, double powerAtN, double limit) {
    SampleSize out;
    out.Limit = limit;
    out.N = n;
    out.PowerAtN = powerAtN;
    if (n > MinControls(design)) {
        out.HasBelow = true;
        out.PowerBelow = PowerAt(design, n - 1);
    }
    return out;
}

} // namespace

std::int64_t MinControls(const ExactDesign& design) {
    switch (design.Test) {
    case ExactTest::Covariates:
        return design.Covariates + 2;
    case ExactTest::Profile:
        return design.Tasks + 1;
    case ExactTest::Deficit:
    case ExactTest::Difference:
        break;
    }
    return 2;
}

double PowerAt(const ExactDesign& design, std::int64_t n) {
    switch (design.Test) {
    case ExactTest::Covariates:
        return CovariatesPower(design.Effect, design.Covariates, design.LambdaX, n, design.Alpha,
                               design.Side);
    case ExactTest::Profile:
        return ProfilePower(design.Tasks, design.Effect, n, design.Alpha);
    case ExactTest::Deficit:
    case ExactTest::Difference:
        break;
    }
    return DeficitPower(design.Effect, n, design.Alpha, design.Side);
}

double PowerLimit(const ExactDesign& design) {
    if (design.Test == ExactTest::Profile)
        return ProfileLimit(design.Tasks, design.Effect, design.Alpha);
    return NormalLimit(design.Effect, design.Alpha, design.Side);
}

bool PowerGrowsWithN(const ExactDesign& design) {
    switch (design.Test) {
    case ExactTest::Profile:
        return true;
    case ExactTest::Deficit:
    case ExactTest::Difference:
        return design.Side == Alternative::TwoSided;
    case ExactTest::Covariates:
        break;
    }
    return false;
}

SampleSize FindSampleSize(const ExactDesign& design, double target) {
    const double limit = PowerLimit(design);
    SampleSize out;
    out.Limit = limit;
    if (target >= limit) {
        out.Status = SampleSizeStatus::Unachievable;
        return out;
    }
    const std::int64_t first = MinControls(design);
    if (PowerGrowsWithN(design)) {
        const std::int64_t n =
            FirstReaching(first, [&](std::int64_t m) { return PowerAt(design, m) >= target; });
        if (n > kMaxControls) {
            out.Status = SampleSizeStatus::Beyond;
            return out;
        }
        return Found(design, n, PowerAt(design, n), limit);
    }
    std::int64_t start = first;
    if (HasGrowingBound(design))
        start =
            FirstReaching(first, [&](std::int64_t m) { return GrowingBound(design, m) >= target; });
    const CovariatesBudget budget(design);
    for (std::int64_t n = start; n <= kMaxControls; ++n) {
        if (design.Test == ExactTest::Covariates && CovariatesBound(design, n) < target)
            continue;
        if (budget.Exceeded())
            throw distrib::ArgumentError(
                "target: no n up to " + std::to_string(n - 1) + " reaches a power of " +
                PowerText(target) + " with covariates (its limit is " + PowerText(limit) +
                "), and searching further costs more than a row may take: give a lower target, "
                "or n and read the power curve");
        const double p = PowerAt(design, n);
        if (p >= target)
            return Found(design, n, p, limit);
    }
    out.Status = SampleSizeStatus::Beyond;
    return out;
}

std::vector<CurvePoint> PowerCurve(const ExactDesign& design, std::int64_t from, std::int64_t to,
                                   int maxPoints, const std::vector<std::int64_t>& include) {
    std::vector<std::int64_t> ns;
    const std::int64_t count = to - from + 1;
    if (count <= 0)
        return {};
    // With covariates, a curve whose points are dear takes fewer of them:
    // the dearer of its two ends, computed first, sets how many fit the
    // budget (never fewer than a simulated curve's 8).
    std::map<std::int64_t, double> known;
    if (design.Test == ExactTest::Covariates && count > 8 && maxPoints > 8) {
        std::uint64_t dearest = 1;
        for (const std::int64_t n : {from, to}) {
            const std::uint64_t before = distrib::MixtureTermsSoFar();
            known[n] = PowerAt(design, n);
            dearest = std::max<std::uint64_t>(dearest, distrib::MixtureTermsSoFar() - before);
        }
        const std::uint64_t fit = kCovariatesTermBudget / dearest;
        if (fit < static_cast<std::uint64_t>(maxPoints))
            maxPoints = static_cast<int>(std::max<std::uint64_t>(8, fit));
    }
    if (count <= maxPoints || maxPoints < 2) {
        for (std::int64_t n = from; n <= to; ++n)
            ns.push_back(n);
    } else {
        for (int i = 0; i < maxPoints; ++i)
            ns.push_back(from + static_cast<std::int64_t>(xmath::llround(
                                    static_cast<double>(i) * static_cast<double>(to - from) /
                                    static_cast<double>(maxPoints - 1))));
        for (const std::int64_t n : include)
            if (n >= from && n <= to)
                ns.push_back(n);
        std::sort(ns.begin(), ns.end());
        ns.erase(std::unique(ns.begin(), ns.end()), ns.end());
    }
    std::vector<CurvePoint> curve;
    curve.reserve(ns.size());
    for (const std::int64_t n : ns)
        curve.push_back({n, known.count(n) != 0 ? known.at(n) : PowerAt(design, n)});
    return curve;
}

double DetectableEffect(const ExactDesign& design, std::int64_t n, double target) {
    if (target <= design.Alpha)
        return 0;
    const double sign =
        design.Test != ExactTest::Profile && design.Side == Alternative::Less ? -1.0 : 1.0;
    ExactDesign trial = design;
    const CovariatesBudget budget(design);
    const auto powerOf = [&](double size) {
        if (budget.Exceeded())
            throw distrib::ArgumentError(
                "target: the smallest effect with covariates that reaches a power of " +
                PowerText(target) + " with n = " + std::to_string(n) +
                " costs more than a row may take: give a smaller lam_x or n");
        trial.Effect = sign * size;
        return PowerAt(trial, n);
    };
    double low = 0;
    double high = 1;
    while (powerOf(high) < target) {
        low = high;
        high *= 2;
        if (high > 1e4)
            throw distrib::ArgumentError("no effect of a size that makes sense reaches that power");
    }
    // Bisection to the last bits the doubles hold.
    for (int i = 0; i < 200 && high - low > 4e-16 * high; ++i) {
        const double middle = low + (high - low) / 2;
        if (middle <= low || middle >= high)
            break;
        if (powerOf(middle) >= target)
            high = middle;
        else
            low = middle;
    }
    return sign * high;
}

} // namespace power
