// SPDX-License-Identifier: BSD-3-Clause
#include "covariates/conditional_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace covariates {
namespace {

// One covariate: the conditional mean, standard deviation and leverage in
// closed form (b = r·s_y/s_x; residual variance (1 − r²)s_y²(n − 1)/(n − 2)).
TEST(ConditionalModel, OneCovariateInClosedForm) {
    ControlSample sample;
    sample.Tasks = 1;
    sample.Covariates = 1;
    sample.SampleSize = 45;
    sample.Means = {100.0, 12.8};
    sample.Sds = {15.0, 2.9};
    sample.Correlations = numerics::SquareMatrix::FromRows(2, {1, 0.42, 0.42, 1});
    const ConditionalModel model = FitConditional(sample, {10});
    const double slope = 0.42 * 15.0 / 2.9;
    EXPECT_NEAR(model.Means[0], 100.0 + slope * (10 - 12.8), 1e-12);
    EXPECT_NEAR(model.Sds[0], std::sqrt((1 - 0.42 * 0.42) * 225 * 44 / 43), 1e-12);
    const double zx = (10 - 12.8) / 2.9;
    EXPECT_NEAR(model.Leverage, 1.0 / 45 + zx * zx / 44, 1e-15);
    EXPECT_EQ(model.DegreesOfFreedom, 43);
}

// Two tasks and one covariate: the conditional correlation is the partial one.
TEST(ConditionalModel, TwoTasksGiveThePartialCorrelation) {
    ControlSample sample;
    sample.Tasks = 2;
    sample.Covariates = 1;
    sample.SampleSize = 10;
    sample.Means = {50, 45, 12};
    sample.Sds = {10, 9, 3};
    sample.Correlations = numerics::SquareMatrix::FromRows(3, {1, .6, .4, .6, 1, .3, .4, .3, 1});
    const ConditionalModel model = FitConditional(sample, {9});
    // Partial correlation of the tasks given the covariate.
    const double partial = (.6 - .4 * .3) / std::sqrt((1 - .16) * (1 - .09));
    EXPECT_NEAR(model.Correlation, partial, 1e-14);
    EXPECT_NEAR(model.Means[1], 45 + .3 * 9 / 3 * (9 - 12), 1e-12);
}

} // namespace
} // namespace covariates
