// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The batch command's rows per second: one whole run over a case series as
// CSV per iteration, on state.range(1) jobs (0: one per core); a run with a
// failed row is reported as an error, not timed as if it had worked.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "batch/batch_job.h"

// analysis: its name, or empty for the default analysis.
inline void RunBatchRows(benchmark::State& state, const std::string& analysis,
                         const std::string& input, int rows) {
    batch::BatchOptions options;
    if (!analysis.empty())
        options.Analysis = analysis;
    options.Format = batch::OutputFormat::Csv;
    options.Jobs = static_cast<int>(state.range(1));
    state.counters["threads"] = batch::WorkerCount(options);
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const batch::BatchSummary summary = batch::RunBatch(options, in, out, err);
        if (summary.RowsFailed != 0)
            state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
