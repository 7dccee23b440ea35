#pragma once
// What the analysis layer does for one row of the batch command: its numbers,
// and its report as the results window would save it. The only place where
// the batch command speaks the analysis layer's request.

#include <string>
#include <vector>

#include "analysis/analysis_run.h"
#include "batch/row_work.h"

namespace batch {

// Computes a checked row: its results and warnings, or its error (a library
// error fails the row; anything else is kept in Fault). A refused row is left
// as it is.
void ComputeRow(RowWork& row);

// The request the report and the chart are made from: the row's inputs and
// texts, the notes, and whether a report stands before this one.
analysis::AnalysisRequest RowRequest(const RowWork& row, const std::vector<std::string>& notes,
                                     bool afterAnotherReport);

// A computed row's report lines, without line ends; a separator line comes
// first when `afterAnotherReport`.
std::vector<std::string> RowReport(const RowWork& row, const std::vector<std::string>& notes,
                                   bool afterAnotherReport);

} // namespace batch
