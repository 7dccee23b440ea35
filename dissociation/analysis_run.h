// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What Compute does once the fields have passed validation, without any
// window: the statistics and their confidence limits. Every front end calls
// it, then composes the report from its numbers (dissociation/report.h).

#include "dissociation/statistics.h"

namespace dissociation {

// Statistics, then the limits (discrepancy for Udt only, then X, then Y).
// With `concurrentLimits`, a costly statistic's two searches run side by side
// (the same numbers). The results' Warnings hold the limits' warnings in the
// order they arose (discrepancy, X, Y; in each the upper limit's, then the
// lower one's), the same with or without the second thread. Throws distrib::ArgumentError or
// distrib::FloatingPointError from the distribution library; nothing else is
// caught or shown here.
AnalysisResults RunAnalysis(const AnalysisInputs& inputs, bool concurrentLimits = false);

} // namespace dissociation
