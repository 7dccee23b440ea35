// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Reading one data row of the batch command: its inputs through the
// analysis's declaration (as a table's cells), and its id.

#include <map>
#include <string>

#include "analyses/analysis.h"
#include "batch/batch_options.h"
#include "batch/column_layout.h"
#include "batch/csv_reader.h"
#include "batch/row_work.h"

namespace batch {

// What every row of a run shares: the analysis, its options as read once,
// the command line's choices.
struct RowContext {
    const analyses::Analysis* Analysis = nullptr;
    std::map<std::string, analyses::InputValue> Options;
    const BatchOptions* Command = nullptr;
};

// The row ready to compute, or marked refused with its column and message: a
// field more or fewer than the layout's width, or the first input (in
// declared order) that the declaration's reading refuses.
RowWork ReadRow(const CsvRecord& record, const ColumnLayout& layout, const RowContext& context);

} // namespace batch
