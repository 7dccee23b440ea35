// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The chi-square distribution with k > 0 degrees of freedom (k need not be
// whole), central and noncentral (noncentrality L ≥ 0: the sum of squares of
// normal variables with unit variances and means whose squares sum to L).
// The central distribution function is P(k/2, x/2), the noncentral one the
// Poisson mixture Σ_j e^(−L/2)(L/2)^j/j! · P(k/2 + j, x/2). Each tail is
// computed directly. Every function throws ArgumentError for k ≤ 0, a negative
// or non-finite noncentrality, or a probability outside (0, 1).

namespace distrib {

long double ChiSquareCdf(long double x, long double k);
long double ChiSquareUpperTail(long double x, long double k);
// The x with ChiSquareCdf(x) = p, 0 < p < 1.
long double ChiSquareQuantile(long double p, long double k);

long double NoncentralChiSquareCdf(long double x, long double k, long double L);
long double NoncentralChiSquareUpperTail(long double x, long double k, long double L);

} // namespace distrib
