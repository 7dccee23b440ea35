// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One cell of an analysis's table as text, the same for every front end that
// writes it (the batch command's table, the page's cells): a text as it is; a
// number, or each number of a list, as the report prints it with the decimal
// separator, or in full, in the shortest text that reads back to the double.

#include <string>

#include "analyses/analysis.h"

namespace analyses {

// How a cell's numbers are written.
enum class CellNumbers {
    Printed, // with the decimals the report prints, and the given separator
    Full,    // the shortest round trip, always with a point
};

std::string CellText(const Cell& cell, CellNumbers numbers, char decimalSeparator = '.');

// The shortest text that reads back as the same double, always with a point.
std::string ShortestRoundTrip(double value);

// The same text found with printf and strtod in the C locale, for a library
// without floating-point to_chars (WebAssembly); tests compare the two.
std::string ShortestRoundTripByPrintf(double value);

} // namespace analyses
