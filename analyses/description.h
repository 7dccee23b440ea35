// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An analysis's declaration as text for people: the list of analyses, one
// analysis's inputs, options and outputs with their meaning, and a CSV
// template (a header and one example row).

#include <string>

#include "analyses/analysis.h"

namespace analyses {

// The table's last column, after every analysis's own: the row's warnings.
inline constexpr const char* kWarningsColumn = "warnings";
inline constexpr const char* kWarningsMeaning =
    "the row's warnings, joined by \"; \" (empty when none)";

// One line per analysis: its name and its title.
std::string AnalysesList();

// The analysis's summary, input columns, options and output columns.
std::string Description(const Analysis& analysis);

// A CSV header (id, then every input) and one example row, CR LF ended.
std::string TemplateCsv(const Analysis& analysis);

// A limit of an input as people write it: no needless zeros.
std::string LimitText(double value);

// The limits of an input's numbers in words: "greater than 0", "from 1 to 5",
// "strictly between -1 and 1"; empty when it has none.
std::string RangeWords(const InputSpec& input);

// What an input takes, in words: "a number greater than 0", "rsdt or udt", ...
std::string KindText(const InputSpec& input);

} // namespace analyses
