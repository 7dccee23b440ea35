// SPDX-License-Identifier: BSD-3-Clause
#include "batch/row_writer.h"

#include <exception>
#include <ostream>
#include <string>

#include "batch/row_analysis.h"
#include "batch/table_writer.h"

namespace batch {

// Sends each finished row down one path: a refusal or an error becomes a line on the error stream
// and a failed count, a fault is rethrown uncounted, and a good row is written and counted as
// done. Rows must come in input order, because output goes out as it arrives and the report
// separator depends on what was written before. The streams, options and sinks are borrowed and
// must outlive the writer.
RowWriter::RowWriter(const BatchOptions& options, std::ostream& out, std::ostream& err,
                     ProgressSink* progress, ChartSink* charts)
    : options_(options), out_(out), err_(err), progress_(progress), charts_(charts) {}

void RowWriter::Fail(const RowWork& row, const std::string& column, const std::string& text) {
    const std::string message = (column.empty() ? "" : "column " + column + ": ") + text;
    err_ << "veskarn-batch: line " << row.Line << (column.empty() ? ": " : ", ") << message << "\n";
    if (options_.Format == OutputFormat::Report) {
        for (const std::string& line : RefusalReport(row, message, reportWritten_)) {
            out_ << line << "\r\n";
        }
        reportWritten_ = true;
    }
    ++summary_.RowsFailed;
}

void RowWriter::Write(const RowWork& row) {
    if (row.Refused) {
        Fail(row, row.RefusedColumn, row.RefusedMessage);
        return;
    }
    if (!row.NotesWarning.empty()) {
        err_ << "veskarn-batch: line " << row.Line << ": warning: " << row.NotesWarning << "\n";
    }
    for (const std::string& text : row.Warnings) {
        err_ << "veskarn-batch: line " << row.Line << ": warning: " << text << "\n";
    }
    if (row.Fault) {
        std::rethrow_exception(row.Fault);
    }
    if (!row.Error.empty()) {
        Fail(row, "", row.Error);
        return;
    }
    if (options_.Format == OutputFormat::Report) {
        for (const std::string& line : RowReport(row, reportWritten_)) {
            out_ << line << "\r\n";
        }
        reportWritten_ = true;
    } else {
        WriteTableRow(out_, row.Id, row.Outcome.Cells, row.Warnings, options_.Numbers);
    }
    if (charts_ != nullptr && row.Outcome.Chart) {
        charts_->Write(chartNames_.NameFor(row.Id, row.Line), *row.Outcome.Chart);
    }
    ++summary_.RowsDone;
    if (progress_) {
        progress_->RowDone(summary_.RowsDone + summary_.RowsFailed);
    }
}

} // namespace batch
