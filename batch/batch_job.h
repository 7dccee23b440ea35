#pragma once
// The batch command: the worksheet's analysis for many patients read from a
// CSV file, one patient per row, written as the results window's report text
// or as a CSV table of the numbers.

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/analysis_run.h"
#include "analysis/statistics.h"
#include "batch/batch_options.h"

namespace batch {

struct BatchSummary {
    std::size_t RowsDone = 0;   // rows that produced output
    std::size_t RowsFailed = 0; // rows reported on the error stream
};

// Reads every row from `in`, writes the output to `out` and one line per
// failed row (and per warning) to `err`. Rows are computed on WorkerCount
// threads at once; everything is written in input order, byte for byte what
// one thread would write. A file-level fault (a header without
// a required column, an unclosed quote) throws InputError. `progress`, when
// set, is told after every row.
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
    virtual void Write(const std::string& name, const analysis::AnalysisRequest& request,
                       const analysis::AnalysisResults& results) = 0;
};

BatchSummary RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out,
                      std::ostream& err, ProgressSink* progress = nullptr,
                      ChartSink* charts = nullptr);

// A row's id as a file name: letters, digits, '.', '-' and '_' kept, any other
// byte made '_', at most 100 of them, a leading '.' made '_'; "" when nothing
// usable is left (an empty id, or only dots), so that no name can leave the
// folder or hide in it.
std::string SafeFileName(const std::string& id);

// The shortest text that reads back as the same double, always with a point.
std::string ShortestRoundTrip(double value);

} // namespace batch
