// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The program's first analysis: a patient's two scores against a control
// sample's summary statistics, the deficit test on each task, the chosen
// difference test, the dissociation verdict, and on request the Bayesian
// estimates beside them.

#include "analyses/analysis.h"
#include "dissociation/statistics.h"
#include "montecarlo/bayes_estimates.h"

namespace analyses {

const Analysis& DissociationAnalysis();

// The inputs and the Bayesian options of a checked request of this analysis:
// the same records every front end built by hand before.
::dissociation::AnalysisInputs DissociationInputs(const Request& request);
// False when the request leaves the Bayesian estimates off.
bool DissociationBayesOptions(const Request& request, ::montecarlo::BayesOptions& options);

} // namespace analyses
