// The headless Compute: statistics, confidence limits, report lines.

#include "analysis/analysis_run.h"

#include "analysis/limits.h"
#include "analysis/report.h"

namespace analysis {

AnalysisOutcome RunAnalysis(const AnalysisRequest& request) {
    AnalysisOutcome outcome;
    outcome.Results = ComputeStatistics(request.Inputs);
    FillLimits(request.Inputs, outcome.Results);
    outcome.ReportLines = ComposeReport(request, outcome.Results);
    return outcome;
}

} // namespace analysis
