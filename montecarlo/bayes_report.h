// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The report's "BAYESIAN ESTIMATES" section: the lines a front end appends
// after ComposeReport's when the estimates are asked for, in the report's own
// style and number formats (p with 5 decimals, percentages with 6, z with 3,
// the user's decimal separator). ComposeReport itself is unchanged.

#include <string>
#include <vector>

#include "montecarlo/bayes_estimates.h"

namespace montecarlo {

// The section's lines (no line terminators, UTF-8), starting with a blank
// line: the heading naming the iterations, the seed and the prior; each
// deficit, then the difference test (in the form of estimates.Form), each
// with its p value, z and percentage with their 95% credible intervals, or a
// line saying why it is not available; the difference test's p two-tailed,
// a line naming the task the patient is relatively weaker on (from the sign
// of z), and its percentage one-tailed in that direction; then the verdict on
// the classical criteria applied to the Bayesian p values. Numbers with
// `separator` as the decimal separator, as the report above it.
std::vector<std::string> ComposeBayesSection(const BayesEstimates& estimates, char separator);

} // namespace montecarlo
