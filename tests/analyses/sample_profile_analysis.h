// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An analysis that exists only in the tests: the front ends must offer it
// from its declaration alone, without a line of their own for it.

#include "analyses/analysis.h"

namespace analyses_test {

// "sample-profile": k scores (a list sized by k) with the controls' mean and
// a k x k correlation matrix; its report gives the mean of the scores and the
// smallest correlation, and a choice picks the report's heading. Its one
// option, "shift", is added to every score first; the report quotes it
// when it is not 0.
analyses::Analysis SampleProfileAnalysis();

} // namespace analyses_test
