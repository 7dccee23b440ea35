// SPDX-License-Identifier: BSD-3-Clause
// The covariate tests' refusals, in their order and named by their cause,
// the leverage limit against Boost.Math's beta quantile, and the notes on
// far covariate values and covariates that barely correlate with a task.

#include "covariates/sample_checks.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/students_t.hpp>

#include "distrib/errors.h"

namespace covariates {
namespace {

ControlSample Make(std::size_t tasks, int n, const std::vector<double>& sds,
                   const std::vector<double>& r) {
    ControlSample s;
    s.Tasks = tasks;
    s.Covariates = sds.size() - tasks;
    s.SampleSize = n;
    s.Means.assign(sds.size(), 10);
    s.Sds = sds;
    s.Correlations = numerics::SquareMatrix::FromRows(sds.size(), r);
    return s;
}

std::string RefusalOf(const ControlSample& sample, CovariateTest test) {
    try {
        CheckSample(sample, test);
    } catch (const distrib::ArgumentError& error) {
        return error.what();
    }
    return "";
}

TEST(SampleChecks, RefusalsComeInOrderAndNameTheirCause) {
    const std::vector<double> good3 = {1, .5, .4, .5, 1, .3, .4, .3, 1};
    const std::vector<double> notPositive = {1, .8, .8, .8, 1, -.2, .8, -.2, 1};
    const std::vector<double> predicted = {1, .6, .8, .6, 1, 0, .8, 0, 1};
    const std::vector<double> tasksPerfect = {1, .96, .6, .96, 1, .8, .6, .8, 1};
    const std::vector<double> collinear = {1, .3, .3, .3, 1, 1, .3, 1, 1};
    const std::vector<double> outside = {1, 1.2, .4, 1.2, 1, .3, .4, .3, 1};
    const std::vector<double> asymmetric = {1, .5, .4, .5, 1, .3, .45, .3, 1};
    using T = CovariateTest;
    const struct {
        const char* name;
        ControlSample sample;
        CovariateTest test;
        const char* refusal; // empty: accepted
    } cases[] = {
        {"usable", Make(1, 30, {15, 3, 9}, good3), T::Deficit, ""},
        {"a two-task test for one task", Make(1, 30, {15, 3, 9}, good3), T::DifferenceRaw,
         "compares two tasks (k = 2), not 1 task"},
        {"a standard deviation of 0 before n too small", Make(1, 3, {15, 0, 9}, good3), T::Deficit,
         "standard deviation must be positive"},
        {"n too small before a matrix fault", Make(1, 3, {15, 3, 9}, notPositive), T::Deficit,
         "n = 3 is too small for 2 covariates: the deficit test needs n >= 4"},
        {"the smallest n of one task", Make(1, 4, {15, 3, 9}, good3), T::DeficitBayes, ""},
        {"the smallest n of two tasks", Make(2, 4, {15, 12, 9}, good3), T::DifferenceRaw, ""},
        {"the calibrated prior needs one more", Make(2, 4, {15, 12, 9}, good3),
         T::DifferenceBayesCalibrated, "needs n >= 5"},
        {"outside [-1, 1] before asymmetric", Make(1, 30, {15, 3, 9}, outside), T::Deficit,
         "outside [-1, 1] (row 1, column 2)"},
        {"asymmetric", Make(1, 30, {15, 3, 9}, asymmetric), T::Deficit,
         "not symmetric (row 1, column 3)"},
        {"not positive definite", Make(1, 30, {15, 3, 9}, notPositive), T::Deficit,
         "not positive definite"},
        {"a task predicted exactly", Make(1, 30, {15, 3, 9}, predicted), T::Deficit,
         "R^2 = 1: the covariates predict the task exactly"},
        {"task 2 predicted exactly", Make(2, 30, {15, 3, 9}, {1, .6, .6, .6, 1, 1, .6, 1, 1}),
         T::DifferenceRaw, "R^2 = 1: the covariates predict Task 2 exactly"},
        {"the tasks correlate 1 given the covariate", Make(2, 30, {15, 10, 3}, tasksPerfect),
         T::DifferenceRaw, "the two tasks correlate perfectly given the covariates"},
        {"collinear covariates", Make(1, 30, {15, 3, 9}, collinear), T::Deficit,
         "the covariates are collinear"},
    };
    for (const auto& c : cases) {
        const std::string refusal = RefusalOf(c.sample, c.test);
        if (std::string(c.refusal).empty())
            EXPECT_EQ(refusal, "") << c.name;
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.name << ": " << refusal;
    }
}

// The controls' own leverages: n·D²/(n − 1)² ~ Beta(m/2, (n − m − 1)/2), whose
// quantile Boost gives; for one covariate also through the t distribution,
// as T²/(T² + n − 2) with T ~ t(n − 2).
TEST(SampleChecks, LeverageLimitIsTheControlsOwn99thPercentile) {
    for (const int n : {5, 12, 45, 200}) {
        for (const std::size_t m : {1u, 2u, 3u, 5u}) {
            if (n < static_cast<int>(m) + 2)
                continue;
            const double a = static_cast<double>(m) / 2;
            const double b = (n - static_cast<double>(m) - 1) / 2;
            const double q = boost::math::quantile(boost::math::beta_distribution<>(a, b), 0.99);
            EXPECT_NEAR(LeverageLimit(n, m), 1.0 / n + (n - 1.0) / n * q, 1e-12) << n << ", " << m;
        }
        const double t = boost::math::quantile(boost::math::students_t(n - 2), 0.995);
        EXPECT_NEAR(LeverageLimit(n, 1), 1.0 / n + (n - 1.0) / n * t * t / (t * t + n - 2), 1e-12);
    }
}

TEST(SampleChecks, WarningsNameFarCovariatesAndWeakOnes) {
    const struct {
        const char* name;
        ControlSample sample;
        std::vector<double> covariates;
        std::vector<std::string> expected; // a piece of each warning, in order
    } cases[] = {
        {"near the controls",
         Make(1, 30, {15, 3, 9}, {1, .5, .4, .5, 1, .3, .4, .3, 1}),
         {11, 5},
         {}},
        {"far out, with a weak second covariate",
         Make(1, 30, {15, 3, 9}, {1, .5, .05, .5, 1, .3, .05, .3, 1}),
         {22, 10},
         {"far outside the controls': the leverage h = ",
          "covariate 2 barely correlates with the task"}},
        {"weak with both tasks",
         Make(2, 30, {15, 12, 9}, {1, .5, .09, .5, 1, -.09, .09, -.09, 1}),
         {10},
         {"covariate 1 barely correlates with either task"}},
        {"weak with one task only",
         Make(2, 30, {15, 12, 9}, {1, .5, .05, .5, 1, .3, .05, .3, 1}),
         {10},
         {}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> warnings =
            SampleWarnings(c.sample, FitConditional(c.sample, c.covariates), '.');
        ASSERT_EQ(warnings.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < warnings.size(); ++i)
            EXPECT_NE(warnings[i].find(c.expected[i]), std::string::npos)
                << c.name << ": " << warnings[i];
    }
}

} // namespace
} // namespace covariates
