// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Writing the outcome of each row of the batch command, in input order: its
// warnings and its failure on the error stream, its report or its table line
// on the output, its chart, and the progress.

#include <iosfwd>

#include "batch/batch_job.h"
#include "batch/chart_names.h"
#include "batch/row_work.h"

namespace batch {

class RowWriter {
  public:
    // `progress` and `charts` may be null.
    RowWriter(const BatchOptions& options, std::ostream& out, std::ostream& err,
              ProgressSink* progress, ChartSink* charts);

    // Writes one computed (or refused) row exactly as when rows were computed
    // one after the other. A fault kept in the row is thrown again here, after
    // the row's warnings.
    void Write(const RowWork& row);

    const BatchSummary& Summary() const { return summary_; }

  private:
    // The row's failure on the error stream and, in a report run, in the
    // report's place.
    void Fail(const RowWork& row, const std::string& column, const std::string& text);

    const BatchOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    ProgressSink* progress_;
    ChartSink* charts_;
    ChartNames chartNames_;
    bool reportWritten_ = false;
    BatchSummary summary_;
};

} // namespace batch
