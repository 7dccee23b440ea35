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

// "id" and the analysis's columns for the run's options.
void WriteTableHeader(std::ostream& out, const std::vector<const analyses::OutputSpec*>& columns);

// The row's id and cells in `style`: a number as its report prints it (with a
// point) or in full; a text as it is (quoted where CSV needs it).
void WriteTableRow(std::ostream& out, const std::string& id,
                   const std::vector<analyses::Cell>& cells, NumberStyle style);

// The shortest text that reads back as the same double, always with a point.
std::string ShortestRoundTrip(double value);

// The same text found with printf and strtod in the C locale, for a library
// without floating-point to_chars (WebAssembly); tests compare the two.
std::string ShortestRoundTripByPrintf(double value);

} // namespace batch
