// SPDX-License-Identifier: BSD-3-Clause
#include "regression/regression_equation.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <string>

#include "covariates/conditional_model.h"
#include "distrib/errors.h"
#include "distrib/extended_math.h"

namespace regression {
namespace {

using numerics::SquareMatrix;

RegressionCase Summary(std::size_t k, std::int64_t n, std::vector<double> xMeans,
                       std::vector<double> xSds, double yMean, double ySd,
                       const std::vector<double>& corr, std::vector<double> caseX, double caseY) {
    RegressionCase c;
    c.Source = EquationSource::Summary;
    c.Predictors = k;
    c.SampleSize = n;
    c.PredictorMeans = std::move(xMeans);
    c.PredictorSds = std::move(xSds);
    c.CriterionMean = yMean;
    c.CriterionSd = ySd;
    c.Correlations = SquareMatrix::FromRows(k + 1, corr);
    c.CaseX = std::move(caseX);
    c.CaseY = caseY;
    return c;
}

// Three predictors, one of them correlated negatively with the criterion.
RegressionCase ThreePredictors() {
    return Summary(3, 60, {45.7, 13.0, 103.5}, {18.9, 2.9, 12.2}, 62.3, 14.8,
                   {1, -.58, .31, .36, -.58, 1, -.22, .08, .31, -.22, 1, .61, .36, .08, .61, 1},
                   {72, 10, 95}, 71);
}

// The equation built from summary statistics is the regression of the
// criterion on the predictors that the covariate tests fit by another route
// (covariances rather than correlations): the same prediction, standard
// error of estimate and leverage.
TEST(RegressionEquation, TheBuiltEquationIsTheConditionalModelOfTheCovariateTests) {
    for (const RegressionCase& c :
         {ThreePredictors(), Summary(1, 9, {31}, {5.2}, 27.5, 4.1, {1, .62, .62, 1}, {40}, 16),
          Summary(2, 75, {58.1, 12.4}, {13.6, 3.1}, 38.9, 12.4,
                  {1, -.34, .47, -.34, 1, -.29, .47, -.29, 1}, {49, 15}, 21)}) {
        const std::size_t k = c.Predictors;
        covariates::ControlSample sample;
        sample.Tasks = 1;
        sample.Covariates = k;
        sample.SampleSize = static_cast<int>(c.SampleSize);
        sample.Means = {c.CriterionMean};
        sample.Sds = {c.CriterionSd};
        sample.Means.insert(sample.Means.end(), c.PredictorMeans.begin(), c.PredictorMeans.end());
        sample.Sds.insert(sample.Sds.end(), c.PredictorSds.begin(), c.PredictorSds.end());
        sample.Correlations = c.Correlations;
        const covariates::ConditionalModel model = covariates::FitConditional(sample, c.CaseX);
        const RegressionResult r = CompareWithEquation(c);
        EXPECT_NEAR(r.Predicted, model.Means[0], 1e-10 * xmath::fabs(model.Means[0])) << k;
        EXPECT_NEAR(r.Used.StandardError, model.Sds[0], 1e-12 * model.Sds[0]) << k;
        EXPECT_NEAR(r.Leverage, model.Leverage, 1e-14) << k;
        EXPECT_EQ(r.Df, c.SampleSize - static_cast<std::int64_t>(k) - 1);
        EXPECT_TRUE(r.Built);
    }
}

// One predictor in closed form: b = r·s_y/s_x, R² = r², and t = z_op/√(1 + h).
TEST(RegressionEquation, OnePredictorInClosedForm) {
    const RegressionCase c = Summary(1, 42, {48.3}, {9.1}, 51, 9.6, {1, .78, .78, 1}, {52}, 38);
    const RegressionResult r = CompareWithEquation(c);
    const double b = .78 * 9.6 / 9.1;
    EXPECT_NEAR(r.Used.Slopes[0], b, 1e-14);
    EXPECT_NEAR(r.Used.Intercept, 51 - b * 48.3, 1e-12);
    EXPECT_NEAR(r.RSquared, .78 * .78, 1e-15);
    const double see = 9.6 * xmath::sqrt((1 - .78 * .78) * 41 / 40);
    EXPECT_NEAR(r.Used.StandardError, see, 1e-13);
    const double z = (52 - 48.3) / 9.1;
    const double h = 1.0 / 42 + z * z / 41;
    EXPECT_NEAR(r.Leverage, h, 1e-15);
    const double zop = (38 - (51 - b * 48.3 + b * 52)) / see;
    EXPECT_NEAR(r.ZOp, zop, 1e-12);
    EXPECT_NEAR(r.T, zop / xmath::sqrt(1 + h), 1e-12);
}

// A published equation given with the coefficients, SEE and predictor
// correlations that the summary statistics build gives the same test: the
// equation's two routes agree, and the retest form is the summary form with
// one predictor.
TEST(RegressionEquation, ThePublishedRouteAgreesWithTheBuiltOne) {
    RegressionCase built = ThreePredictors();
    const RegressionResult fromSummary = CompareWithEquation(built);
    RegressionCase published = built;
    published.Source = EquationSource::Published;
    published.Given = fromSummary.Used;
    published.PredictorCorrelations =
        numerics::SubMatrix(built.Correlations, std::vector<std::size_t>{1, 2, 3});
    const RegressionResult r = CompareWithEquation(published);
    EXPECT_FALSE(r.Built);
    for (const auto& [name, a, b] :
         {std::tuple<const char*, double, double>{"t", r.T, fromSummary.T},
          {"p", r.POne, fromSummary.POne},
          {"z_lo", r.ZLower, fromSummary.ZLower},
          {"z_hi", r.ZUpper, fromSummary.ZUpper},
          {"pct_lo", r.PercentLower, fromSummary.PercentLower},
          {"pct_hi", r.PercentUpper, fromSummary.PercentUpper}})
        EXPECT_NEAR(a, b, 1e-12 * xmath::fabs(b)) << name;

    RegressionCase retest = Summary(1, 28, {24.2}, {5.6}, 26.9, 5.9, {1, .64, .64, 1}, {18}, 31);
    const RegressionResult summary = CompareWithEquation(retest);
    retest.Source = EquationSource::Retest;
    const RegressionResult r2 = CompareWithEquation(retest);
    EXPECT_EQ(r2.T, summary.T);
    EXPECT_EQ(r2.PercentUpper, summary.PercentUpper);
}

// A patient as far above the prediction as another is below it: the same p
// and percentage, the limits of z_op mirrored, and the percentage's limits
// (in the patient's direction) the same.
TEST(RegressionEquation, AboveThePredictionMirrorsBelowIt) {
    RegressionCase below = ThreePredictors();
    const RegressionResult r = CompareWithEquation(below);
    RegressionCase above = below;
    above.CaseY = 2 * r.Predicted - below.CaseY;
    const RegressionResult m = CompareWithEquation(above);
    EXPECT_NEAR(m.T, -r.T, 1e-12);
    EXPECT_NEAR(m.Percent, r.Percent, 1e-12 * r.Percent);
    EXPECT_NEAR(m.ZLower, -r.ZUpper, 1e-9);
    EXPECT_NEAR(m.ZUpper, -r.ZLower, 1e-9);
    EXPECT_NEAR(m.PercentLower, r.PercentLower, 1e-9 * r.PercentLower);
    EXPECT_NEAR(m.PercentUpper, r.PercentUpper, 1e-9 * r.PercentUpper);
    EXPECT_LT(m.PercentLower, m.Percent);
    EXPECT_GT(m.PercentUpper, m.Percent);
}

// The limits of z_op are those of the noncentral t: fed back into Boost's
// distribution function they give 0.975 and 0.025; with a severe
// discrepancy (noncentrality beyond 40) too.
TEST(RegressionEquation, TheLimitsAreTheNoncentralTRoots) {
    RegressionCase severe =
        Summary(1, 210, {101.2}, {13.1}, 100.4, 14.6, {1, .71, .71, 1}, {118}, 62);
    for (const RegressionCase& c : {ThreePredictors(), severe}) {
        const RegressionResult r = CompareWithEquation(c);
        const double root = xmath::sqrt(r.Leverage);
        const double t = r.ZOp / root;
        const double nu = static_cast<double>(r.Df);
        const boost::math::non_central_t_distribution<double> lo(nu, r.ZLower / root);
        const boost::math::non_central_t_distribution<double> hi(nu, r.ZUpper / root);
        EXPECT_NEAR(boost::math::cdf(lo, t), 0.975, 1e-9);
        EXPECT_NEAR(boost::math::cdf(hi, t), 0.025, 1e-9);
    }
}

// The tails against Boost, far out and for degrees of freedom where a
// normal approximation would not do (the library's incomplete beta ratio is
// good to about 1e-11).
TEST(RegressionEquation, TailProbabilitiesAgainstBoost) {
    const struct {
        double t, nu;
    } cases[] = {{-1.43, 138}, {3.87, 58}, {-12, 6}, {-5.2, 5000}, {2.5, 250000}, {0, 40}};
    for (const auto& c : cases) {
        const double expected = static_cast<double>(
            boost::math::cdf(boost::math::students_t_distribution<distrib::HostLongDouble>(c.nu),
                             -xmath::fabs(c.t)));
        EXPECT_NEAR(StudentTLowerTail(c.t, c.nu), expected, 1e-10 * expected)
            << c.t << ", " << c.nu;
    }
    for (const double z : {-9.0, -5.5, -1.0, 0.0, 2.0, 7.5}) {
        const double expected = boost::math::cdf(boost::math::normal_distribution<double>(), z);
        EXPECT_NEAR(StandardNormalCdf(z), expected, 1e-14 * expected) << z;
    }
}

// The prediction interval is the t test turned round: its ends are the
// observed scores with a two-tailed p of exactly 0.05.
TEST(RegressionEquation, ThePredictionIntervalEndsWhereTwoTailedPIsFivePercent) {
    for (RegressionCase c :
         {ThreePredictors(), Summary(1, 8, {31}, {5.2}, 27.5, 4.1, {1, .62, .62, 1}, {29}, 16)}) {
        const RegressionResult r = CompareWithEquation(c);
        for (const double end : {r.PredictedLower, r.PredictedUpper}) {
            c.CaseY = end;
            EXPECT_NEAR(CompareWithEquation(c).PTwo, 0.05, 1e-12) << end;
        }
        const double q = StudentTUpperQuantile(0.025, static_cast<double>(r.Df));
        const double expected = boost::math::quantile(
            boost::math::complement(boost::math::students_t_distribution<double>(r.Df), 0.025));
        EXPECT_NEAR(q, expected, 1e-10 * expected);
    }
}

// Unusable inputs, each row with the fault it must be refused for; rows with
// two faults are refused for the one that comes first.
TEST(RegressionEquation, RefusesInOrder) {
    const auto published = [](double see, double sd, std::int64_t n) {
        RegressionCase c;
        c.Source = EquationSource::Published;
        c.Predictors = 1;
        c.SampleSize = n;
        c.Given = {20, {0.5}, see};
        c.PredictorMeans = {50};
        c.PredictorSds = {sd};
        c.CaseX = {45};
        c.CaseY = 30;
        return c;
    };
    RegressionCase collinear = ThreePredictors();
    collinear.Correlations =
        SquareMatrix::FromRows(4, {1, .3, .3, .2, .3, 1, 1, .1, .3, 1, 1, .1, .2, .1, .1, 1});
    RegressionCase exact = Summary(1, 30, {50}, {10}, 52, 10, {1, 1, 1, 1}, {48}, 41);
    exact.Source = EquationSource::Retest;
    RegressionCase publishedCollinear = published(5, 10, 40);
    publishedCollinear.Predictors = 2;
    publishedCollinear.Given.Slopes = {0.5, 0.1};
    publishedCollinear.PredictorMeans = {50, 10};
    publishedCollinear.PredictorSds = {10, 3};
    publishedCollinear.CaseX = {45, 9};
    publishedCollinear.PredictorCorrelations = SquareMatrix::FromRows(2, {1, -1, -1, 1});
    RegressionCase extreme = published(5, 10, 1000);
    extreme.CaseY = 1e5;
    RegressionCase asymmetric = publishedCollinear;
    asymmetric.PredictorCorrelations = SquareMatrix::FromRows(2, {1, .3, .2, 1});
    const struct {
        const char* name;
        RegressionCase c;
        const char* message;
    } cases[] = {
        {"SEE 0 before SD 0 and N 2", published(0, 0, 2), "standard error of estimate must be"},
        {"SD 0 before N 2", published(5, 0, 2), "standard deviation must be positive"},
        {"criterion SD 0", Summary(1, 40, {100}, {15}, 50, 0, {1, 2, 2, 1}, {95}, 40),
         "standard deviation must be positive: the criterion's"},
        {"N 2 with one predictor", published(5, 10, 2), "N = 2 is too small for 1 predictor"},
        {"N 4 before a bad r",
         Summary(3, 4, {1, 2, 3}, {1, 1, 1}, 0, 1, {1, 2, 0, 0, 2, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                 {1, 1, 1}, 0),
         "N = 4 is too small for 3 predictors (needs N >= 5)"},
        {"r -1.1", Summary(1, 40, {100}, {15}, 50, 10, {1, -1.1, -1.1, 1}, {95}, 40),
         "correlation outside [-1, 1]"},
        {"r .9 and .9, predictors -.1",
         Summary(2, 50, {100, 12}, {15, 3}, 50, 10, {1, .9, .9, .9, 1, -.1, .9, -.1, 1}, {95, 11},
                 40),
         "not positive definite"},
        {"retest r 1", exact, "R^2 = 1"},
        {"collinear predictors", collinear, "the predictors are collinear"},
        {"published, collinear predictors", publishedCollinear, "the predictors are collinear"},
        {"published, asymmetric", asymmetric, "not symmetric"},
        {"beyond the noncentral t", extreme, "too extreme for its 95% confidence limits"},
    };
    for (const auto& c : cases) {
        try {
            CompareWithEquation(c.c);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const distrib::ArgumentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

} // namespace
} // namespace regression
