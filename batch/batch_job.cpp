// SPDX-License-Identifier: BSD-3-Clause
#include "batch/batch_job.h"

#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "batch/column_layout.h"
#include "batch/csv_reader.h"
#include "batch/failures.h"
#include "batch/message_text.h"
#include "batch/row_analysis.h"
#include "batch/row_reading.h"
#include "batch/row_writer.h"
#include "batch/table_writer.h"
#include "distrib/parallel_for.h"

namespace batch {

namespace {

// Rows read ahead per worker before the block is computed and written.
constexpr std::size_t kRowsPerWorker = 64;

// Computes one row; an error fails the row or is kept to end the run.
void ComputeOrFail(RowWork& row, const RowComputation& compute) {
    try {
        compute(row);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (std::optional<std::string> message = RowFailureMessage(error)) {
            row.Error = std::move(*message);
        } else {
            row.Fault = error;
        }
    }
}

// Columns of the file's own (notes, expected results) are passed over, but
// never unsaid: a misspelt optional input would otherwise take its default.
void WarnOfUnknownColumns(std::ostream& err, std::size_t line, const ColumnLayout& layout,
                          const analyses::Analysis& analysis) {
    if (layout.Unknown.empty())
        return;
    std::string names;
    for (const std::string& name : layout.Unknown)
        names += (names.empty() ? "\"" : ", \"") + EchoedSafely(name, {name}) + "\"";
    err << "veskarn-batch: line " << line << ": warning: the column"
        << (layout.Unknown.size() == 1 ? " " : "s ") << names
        << (layout.Unknown.size() == 1 ? " is no input of " : " are no inputs of ") << analysis.Name
        << " and " << (layout.Unknown.size() == 1 ? "is" : "are") << " passed over\n";
}

} // namespace

BatchSummary RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out,
                      std::ostream& err, ProgressSink* progress, ChartSink* charts) {
    return RunBatch(options, in, out, err, progress, charts, ComputeRow);
}

BatchSummary RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out,
                      std::ostream& err, ProgressSink* progress, ChartSink* charts,
                      const RowComputation& compute) {
    RowContext context;
    context.Command = &options;
    context.Analysis = analyses::FindAnalysis(options.Analysis);
    if (context.Analysis == nullptr)
        throw InputError("there is no analysis \"" + options.Analysis + "\"");
    if (const auto refused =
            analyses::ReadOptions(*context.Analysis, options.AnalysisOptions, context.Options))
        throw InputError("the option " + refused->Input + ": " + refused->Message);
    if (options.Format == OutputFormat::Csv) {
        WriteTableHeader(out, analyses::ColumnsFor(*context.Analysis, context.Options));
    }
    RowWriter writer(options, out, err, progress, charts);

    // The threads start once, for every block of rows.
    distrib::WorkerTeam team(WorkerCount(options));
    const int workers = team.Threads();
    // One thread computes and writes row by row, as the rows come in.
    const std::size_t blockSize =
        workers == 1 ? 1 : kRowsPerWorker * static_cast<std::size_t>(workers);
    std::vector<RowWork> block;
    const auto computeAndWrite = [&] {
        team.ParallelFor(block.size(), [&](std::size_t i) { ComputeOrFail(block[i], compute); });
        for (const RowWork& row : block) {
            writer.Write(row);
        }
        block.clear();
    };

    CsvReader reader(in);
    CsvRecord record;
    ColumnLayout layout;
    bool first = true;
    try {
        while (reader.Next(record)) {
            if (first) {
                first = false;
                if (IsHeader(record)) {
                    layout = LayoutFromHeader(record, *context.Analysis);
                    WarnOfUnknownColumns(err, record.LineNumber, layout, *context.Analysis);
                    continue;
                }
                layout = HeaderlessLayout(*context.Analysis);
            }
            block.push_back(ReadRow(record, layout, context));
            block.back().Request.Work = options.Work;
            if (block.size() >= blockSize) {
                computeAndWrite();
            }
        }
    } catch (const CsvError& e) {
        // The rows before the faulty line are written, as they always were.
        computeAndWrite();
        throw InputError("line " + std::to_string(e.Line()) + ": " + e.what());
    } catch (const CsvEncodingError& e) {
        throw InputError(e.what());
    }
    computeAndWrite();
    return writer.Summary();
}

} // namespace batch
