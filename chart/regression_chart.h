// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The picture of a regression-equation comparison: on the criterion's score
// scale, the patient's predicted score with its 95% prediction interval (a
// shaded band) and the observed score; above, the equation used; below, the
// discrepancy, the test and the percentage in the report's number formats.

#include <string>
#include <vector>

#include "chart/chart_kit.h"
#include "regression/regression_equation.h"

namespace chart {

// The layout for `c` and its result `r`, with the user's notes under the
// title (shortened with "..." when they would not fit). Every text lies
// inside the page and clear of the others, of the band and of the marker.
ChartLayout LayOutRegressionChart(const regression::RegressionCase& c,
                                  const regression::RegressionResult& r,
                                  const std::vector<std::string>& notesLines, char separator = '.');

// The equation as the report writes it: "Y' = 20.321 + 0.7913*X", the
// predictors X (one), X1, X2, ... (several) or baseline (a retest).
std::string RegressionEquationText(const regression::RegressionResult& r,
                                   regression::EquationSource source, char separator);

} // namespace chart
