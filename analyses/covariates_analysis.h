// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A patient against the controls who share the patient's covariate values
// (years of education, age, premorbid ability): a deficit on one task or
// the difference between two, exact or by Monte Carlo.

#include "analyses/analysis.h"

namespace analyses {

const Analysis& CovariatesAnalysis();

} // namespace analyses
