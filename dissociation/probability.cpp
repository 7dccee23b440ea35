// SPDX-License-Identifier: BSD-3-Clause
// Student's t cumulative probability (closed trigonometric series) and the
// standard normal cumulative probability (Simpson's rule on trapezoid
// refinements). Arithmetic inside each step runs in long double; every value
// the algorithm keeps is rounded to double where it is stored.

#include "dissociation/probability.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "distrib/extended_math.h"
#include "distrib/precise_ratios.h"

static_assert(std::numeric_limits<distrib::Extended>::digits == 64 ||
                  std::numeric_limits<distrib::Extended>::digits == 113,
              "the statistics need an extended real: the x87 80-bit one or IEEE binary128");

namespace dissociation {

namespace {

// Rounded constants, deliberately not the exact values: the published numbers
// were produced with them.
constexpr distrib::Extended kTwoOverPi = 0.636619772_ext;
constexpr distrib::Extended kInvSqrtTwoPi = 0.39894228_ext;

constexpr std::int32_t kMaxStages = kMaxSimpsonStages;
constexpr distrib::Extended kRelativeTolerance = 1e-6_ext;

// The loop's test: true while the two estimates still differ by at least the
// relative tolerance. Never true-to-stop when both are 0.
bool StillMoving(double current, double previous) {
    return xmath::fabs(static_cast<distrib::Extended>(current) -
                       static_cast<distrib::Extended>(previous)) >=
           kRelativeTolerance * xmath::fabs(static_cast<distrib::Extended>(previous));
}

} // namespace

double StudentTCdf(std::int32_t df, double t) {
    if (df > kLargestSeriesDf) {
        // The series has df/2 terms, and beyond this many their rounding
        // adds up (a relative 1e-9 at 10⁶): the incomplete beta ratio,
        // P(|T| > |t|) = I_x(ν/2, ½) with x = ν/(ν + t²), costs the same at
        // any ν and keeps twelve digits to 10⁷ (eight at 2³¹).
        if (xmath::isnan(t))
            return 0.0; // as the series' clamp leaves it
        if (xmath::isinf(t))
            return t > 0 ? 1.0 : 0.0;
        const distrib::Extended nu = df;
        const distrib::Extended square = static_cast<distrib::Extended>(t) * t;
        const distrib::Extended beyond =
            distrib::PreciseBetaRatios(nu / 2, 0.5_ext, nu / (nu + square), square / (nu + square))
                .Lower;
        return static_cast<double>(t > 0 ? 1.0_ext - 0.5_ext * beyond : 0.5_ext * beyond);
    }
    const double nu = static_cast<double>(df);
    const double theta = static_cast<double>(distrib::Atan2(
        static_cast<distrib::Extended>(t) / xmath::sqrt(static_cast<distrib::Extended>(nu)),
        1.0_ext));
    const double s = static_cast<double>(distrib::Sin(static_cast<distrib::Extended>(theta)));
    const double c = static_cast<double>(distrib::Cos(static_cast<distrib::Extended>(theta)));

    double sum = 0;
    if (df >= 2) {
        double term;
        std::int32_t k;
        if (df % 2 != 0) {
            term = c;
            k = 3;
        } else {
            term = 1;
            k = 2;
        }
        sum = term;
        while (k < df) {
            const distrib::Extended kk = k;
            term =
                static_cast<double>(static_cast<distrib::Extended>(term) * c * c * (kk - 1) / kk);
            sum = static_cast<double>(static_cast<distrib::Extended>(sum) + term);
            k += 2;
        }
        sum = static_cast<double>(static_cast<distrib::Extended>(s) * sum);
    }
    if (df % 2 != 0) {
        sum = static_cast<double>((static_cast<distrib::Extended>(sum) + theta) * kTwoOverPi);
    }
    // Far in a tail of a large sample, the hundreds of thousands of rounded
    // terms can carry the sum a hair past 1 in size: a probability stays in
    // [0, 1] (else a p value would print as -0.00000).
    return std::min(1.0, std::max(0.0, static_cast<double>((1.0_ext + sum) * 0.5_ext)));
}

double NormalDensity(double x) {
    const distrib::Extended xx = x;
    return static_cast<double>(kInvSqrtTwoPi * distrib::Exp(-0.5_ext * xx * xx));
}

double TrapezoidRule::TrapezoidStage(std::int32_t n, double a, double b) {
    const distrib::Extended width = static_cast<distrib::Extended>(b) - a;
    double estimate;
    if (n == 1) {
        estimate = static_cast<double>(
            width * 0.5_ext *
            (static_cast<distrib::Extended>(NormalDensity(a)) + NormalDensity(b)));
        pointCount_ = 1;
    } else {
        const std::int32_t m = pointCount_;
        const double h = static_cast<double>(width / m);
        double x = static_cast<double>(a + 0.5_ext * h);
        double sum = 0;
        for (std::int32_t j = 0; j < m; ++j) {
            sum = static_cast<double>(static_cast<distrib::Extended>(sum) + NormalDensity(x));
            x = static_cast<double>(static_cast<distrib::Extended>(x) + h);
        }
        estimate = static_cast<double>(
            0.5_ext * (static_cast<distrib::Extended>(previousEstimate_) + width * sum / m));
        pointCount_ = 2 * m;
    }
    previousEstimate_ = estimate;
    return estimate;
}

SimpsonEstimate SimpsonIntegral(double a, double b) {
    TrapezoidRule trapezoid;
    double previous = -1e30;
    double current = 1.0;
    double lastTrapezoid = -1e30;
    std::int32_t j = 1;

    // One Simpson stage: refine the trapezoid and combine the last two.
    auto stage = [&]() {
        const double previousTrapezoid = lastTrapezoid;
        lastTrapezoid = trapezoid.TrapezoidStage(j, a, b);
        const double estimate = static_cast<double>(
            (4.0_ext * lastTrapezoid - static_cast<distrib::Extended>(previousTrapezoid)) /
            3.0_ext);
        ++j;
        return estimate;
    };

    for (;;) {
        while (j <= kMaxStages && StillMoving(current, previous)) {
            previous = current;
            current = stage();
        }
        if (j > kMaxStages) {
            return {current, kMaxStages, true};
        }
        // Two successive estimates agree. Early on they can do so by chance
        // (the first two genuine estimates over a long interval may both miss
        // the density's bulk), so confirm with one more stage before
        // trusting the stop.
        const double stopped = current;
        const std::int32_t stoppedStage = j - 1;
        const double check = stage();
        if (!StillMoving(check, stopped)) {
            return {stopped, stoppedStage, false};
        }
        // A false stop: carry on from the check stage.
        previous = stopped;
        current = check;
    }
}

double NormalCdf(double x, WarningList& warnings) {
    const SimpsonEstimate integral = SimpsonIntegral(0.0, x);
    if (integral.UsedAllStages) {
        warnings.emplace_back(kTooManyStepsMessage);
    }
    return static_cast<double>(0.5_ext + static_cast<distrib::Extended>(integral.Value));
}

} // namespace dissociation
