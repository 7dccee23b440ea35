// SPDX-License-Identifier: BSD-3-Clause
// The headless Compute: statistics, then confidence limits.

#include "analysis/analysis_run.h"

#include "analysis/limits.h"

namespace analysis {

AnalysisResults RunAnalysis(const AnalysisInputs& inputs, bool concurrentLimits) {
    AnalysisResults results = ComputeStatistics(inputs);
    FillLimits(inputs, results, SearchMethod::Fast, concurrentLimits);
    return results;
}

} // namespace analysis
