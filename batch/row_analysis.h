// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the analysis layer does for one row of the batch command: its
// outcome (report, table cells, chart), through the one entry point.

#include <string>
#include <vector>

#include "batch/row_work.h"

namespace batch {

// Computes a checked row on the calling thread alone: its outcome and
// warnings. A refused row is left as it is. Throws what the analysis throws;
// RunBatch records it on the row.
void ComputeRow(RowWork& row);

// A computed row's report lines, without line ends; a separator line comes
// first when `afterAnotherReport`.
std::vector<std::string> RowReport(const RowWork& row, bool afterAnotherReport);

// What stands in the report output in place of a row that was refused or
// failed, so that a case series keeps every row in its place: a blank line and
// " Line 7 (P3) was not computed: " with `message` (the error stream's, after
// its "line 7: " or "line 7, "); no id in brackets for a row without one. A
// separator line comes first when `afterAnotherReport`.
std::vector<std::string> RefusalReport(const RowWork& row, const std::string& message,
                                       bool afterAnotherReport);

} // namespace batch
