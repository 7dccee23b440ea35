// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the analysis layer does for one row of the batch command: its numbers,
// and its report as the results window would save it.

#include <string>
#include <vector>

#include "analysis/statistics.h"
#include "batch/row_work.h"

namespace batch {

// Computes a checked row: its results and warnings, or its error (a library
// error fails the row; anything else is kept in Fault). A refused row is left
// as it is.
void ComputeRow(RowWork& row);

// A computed row's report lines, without line ends; a separator line comes
// first when `afterAnotherReport`.
std::vector<std::string> RowReport(const RowWork& row, const std::vector<std::string>& notes,
                                   bool afterAnotherReport);

} // namespace batch
