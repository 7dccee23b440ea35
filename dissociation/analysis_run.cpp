// SPDX-License-Identifier: BSD-3-Clause
// The headless Compute: statistics, then confidence limits.

#include "dissociation/analysis_run.h"

#include "dissociation/limits.h"

namespace dissociation {

AnalysisResults RunAnalysis(const AnalysisInputs& inputs, bool concurrentLimits) {
    AnalysisResults results = ComputeStatistics(inputs);
    FillLimits(inputs, results, SearchMethod::Fast, concurrentLimits);
    return results;
}

} // namespace dissociation
