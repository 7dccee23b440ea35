// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include "distrib/extended_math.h"
// The regularized incomplete gamma and beta ratios to about the precision of
// the extended real, each side of the split computed directly (never as one
// minus the other when it is the small one), for the chi-square and F
// distributions. The older routines in special_functions.h stop at a relative
// 5e-12 and keep that behaviour for the values they already print.

namespace distrib {

// ln Γ(x) for x > 0, to a few units in the last place of a long double.
distrib::Extended PreciseLogGamma(distrib::Extended x);

// P(a, x) and Q(a, x) = 1 − P(a, x), a > 0, x ≥ 0.
struct GammaRatios {
    distrib::Extended Lower = 0.0_ext;
    distrib::Extended Upper = 1.0_ext;
};
GammaRatios PreciseGammaRatios(distrib::Extended a, distrib::Extended x);

// I_x(a, b) and 1 − I_x(a, b), a, b > 0, from x and its complement cx = 1 − x
// given separately (a caller that forms both from a ratio keeps each exact).
// Term is x^a·(1 − x)^b / (a·B(a, b)), the step I_x(a, b) − I_x(a + 1, b).
struct BetaRatios {
    distrib::Extended Lower = 0.0_ext;
    distrib::Extended Upper = 1.0_ext;
    distrib::Extended Term = 0.0_ext;
};
BetaRatios PreciseBetaRatios(distrib::Extended a, distrib::Extended b, distrib::Extended x,
                             distrib::Extended cx);

} // namespace distrib
