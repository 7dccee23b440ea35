// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include "distrib/extended_math.h"
// The F distribution with d₁ and d₂ degrees of freedom, central and
// noncentral: the law of (U/d₁)/(V/d₂) for independent chi-squares U and V
// with d₁ and d₂ degrees of freedom, U noncentral with noncentrality L ≥ 0
// for the noncentral one. Degrees of freedom need not be whole. Each tail is
// computed directly, so an upper tail of 1e-300 keeps its digits.
//
// With y = d₁x/(d₁x + d₂), the central distribution function is I_y(d₁/2, d₂/2)
// and the noncentral one the Poisson mixture
//   H(x; d₁, d₂, L) = Σ_j e^(−L/2)(L/2)^j/j! · I_y(d₁/2 + j, d₂/2).
// Every function throws ArgumentError for degrees of freedom ≤ 0, a negative or
// non-finite noncentrality, or a probability outside (0, 1).

namespace distrib {

distrib::Extended FCdf(distrib::Extended x, distrib::Extended d1, distrib::Extended d2);
distrib::Extended FUpperTail(distrib::Extended x, distrib::Extended d1, distrib::Extended d2);
// The x with FCdf(x) = p, 0 < p < 1.
distrib::Extended FQuantile(distrib::Extended p, distrib::Extended d1, distrib::Extended d2);

distrib::Extended NoncentralFCdf(distrib::Extended x, distrib::Extended d1, distrib::Extended d2,
                                 distrib::Extended L);
distrib::Extended NoncentralFUpperTail(distrib::Extended x, distrib::Extended d1,
                                       distrib::Extended d2, distrib::Extended L);
distrib::Extended NoncentralFDensity(distrib::Extended x, distrib::Extended d1,
                                     distrib::Extended d2, distrib::Extended L);

// One tail at x (the lower, H, or the upper, 1 − H) with its slope in the
// noncentrality, from one series: what a search for the noncentrality at a
// probability needs. H falls as L grows, so the lower tail's slope is
// negative and the upper tail's positive.
struct TailWithSlope {
    distrib::Extended Tail = 0.0_ext;
    distrib::Extended SlopeInL = 0.0_ext;
};
TailWithSlope NoncentralFTailAndSlope(distrib::Extended x, distrib::Extended d1,
                                      distrib::Extended d2, distrib::Extended L, bool upperTail);

} // namespace distrib
