// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The words the program reads and writes for its choices, each from one
// table: the difference tests, the priors, the verdicts; the one reading of a
// whole number; the one full-stop rule of its messages. (The priors' names
// stand beside the priors, in montecarlo/bayes_estimates.h.) Names are read in any
// letter case with blanks around them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dissociation/statistics.h"
#include "numerics/report_text.h"

namespace dissociation {

const char* DifferenceTestName(DifferenceTest test); // "rsdt", "udt"
std::vector<std::string> DifferenceTestNames();
bool ParseDifferenceTest(std::string_view text, DifferenceTest& test);

const char* VerdictName(DissociationVerdict verdict); // "strong", "classical", "neither"

} // namespace dissociation
