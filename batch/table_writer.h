// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The batch command's table (--format csv): one line of column names, then
// one line of numbers per good row, CR LF ended.

#include <iosfwd>
#include <string>

#include <vector>

#include "analyses/analysis.h"
#include "batch/batch_options.h"

namespace batch {

// "id", the analysis's columns for the run's options, and the warnings.
void WriteTableHeader(std::ostream& out, const std::vector<const analyses::OutputSpec*>& columns);

// The row's id, cells in `style` (analyses::CellText: a number as its report
// prints it, with a point, or in full; a text as it is) and its warnings,
// each quoted where CSV needs it.
void WriteTableRow(std::ostream& out, const std::string& id,
                   const std::vector<analyses::Cell>& cells,
                   const std::vector<std::string>& warnings, NumberStyle style);

} // namespace batch
