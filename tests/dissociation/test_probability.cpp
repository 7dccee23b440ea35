// SPDX-License-Identifier: BSD-3-Clause
// The elementary probability routines: Student's t by the trigonometric
// series and the normal cumulative probability by Simpson integration, with
// their rounded constants, stopping stages and the "Too many steps" warning.

#include "dissociation/probability.h"
#include "distrib/extended_math.h"

#include <cmath>
#include <string>
#include <vector>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <gtest/gtest.h>

namespace dissociation {
namespace {

TEST(StudentTCdf, IsExactlyOneHalfAtZero) {
    for (int df : {1, 2, 3, 4, 19, 20, 1001, 999998}) {
        EXPECT_EQ(StudentTCdf(df, 0.0), 0.5) << "df " << df;
    }
}

TEST(StudentTCdf, CauchyUsesTheRoundedTwoOverPi) {
    // 0.5 (1 + 0.636619772 pi/4): the nine-decimal constant, not 2/pi.
    EXPECT_NEAR(StudentTCdf(1, 1.0), 0.74999999986, 5e-12);
    EXPECT_NE(StudentTCdf(1, 1.0), 0.75);
}

TEST(StudentTCdf, TwoDegreesOfFreedomMatchTheClosedForm) {
    for (double t : {-30.0, -2.5, -0.1, 0.3, 1.0, 4.0, 1e6}) {
        EXPECT_NEAR(StudentTCdf(2, t), 0.5 * (1 + t / xmath::sqrt(2 + t * t)), 1e-15) << "t " << t;
    }
}

TEST(StudentTCdf, IsSymmetricAndAgreesWithAnIndependentReference) {
    // Odd df carry the rounded 2/pi, off by 3.7e-10, which moves the result by
    // up to about 2.9e-10; even df are exact up to rounding.
    for (int df : {2, 3, 5, 8, 19, 29, 100, 5999, 20000}) {
        const boost::math::students_t reference(df);
        const double tolerance = (df % 2 != 0) ? 3e-10 : 1e-12;
        for (double t : {0.05, 0.7, 1.952, 2.6, 5.0, 12.0}) {
            const double upper = StudentTCdf(df, t);
            EXPECT_NEAR(upper + StudentTCdf(df, -t), 1.0, 1e-15) << "df " << df << " t " << t;
            EXPECT_NEAR(upper, boost::math::cdf(reference, t), tolerance)
                << "df " << df << " t " << t;
        }
    }
}

// Beyond a million degrees of freedom the series' df/2 rounded terms cost
// seconds and drift (a relative 1e-9 at 10⁶); the incomplete beta ratio that
// takes over costs the same at any df and holds both tails to a relative
// 5e-11 up to 10⁷ degrees of freedom, 5e-9 at the largest (its prefactor
// loses digits as ν/2 grows).
TEST(StudentTCdf, BeyondAMillionDegreesOfFreedomKeepsItsDigitsInBothTails) {
    struct Case {
        int Df;
        double Relative;
    };
    // The prefactor takes logarithms of Γ at some 10⁶ and subtracts them, so a
    // logarithm one unit off in its last place (another processor's, or the
    // software real's few units) moves the twelfth digit: 5e-11 holds for
    // each, where the series it replaces had drifted by 1e-9.
    constexpr double kNearAMillion = 5e-11;
    for (const Case& c : std::vector<Case>{{kLargestSeriesDf + 1, kNearAMillion},
                                           {10000000, kNearAMillion},
                                           {400000000, 5e-10},
                                           {2147483646, 5e-9}}) {
        const boost::math::students_t_distribution<distrib::HostLongDouble> reference(c.Df);
        for (double t : {0.1, 1.0, 1.96, 5.0, 30.0}) {
            const double exact = static_cast<double>(boost::math::cdf(reference, -t));
            EXPECT_NEAR(StudentTCdf(c.Df, -t), exact, c.Relative * exact)
                << "df " << c.Df << " t " << t;
            EXPECT_NEAR(StudentTCdf(c.Df, t), 1 - exact, c.Relative * exact + 2e-16)
                << "df " << c.Df << " t " << t;
        }
        EXPECT_EQ(StudentTCdf(c.Df, 0.0), 0.5) << "df " << c.Df;
        EXPECT_EQ(StudentTCdf(c.Df, INFINITY), 1.0);
        EXPECT_EQ(StudentTCdf(c.Df, -INFINITY), 0.0);
    }
}

TEST(NormalDensity, UsesTheEightDecimalConstant) {
    EXPECT_EQ(NormalDensity(0.0), 0.39894228);
    EXPECT_NEAR(NormalDensity(1.5), 0.39894228 * xmath::exp(-1.125), 1e-17);
}

struct NormalCase {
    double x;
    double expected;
    double tolerance;
    int stage; // stage the loop stops on
    bool warns;
};

// Values and stopping stages of the integration, including the points where it
// needs many stages and those where it runs out of them.
TEST(NormalCdf, ValuesStagesAndWarnings) {
    const NormalCase cases[] = {
        {1.959964, 0.9749999929, 1e-10, 6, false},
        {-1.959964, 0.0250000071, 1e-10, 6, false},
        {0.5, 0.6914624613, 2e-8, 5, false},
        {0.1, 0.5398278373, 2e-8, 3, false},
        {8.0, 0.999999999497, 2e-12, -1, false},
        {100.0, 0.9999999995, 1e-10, 10, false},
        {1000.0, 0.9999999995, 1e-10, 13, false},
        {10000.0, 0.9999999995, 1e-10, 17, false},
        {0.0, 0.5, 0.0, 20, true},
        {100000.0, 0.9999999995, 1e-10, 20, true},
        {1000000.0, 0.9185, 5e-5, 20, true},
    };
    for (const NormalCase& c : cases) {
        WarningList warnings;
        const double value = NormalCdf(c.x, warnings);
        EXPECT_NEAR(value, c.expected, c.tolerance) << "x " << c.x;
        const SimpsonEstimate integral = SimpsonIntegral(0.0, c.x);
        if (c.stage > 0) {
            EXPECT_EQ(integral.Stage, c.stage) << "x " << c.x;
        }
        EXPECT_EQ(integral.UsedAllStages, c.warns) << "x " << c.x;
        EXPECT_EQ(static_cast<double>(0.5_ext + static_cast<distrib::Extended>(integral.Value)),
                  value)
            << "x " << c.x;
        EXPECT_EQ(warnings.size(), c.warns ? 1u : 0u) << "x " << c.x;
        if (c.warns && !warnings.empty()) {
            EXPECT_EQ(warnings.front(), "Too many steps");
        }
    }
}

// Two estimates that agree only by chance must not end the integration: these
// points would otherwise stop on stage 3, 4 or 5 far from the true value.
TEST(NormalCdf, DoesNotTrustAChanceAgreement) {
    WarningList warnings;
    for (double x : {6.598614, 6.59861, 13.1972, 26.3944}) {
        EXPECT_NEAR(NormalCdf(x, warnings), 0.9999999995, 1e-9) << "x " << x;
    }
    const boost::math::normal reference;
    EXPECT_NEAR(NormalCdf(1.5197, warnings), boost::math::cdf(reference, 1.5197), 1e-7);
    EXPECT_NEAR(NormalCdf(1.5197, warnings), 0.9357068042, 1e-7);
    EXPECT_TRUE(warnings.empty());
}

TEST(NormalCdf, IsCloseToTheNormalDistributionInTheBulk) {
    const boost::math::normal reference;
    WarningList warnings;
    for (double x = -6.0; x <= 6.0; x += 0.37) {
        EXPECT_NEAR(NormalCdf(x, warnings), boost::math::cdf(reference, x), 5e-7) << "x " << x;
    }
}

// Each integration that runs out of stages adds one warning after those
// already in the list, which the caller owns: nothing is kept between calls.
TEST(NormalCdf, AddsOneWarningPerExhaustedIntegrationAfterTheOthers) {
    WarningList warnings = {"earlier"};
    EXPECT_EQ(NormalCdf(0.0, warnings), 0.5);
    EXPECT_EQ(NormalCdf(1.959964, warnings), NormalCdf(1.959964, warnings));
    EXPECT_EQ(NormalCdf(1e6, warnings), NormalCdf(1e6, warnings));
    EXPECT_EQ(warnings,
              (WarningList{"earlier", "Too many steps", "Too many steps", "Too many steps"}));
}

} // namespace
} // namespace dissociation
