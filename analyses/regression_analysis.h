// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A patient's observed score against the score a regression equation
// predicts: a published equation, one built from a sample's summary
// statistics, or the retest score predicted from the baseline score.

#include "analyses/analysis.h"
#include "regression/regression_equation.h"

namespace analyses {

const Analysis& RegressionAnalysis();

// The case of a checked request of this analysis. Throws
// distrib::ArgumentError when the form lacks an input it needs, or when the
// retest form is given k other than 1 or two different test-retest
// correlations.
::regression::RegressionCase RegressionCaseOf(const Request& request);

} // namespace analyses
