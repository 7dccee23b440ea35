// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Reading one data row of the batch command: its test, its eight values
// through the input layer's field reading (as a table's cells), and its id.

#include "batch/batch_options.h"
#include "batch/column_layout.h"
#include "batch/csv_reader.h"
#include "batch/row_work.h"

namespace batch {

// The row ready to compute, or marked refused with its column and message: a
// field more or fewer than the layout's width, an unknown test, or a value
// the field's reading refuses (the first such value in field order).
RowWork ReadRow(const CsvRecord& record, const ColumnLayout& layout, const BatchOptions& options);

} // namespace batch
