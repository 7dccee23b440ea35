// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Reading one data row of the batch command: its inputs through the
// analysis's declaration (as a table's cells), and its id.

#include <map>
#include <string>
#include <vector>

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
// In a report run, a row with an id has its report's notes open with the
// line PatientNote gives, before the command's --notes lines.
RowWork ReadRow(const CsvRecord& record, const ColumnLayout& layout, const RowContext& context);

// The notes line "Patient: <id>" that opens the report of a row with the id
// `patient` (as RowWork::Patient holds it), ahead of `notes`: the id is cut,
// at a character, so that the whole notes keep within the worksheet's limit
// (numerics::kNotesMaxLength, a line break counting as two characters, a
// character beyond U+FFFF as two); `cut` tells whether it was. When `notes`
// alone leave no room for one character of it, the id stays whole: a report
// that names no patient would be worse than notes beyond the limit.
std::string PatientNote(const std::string& patient, const std::vector<std::string>& notes,
                        bool& cut);

} // namespace batch
