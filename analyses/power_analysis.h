// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Planning a single-case study: the power of a test with a given number of
// controls, the number of controls that reaches a target power, the smallest
// effect detectable, and the power against the number of controls; exact
// where the power has a closed form, by simulating whole studies where it
// has none.

#include "analyses/analysis.h"

namespace analyses {

const Analysis& PowerAnalysis();

} // namespace analyses
