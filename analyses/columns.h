// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One column of an analysis's table: what the declaration says of it and the
// function that takes its cell from the analysis's own record of one
// Compute. The declaration's Outputs and every row's Cells come from one list
// of these, so that a column's header and its cell cannot drift apart.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analyses/analysis.h"

namespace analyses {

template <typename Computed> struct Column {
    OutputSpec Spec;
    std::function<Cell(const Computed&)> Take;
};

template <typename Computed> using ColumnList = std::vector<Column<Computed>>;

// The columns as the declaration lists them.
template <typename Computed>
std::vector<OutputSpec> OutputsOf(const ColumnList<Computed>& columns) {
    std::vector<OutputSpec> outputs;
    outputs.reserve(columns.size());
    for (const Column<Computed>& column : columns)
        outputs.push_back(column.Spec);
    return outputs;
}

// One row's cells: those of every column written for the options on, as
// ColumnsFor lists them.
template <typename Computed>
std::vector<Cell> CellsOf(const ColumnList<Computed>& columns, const Computed& computed,
                          const std::map<std::string, InputValue>& options) {
    std::vector<Cell> cells;
    cells.reserve(columns.size());
    for (const Column<Computed>& column : columns)
        if (column.Spec.Option.empty() || IsOn(options, column.Spec.Option))
            cells.push_back(column.Take(computed));
    return cells;
}

} // namespace analyses
