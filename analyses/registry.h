// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The analyses the program offers, and the one entry point every front end
// calls to compute one of them.

#include <string>
#include <vector>

#include "analyses/analysis.h"

namespace analyses {

// The name of the analysis a front end runs when none is named: the two
// tests of a dissociation.
inline constexpr const char* kDefaultAnalysis = "dissociation";

// Every analysis, the program's own first, then those added, in order.
const std::vector<const Analysis*>& AllAnalyses();

// The analysis of that name (letter case and blanks around it ignored), or
// nullptr.
const Analysis* FindAnalysis(const std::string& name);

// Adds an analysis beside the program's own (a test's, or a plug-in's). Its
// name must be new; call before any front end lists the analyses.
void AddAnalysis(const Analysis& analysis);

// Computes a request read by ReadRequest (analyses/request_reading.h) with
// the analysis it names. The outcome's Warnings hold the inputs the request's
// variant does not use (analyses/variants.h), then the statistics' warnings,
// then the analysis's own notes. Throws what the analysis throws, and
// distrib::ArgumentError for an analysis that does not exist. A run whose
// request.Work was cancelled throws numerics::WorkCancelled ("Cancelled"):
// a front end shows that as a cancelled run, never as a result.
Outcome Run(const Request& request);

} // namespace analyses
