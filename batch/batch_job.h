// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The batch command: an analysis (the worksheet's by default) for many
// patients read from a CSV file, one patient per row, written as the results
// window's report text or as a CSV table of the numbers. RunBatch conducts the parts: the column
// layout, row reading, the rows computed side by side, the row writer.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/chart_names.h"
#include "batch/row_work.h"
#include "chart/chart_shapes.h"

namespace batch {

struct BatchSummary {
    std::size_t RowsDone = 0;   // rows that produced output
    std::size_t RowsFailed = 0; // rows reported on the error stream
};

// A file-level fault: a header without a required column, an unclosed quote,
// a file in UTF-16 or UTF-32. The message is one line.
class InputError : public std::runtime_error {
  public:
    explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

struct ProgressSink {
    virtual ~ProgressSink() = default;
    virtual void RowDone(std::size_t rowsSoFar) = 0;
};

// Where the chart of each good row goes (--charts). `name` is the file's name
// without its suffix: the row's id made safe for a file name, or its line
// number; unique within the run. A failure throws and ends the run.
struct ChartSink {
    virtual ~ChartSink() = default;
    virtual void Write(const std::string& name, const chart::ChartLayout& chart) = 0;
};

// Reads every row from `in`, writes the output to `out` and one line per
// failed row (and per warning) to `err`. Rows are computed on WorkerCount
// threads at once; everything is written in input order, byte for byte what
// one thread would write. A row whose computation throws one of the core's
// errors, or runs out of memory, fails with its message (RowFailureMessage);
// any other error ends the run, thrown once the rows before it are written.
// A file-level fault throws InputError, after the rows before it are
// written. `progress`, when set, is told after every row.
BatchSummary RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out,
                      std::ostream& err, ProgressSink* progress = nullptr,
                      ChartSink* charts = nullptr);

// What computes one checked row on a worker: ComputeRow, or a stand-in.
using RowComputation = std::function<void(RowWork& row)>;

// RunBatch with every row computed by `compute`, whose errors count as
// ComputeRow's would.
BatchSummary RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out,
                      std::ostream& err, ProgressSink* progress, ChartSink* charts,
                      const RowComputation& compute);

} // namespace batch
