// SPDX-License-Identifier: BSD-3-Clause
// The exact powers against Boost.Math's distributions as an independent
// reference.

#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/exp_sinh.hpp>
#include <cmath>

#include "power/power_exact.h"

namespace {

using power::Alternative;

// The degrees of freedom run from 1, where the tails are heaviest, to 99999, where the t is nearly
// normal, and the probabilities cover both signs of the quantile.
TEST(PowerExact, TQuantileMatchesBoostFromOneToVeryManyDegreesOfFreedom) {
    for (const double nu : {1.0, 2.0, 3.0, 9.0, 24.0, 499.0, 1500.0, 99999.0})
        for (const double p : {1e-6, 0.005, 0.025, 0.05, 0.3, 0.95, 0.995}) {
            const double expected = boost::math::quantile(boost::math::students_t(nu), p);
            // The allowance is relative to the quantile. A probability of 0.5 would not work in
            // this list: its quantile is 0, which leaves no allowance at all.
            EXPECT_NEAR(static_cast<double>(power::TQuantile(p, nu)), expected,
                        1e-10 * std::fabs(expected))
                << "nu " << nu << " p " << p;
        }
}

// π(d; ν) for each alternative against the noncentral t's tails in Boost.
TEST(PowerExact, TTestPowerMatchesTheNoncentralT) {
    // The effect d goes to Boost directly as the noncentrality, so it must not be scaled by a
    // sample size first.
    struct Case {
        double d, nu, alpha;
    };
    for (const Case c : {Case{-1.9, 9, 0.05}, Case{2.4, 19, 0.01}, Case{-0.3, 4, 0.2},
                         Case{-3.9, 199, 0.01}, Case{1.5, 1, 0.05}, Case{-2.8, 5000, 0.05}}) {
        namespace bm = boost::math;
        const bm::non_central_t t(c.nu, c.d);
        // With alpha below 0.5 this lower quantile is negative. The t is symmetric, so -lower
        // serves as the critical value of the upper tail.
        const double lower = bm::quantile(bm::students_t(c.nu), c.alpha);
        const double half = bm::quantile(bm::students_t(c.nu), c.alpha / 2);
        const double less = bm::cdf(t, lower);
        // The complement computes the upper tail directly; 1 - cdf would lose the digits of a very
        // small power.
        const double greater = bm::cdf(bm::complement(t, -lower));
        // A two-sided test also rejects in the tail away from the effect, so both tails are added,
        // each at alpha / 2.
        const double both = bm::cdf(t, half) + bm::cdf(bm::complement(t, -half));
        // The fixed 1e-10 matters where the effect points away from the alternative. There the
        // power can be so close to 0 that a purely relative allowance would ask for digits without
        // any use.
        EXPECT_NEAR(power::TTestPower(c.d, c.nu, c.alpha, Alternative::Less), less,
                    1e-10 + 1e-9 * less);
        EXPECT_NEAR(power::TTestPower(c.d, c.nu, c.alpha, Alternative::Greater), greater,
                    1e-10 + 1e-9 * greater);
        EXPECT_NEAR(power::TTestPower(c.d, c.nu, c.alpha, Alternative::TwoSided), both,
                    1e-10 + 1e-9 * both);
    }
}

TEST(PowerExact, DeficitPowerApproachesItsLimitFromBelow) {
    for (const Alternative side : {Alternative::Less, Alternative::TwoSided}) {
        const double limit = power::NormalLimit(-2.5, 0.05, side);
        const double nearLimit = power::DeficitPower(-2.5, 100000, 0.05, side);
        // Strictly below, even at 100000: a power that had already been rounded up to its limit,
        // or that came from the wrong side, fails here.
        EXPECT_LT(nearLimit, limit);
        EXPECT_NEAR(nearLimit, limit, 1e-4);
    }
    namespace bm = boost::math;
    const bm::normal z;
    // The limit is a plain normal tail: 1.5 - 1.645 = -0.145, which gives a power of about 0.442.
    EXPECT_NEAR(power::NormalLimit(1.5, 0.05, Alternative::Greater),
                bm::cdf(z, 1.5 - bm::quantile(z, 0.95)), 1e-15);
}

TEST(PowerExact, DifferenceEffectInControlSdsOfTheDifference) {
    // σ_D² = 100 + 25 − 2·0.6·10·5 = 65.
    EXPECT_NEAR(power::DifferenceSd(10, 5, 0.6), std::sqrt(65.0), 1e-14);
    // The second pair, 20 and 20, cancels, so the difference is 30 - 50 = -20, and dividing by the
    // square root of 65 gives about -2.48. The sign has to survive, since it tells a deficit from
    // an excess.
    EXPECT_NEAR(power::DifferenceEffect(30, 50, 10, 20, 20, 5, 0.6), -20 / std::sqrt(65.0), 1e-14);
}

// The profile test's power and its limit: the noncentral F and chi-square
// tails at the central quantiles.
TEST(PowerExact, ProfilePowerAndLimitMatchTheNoncentralFAndChiSquare) {
    namespace bm = boost::math;
    struct Case {
        int k;
        double delta2;
        std::int64_t n;
        double alpha;
    };
    // The first case has n = 3 and k = 2, which leaves a single denominator degree of freedom, the
    // fewest this F can have; n must stay above k.
    for (const Case c : {Case{2, 3, 3, 0.05}, Case{3, 8, 20, 0.05}, Case{6, 20, 9, 0.01},
                         Case{4, 0.5, 300, 0.1}}) {
        const double d2 = static_cast<double>(c.n - c.k);
        const double critical = bm::quantile(bm::fisher_f(c.k, d2), 1 - c.alpha);
        // The finite sample shrinks the noncentrality by n / (n + 1): 3 * 3 / 4 = 2.25 in the
        // first case, but 300 * 0.5 / 301 = 0.498 in the last. As n grows it tends to delta2,
        // which is why the limit below uses delta2 unchanged.
        const double lambda = static_cast<double>(c.n) * c.delta2 / (c.n + 1.0);
        const double expected =
            bm::cdf(bm::complement(bm::non_central_f(c.k, d2, lambda), critical));
        EXPECT_NEAR(power::ProfilePower(c.k, c.delta2, c.n, c.alpha), expected, 1e-9 * expected)
            << c.k << " " << c.n;
        // With growing n, k times the F statistic tends to a chi-square with k degrees of freedom,
        // so the limit takes its critical value from there.
        const double chi = bm::quantile(bm::chi_squared(c.k), 1 - c.alpha);
        const double limit =
            bm::cdf(bm::complement(bm::non_central_chi_squared(c.k, c.delta2), chi));
        EXPECT_NEAR(power::ProfileLimit(c.k, c.delta2, c.alpha), limit, 1e-9 * limit);
    }
}

// The test with covariates: the same integral over the noncentral F taken by
// Boost's own quadrature, distributions and quantiles.
TEST(PowerExact, CovariatesPowerMatchesAnIndependentIntegral) {
    namespace bm = boost::math;
    struct Case {
        double delta;
        int m;
        double lamX;
        std::int64_t n;
        double alpha;
        Alternative side;
    };
    for (const Case c : {Case{-2.5, 1, 1, 20, 0.05, Alternative::Less},
                         Case{-3, 2, 2.5, 30, 0.01, Alternative::TwoSided},
                         Case{1.2, 3, 0, 8, 0.05, Alternative::Greater},
                         Case{-2, 1, 6, 3, 0.05, Alternative::Less},
                         // Past 10^4 the integral runs over a window about
                         // the F's centre.
                         Case{-2, 2, 20, 1000, 0.05, Alternative::Less},
                         Case{-2.5, 3, 150, 100, 0.05, Alternative::TwoSided}}) {
        const double nn = static_cast<double>(c.n);
        const double nu = nn - c.m - 1;
        const bm::non_central_f f(c.m, nn - c.m, nn * c.lamX);
        const double tail = c.side == Alternative::TwoSided ? c.alpha / 2 : c.alpha;
        const double critical = bm::quantile(bm::students_t(nu), tail);
        const auto conditional = [&](double x) {
            const double d = c.delta / std::sqrt(1 + 1 / nn + c.m * x / (nn * (nn - c.m)));
            const double less = bm::cdf(bm::non_central_t(nu, d), critical);
            const double greater = bm::cdf(bm::non_central_t(nu, -d), critical);
            return c.side == Alternative::Less      ? less
                   : c.side == Alternative::Greater ? greater
                                                    : less + greater;
        };
        bm::quadrature::exp_sinh<double> integrator;
        const double expected = integrator.integrate(
            [&](double s) { return s <= 0 ? 0.0 : 2 * s * bm::pdf(f, s * s) * conditional(s * s); },
            1e-12);
        EXPECT_NEAR(power::CovariatesPower(c.delta, c.m, c.lamX, c.n, c.alpha, c.side), expected,
                    1e-7 * expected)
            << c.m << " " << c.n;
    }
}

} // namespace
