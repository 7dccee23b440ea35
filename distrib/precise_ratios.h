// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The regularized incomplete gamma and beta ratios to about the precision of
// the extended real, each side of the split computed directly (never as one
// minus the other when it is the small one), for the chi-square and F
// distributions. The older routines in special_functions.h stop at a relative
// 5e-12 and keep that behaviour for the values they already print.

namespace distrib {

// ln Γ(x) for x > 0, to a few units in the last place of a long double.
long double PreciseLogGamma(long double x);

// P(a, x) and Q(a, x) = 1 − P(a, x), a > 0, x ≥ 0.
struct GammaRatios {
    long double Lower = 0.0L;
    long double Upper = 1.0L;
};
GammaRatios PreciseGammaRatios(long double a, long double x);

// I_x(a, b) and 1 − I_x(a, b), a, b > 0, from x and its complement cx = 1 − x
// given separately (a caller that forms both from a ratio keeps each exact).
// Term is x^a·(1 − x)^b / (a·B(a, b)), the step I_x(a, b) − I_x(a + 1, b).
struct BetaRatios {
    long double Lower = 0.0L;
    long double Upper = 1.0L;
    long double Term = 0.0L;
};
BetaRatios PreciseBetaRatios(long double a, long double b, long double x, long double cx);

} // namespace distrib
