// SPDX-License-Identifier: BSD-3-Clause
// The exact powers against Boost.Math's distributions as an independent
// reference.

#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "power/power_exact.h"

namespace {

using power::Alternative;

TEST(PowerExact, TQuantileMatchesBoostFromOneToVeryManyDegreesOfFreedom) {
    for (const double nu : {1.0, 2.0, 3.0, 9.0, 24.0, 499.0, 1500.0, 99999.0})
        for (const double p : {1e-6, 0.005, 0.025, 0.05, 0.3, 0.95, 0.995}) {
            const double expected = boost::math::quantile(boost::math::students_t(nu), p);
            EXPECT_NEAR(static_cast<double>(power::TQuantile(p, nu)), expected,
                        1e-10 * std::fabs(expected))
                << "nu " << nu << " p " << p;
        }
}

// π(d; ν) for each alternative against the noncentral t's tails in Boost.
TEST(PowerExact, TTestPowerMatchesTheNoncentralT) {
    struct Case {
        double d, nu, alpha;
    };
    for (const Case c : {Case{-1.9, 9, 0.05}, Case{2.4, 19, 0.01}, Case{-0.3, 4, 0.2},
                         Case{-3.9, 199, 0.01}, Case{1.5, 1, 0.05}, Case{-2.8, 5000, 0.05}}) {
        namespace bm = boost::math;
        const bm::non_central_t t(c.nu, c.d);
        const double lower = bm::quantile(bm::students_t(c.nu), c.alpha);
        const double half = bm::quantile(bm::students_t(c.nu), c.alpha / 2);
        const double less = bm::cdf(t, lower);
        const double greater = bm::cdf(bm::complement(t, -lower));
        const double both = bm::cdf(t, half) + bm::cdf(bm::complement(t, -half));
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
        EXPECT_LT(nearLimit, limit);
        EXPECT_NEAR(nearLimit, limit, 1e-4);
    }
    namespace bm = boost::math;
    const bm::normal z;
    EXPECT_NEAR(power::NormalLimit(1.5, 0.05, Alternative::Greater),
                bm::cdf(z, 1.5 - bm::quantile(z, 0.95)), 1e-15);
}

TEST(PowerExact, DifferenceEffectInControlSdsOfTheDifference) {
    // σ_D² = 100 + 25 − 2·0.6·10·5 = 65.
    EXPECT_NEAR(power::DifferenceSd(10, 5, 0.6), std::sqrt(65.0), 1e-14);
    EXPECT_NEAR(power::DifferenceEffect(30, 50, 10, 20, 20, 5, 0.6), -20 / std::sqrt(65.0), 1e-14);
}

} // namespace
