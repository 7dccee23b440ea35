// SPDX-License-Identifier: BSD-3-Clause
// The exact covariate tests against independent references: the tails of
// the t and normal distributions and the noncentral t limits against
// Boost.Math, the unstandardized difference against the deficit test on the
// difference as a task of its own.

#include "covariates/exact_tests.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>

namespace covariates {
namespace {

TEST(ExactTests, TailsAgreeWithBoost) {
    const struct {
        double t, nu;
    } tCases[] = {
        {-1.4159904809, 43}, {-6.7617762472, 10}, {-30, 5}, {2.5, 146}, {0, 20}, {-3, 5000}, {7, 2},
        {-0.01, 80}};
    for (const auto& c : tCases) {
        const double expected = boost::math::cdf(boost::math::students_t(c.nu), c.t);
        EXPECT_NEAR(StudentTCdf(c.t, c.nu), expected, 1e-10 * expected) << c.t << ", " << c.nu;
    }
    for (const double x : {-37.0, -10.28, -1.95, 0.0, 0.5, 3.0}) {
        const double expected = boost::math::cdf(boost::math::normal(), x);
        EXPECT_NEAR(NormalCdf(x), expected, 1e-13 * expected) << x;
    }
}

ConditionalModel Sample(const std::vector<double>& means, const std::vector<double>& sds,
                        const std::vector<double>& r, std::size_t tasks, int n,
                        const std::vector<double>& covariates) {
    ControlSample s;
    s.Tasks = tasks;
    s.Covariates = means.size() - tasks;
    s.SampleSize = n;
    s.Means = means;
    s.Sds = sds;
    s.Correlations = numerics::SquareMatrix::FromRows(means.size(), r);
    return FitConditional(s, covariates);
}

// The interval's ends are the noncentralities at which the noncentral t with
// ν degrees of freedom puts 97.5% and 2.5% below c = z/√h.
TEST(ExactTests, DeficitLimitsAreNoncentralTQuantiles) {
    const struct {
        const char* name;
        ConditionalModel model;
        double score;
    } cases[] = {
        {"one covariate", Sample({100, 12.8}, {15, 2.9}, {1, .42, .42, 1}, 1, 45, {10}), 74},
        {"above the mean, two covariates",
         Sample({50, 12, 40}, {10, 3, 12}, {1, .5, .3, .5, 1, .2, .3, .2, 1}, 1, 25, {14, 35}), 66},
    };
    for (const auto& c : cases) {
        const ExactResult r = ExactDeficit(c.model, c.score);
        const double h = c.model.Leverage;
        const double nu = c.model.DegreesOfFreedom;
        const double t = r.Z / std::sqrt(h);
        EXPECT_NEAR(boost::math::cdf(boost::math::non_central_t(nu, r.ZLo / std::sqrt(h)), t),
                    0.975, 1e-10)
            << c.name;
        EXPECT_NEAR(boost::math::cdf(boost::math::non_central_t(nu, r.ZHi / std::sqrt(h)), t),
                    0.025, 1e-10)
            << c.name;
        EXPECT_LT(r.ZLo, r.Z) << c.name;
        EXPECT_GT(r.ZHi, r.Z) << c.name;
        EXPECT_NEAR(r.Pct, 100 * StudentTCdf(r.T, nu), 1e-12) << c.name;
    }
}

// D = Y₁ − Y₂ as a task of its own (mean ȳ₁ − ȳ₂, standard deviation s_D,
// correlation (r₁ⱼsd₁ − r₂ⱼsd₂)/s_D with covariate j) gives the deficit test
// the unstandardized difference must equal; its percentage is one-tailed in
// the patient's direction.
TEST(ExactTests, RawDifferenceIsTheDeficitTestOnTheDifference) {
    const std::vector<double> means = {100, 96, 12, 45};
    const std::vector<double> sds = {15, 12, 3, 10};
    const std::vector<double> r = {1,  .6, .4, -.2, .6,  1,   .3,  -.1,
                                   .4, .3, 1,  -.3, -.2, -.1, -.3, 1};
    const double sd = std::sqrt(15 * 15 + 12 * 12 - 2 * .6 * 15 * 12);
    const double r1 = (.4 * 15 - .3 * 12) / sd;
    const double r2 = (-.2 * 15 - -.1 * 12) / sd;
    const std::vector<double> covariates = {10, 60};
    const ConditionalModel both = Sample(means, sds, r, 2, 30, covariates);
    const ConditionalModel difference =
        Sample({4, 12, 45}, {sd, 3, 10}, {1, r1, r2, r1, 1, -.3, r2, -.3, 1}, 1, 30, covariates);
    for (const auto& scores : {std::vector<double>{70, 95}, std::vector<double>{110, 80}}) {
        const ExactResult raw = ExactRawDifference(both, scores);
        const ExactResult deficit = ExactDeficit(difference, scores[0] - scores[1]);
        const double tolerance = 1e-9;
        EXPECT_NEAR(raw.Z, deficit.Z, tolerance);
        EXPECT_NEAR(raw.T, deficit.T, tolerance);
        EXPECT_EQ(raw.Df, deficit.Df);
        EXPECT_NEAR(raw.POne, deficit.POne, tolerance);
        EXPECT_NEAR(raw.ZLo, deficit.ZLo, tolerance);
        EXPECT_NEAR(raw.ZHi, deficit.ZHi, tolerance);
        if (raw.Z < 0) {
            EXPECT_NEAR(raw.Pct, deficit.Pct, tolerance);
            EXPECT_NEAR(raw.PctLo, deficit.PctLo, tolerance);
            EXPECT_NEAR(raw.PctHi, deficit.PctHi, tolerance);
        } else {
            EXPECT_NEAR(raw.Pct, 100 - deficit.Pct, tolerance);
            EXPECT_NEAR(raw.PctLo, 100 - deficit.PctHi, tolerance);
            EXPECT_NEAR(raw.PctHi, 100 - deficit.PctLo, tolerance);
        }
    }
}

} // namespace
} // namespace covariates
