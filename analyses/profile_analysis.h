// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A patient's profile over 2 to 10 tests: how unusual the whole profile is
// (against a control sample or the population's norms), each test's deficit
// test or deviation from the patient's own mean, and how common abnormally
// low scores are in the healthy population.

#include "analyses/analysis.h"

namespace analyses {

const Analysis& ProfileAnalysis();

} // namespace analyses
