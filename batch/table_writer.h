// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The batch command's table (--format csv): one line of column names, then
// one line of numbers per good row, CR LF ended.

#include <iosfwd>
#include <string>

#include "analysis/bayes_estimates.h"
#include "analysis/statistics.h"
#include "batch/batch_options.h"

namespace batch {

// With `bayes`, the Bayesian estimates' columns follow the verdict.
void WriteTableHeader(std::ostream& out, bool bayes = false);

// The row's numbers in `style`; the discrepancy's limits are empty for the
// revised standardized difference test, which has none. With `bayes`, its
// cells follow (empty where an estimate is not available).
void WriteTableRow(std::ostream& out, const std::string& id, analysis::DifferenceTest test,
                   const analysis::AnalysisResults& results, NumberStyle style,
                   const analysis::BayesEstimates* bayes = nullptr);

// The shortest text that reads back as the same double, always with a point.
std::string ShortestRoundTrip(double value);

// The same text found with printf and strtod in the C locale, for a library
// without floating-point to_chars (WebAssembly); tests compare the two.
std::string ShortestRoundTripByPrintf(double value);

} // namespace batch
