// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What one noncentrality search spent: the confidence-limit search counts it
// when asked, and the fast answers it uses count their own share.

namespace dissociation {

// What one noncentrality search spent, for tests and benchmarks.
struct SearchCost {
    int Decisions = 0;      // comparisons of t with a quantile the search made
    int CdfEvaluations = 0; // noncentral t Cdf calls outside a quantile search
    int QuantileCalls = 0;  // whole quantile searches
};

} // namespace dissociation
