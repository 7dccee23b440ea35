// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the analysis layer does for one row of the batch command: its numbers,
// and its report as the results window would save it.

#include <string>
#include <vector>

#include "analysis/bayes_estimates.h"
#include "analysis/statistics.h"
#include "batch/row_work.h"

namespace batch {

// Computes a checked row: its results and warnings. A refused row is left as
// it is. With `bayes`, also the row's Bayesian estimates on the calling
// thread alone (bayes->Threads is taken as 1). Throws what the statistics
// throw; RunBatch records it on the row.
void ComputeRow(RowWork& row, const analysis::BayesOptions* bayes = nullptr);

// A computed row's report lines, without line ends; a separator line comes
// first when `afterAnotherReport`. The Bayesian estimates' section follows
// when the row has them.
std::vector<std::string> RowReport(const RowWork& row, const std::vector<std::string>& notes,
                                   bool afterAnotherReport);

} // namespace batch
