// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include "distrib/extended_math.h"
// The chi-square distribution with k > 0 degrees of freedom (k need not be
// whole), central and noncentral (noncentrality L ≥ 0: the sum of squares of
// normal variables with unit variances and means whose squares sum to L).
// The central distribution function is P(k/2, x/2), the noncentral one the
// Poisson mixture Σ_j e^(−L/2)(L/2)^j/j! · P(k/2 + j, x/2). Each tail is
// computed directly. Every function throws ArgumentError for k ≤ 0, a negative
// or non-finite noncentrality, or a probability outside (0, 1).

namespace distrib {

distrib::Extended ChiSquareCdf(distrib::Extended x, distrib::Extended k);
distrib::Extended ChiSquareUpperTail(distrib::Extended x, distrib::Extended k);
// The x with ChiSquareCdf(x) = p, 0 < p < 1.
distrib::Extended ChiSquareQuantile(distrib::Extended p, distrib::Extended k);

distrib::Extended NoncentralChiSquareCdf(distrib::Extended x, distrib::Extended k,
                                         distrib::Extended L);
distrib::Extended NoncentralChiSquareUpperTail(distrib::Extended x, distrib::Extended k,
                                               distrib::Extended L);

} // namespace distrib
