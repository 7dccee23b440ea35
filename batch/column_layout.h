// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Where each column of the batch command's CSV input stands: from the header
// row by name, or, for an analysis that allows it, its required inputs in
// declared order in a file without one.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "analyses/analysis.h"
#include "batch/csv_reader.h"

namespace batch {

struct ColumnLayout {
    // The inputs the file gives, by name, and the column of each.
    std::vector<std::pair<std::string, std::size_t>> Inputs;
    int Id = -1;           // -1: no such column
    std::size_t Width = 0; // the fields every row must have
    bool FromHeader = false;
    // The header's names that are no input of the analysis (nor "id"), as
    // written and in their order: their columns are passed over, with a
    // warning.
    std::vector<std::string> Unknown;
};

// The characters a number starts with: a first record whose first field,
// without the blanks around it, starts with none of these is the header.
inline constexpr const char* kNumberStartChars = "0123456789-.+";

// A first record that does not start with a number is the header.
bool IsHeader(const CsvRecord& first);

// The columns the header names, in any order and letter case. A required
// input's column missing, a name given twice, or a name a typing slip away
// from a known one ("tset" for "test": NearestName) throws InputError naming
// the line; other names the analysis does not know (a file's own columns of
// notes or expected results) are listed in Unknown.
ColumnLayout LayoutFromHeader(const CsvRecord& header, const analyses::Analysis& analysis);

// The required inputs without a default, in declared order. Throws
// InputError for an analysis whose files need a header.
ColumnLayout HeaderlessLayout(const analyses::Analysis& analysis);

} // namespace batch
