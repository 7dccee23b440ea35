// The headless Compute: statistics, confidence limits, report lines.

#include "analysis/analysis_run.h"

#include "analysis/limits.h"
#include "analysis/report.h"

namespace analysis {

AnalysisResults ComputeResults(const AnalysisInputs& inputs, bool concurrentLimits) {
    AnalysisResults results = ComputeStatistics(inputs);
    FillLimits(inputs, results, SearchMethod::Fast, concurrentLimits);
    return results;
}

AnalysisOutcome RunAnalysis(const AnalysisRequest& request) {
    AnalysisOutcome outcome;
    outcome.Results = ComputeResults(request.Inputs, request.ConcurrentLimits);
    outcome.ReportLines = ComposeReport(request, outcome.Results);
    return outcome;
}

} // namespace analysis
