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

#include "analysis/statistics.h"

namespace analysis {

const char* DifferenceTestName(DifferenceTest test); // "rsdt", "udt"
std::vector<std::string> DifferenceTestNames();
bool ParseDifferenceTest(std::string_view text, DifferenceTest& test);

const char* VerdictName(DissociationVerdict verdict); // "strong", "classical", "neither"

// A whole number of decimal digits from `low` to `high`, with nothing around
// it but blanks; false (and `value` unchanged) for anything else.
bool ParseWholeNumber(std::string_view text, std::uint64_t low, std::uint64_t high,
                      std::uint64_t& value);

// A message as the program shows it: a full stop added when it has none.
std::string WithFullStop(std::string message);

} // namespace analysis
