// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The picture of a covariate test: on one z axis, the patient against all
// the controls (the covariates ignored) and against the controls who share
// the patient's covariate values (the adjusted z with its 95% interval), so
// that what the covariates changed shows at a glance. Plain shapes and the
// report's own number texts, as the shapes of chart_shapes.h.

#include <string>
#include <vector>

#include "chart/chart_kit.h"

namespace chart {

struct CovariateChartInput {
    std::string Title; // what is compared, e.g. "Task 1 allowing for covariates"
    std::string Axis;  // the z axis's caption
    double UnadjustedZ = 0;
    double AdjustedZ = 0;
    double Lower = 0; // the adjusted z's 95% interval
    double Upper = 0;
    std::string UnadjustedText; // the numbers as the report prints them
    std::string AdjustedText;
    // A Bayesian test's interval is a credible interval, an exact test's a
    // confidence interval: the bar's caption says which.
    bool Credible = false;
    // The test's result, what its percentage counts and the percentage with
    // its interval, as the report prints them (the regression chart's lines).
    std::string ResultText;
    std::string PercentCaption;
    std::string PercentText;
    std::vector<std::string> NotesLines;
};

// Each row a strip shaded within 1 and 2 SD of its controls' mean, the
// patient's z a point on it; the adjusted row's interval a bar with end ticks
// under its strip (an end beyond the axis stops there without a tick). The
// axis spans at least −4 to 4, wider to hold both points (at most ±12).
// Below it, the test's result and the percentage, centred, as the
// regression chart shows them.
ChartLayout LayOutCovariateChart(const CovariateChartInput& input);

} // namespace chart
