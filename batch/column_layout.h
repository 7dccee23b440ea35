// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Where each column of the batch command's CSV input stands: from the header
// row by name, or the eight values in field order in a file without one.

#include <array>
#include <cstddef>

#include "analysis/field_table.h"
#include "batch/csv_reader.h"

namespace batch {

struct ColumnLayout {
    std::array<std::size_t, analysis::kFieldCount> Required{}; // the eight values, in field order
    int Id = -1;                                               // -1: no such column
    int Test = -1;
    std::size_t Width = analysis::kFieldCount; // the fields every row must have
    bool FromHeader = false;
};

// A first record that does not start with a number is the header.
bool IsHeader(const CsvRecord& first);

// The columns the header names, in any order and letter case. A required
// column missing or a name given twice throws InputError naming the line.
ColumnLayout LayoutFromHeader(const CsvRecord& header);

ColumnLayout HeaderlessLayout();

} // namespace batch
