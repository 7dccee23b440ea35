// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Free routines of the distribution library: powers, floor, log-gamma and the
// regularized incomplete gamma and beta ratios. The argument checks and the
// uniform generator, which every distribution also uses, come with them.
//
// Every real is the 80-bit extended real (long double).

#include <cstdint>
#include <string>

#include "distrib/argument_checks.h"
#include "distrib/errors.h"
#include "distrib/extended_real.h"
#include "distrib/uniform_random.h"

namespace distrib {

distrib::Extended IntegerPower(distrib::Extended base, std::int32_t n);
distrib::Extended RaisePower(distrib::Extended base, distrib::Extended exponent);
std::int32_t FloorToInt(distrib::Extended x);

distrib::Extended LogGamma(distrib::Extended x);
distrib::Extended GammaSeries(distrib::Extended x, distrib::Extended a);
distrib::Extended GammaContinuedFraction(distrib::Extended x, distrib::Extended a);
distrib::Extended IncompleteGammaRatio(distrib::Extended x, distrib::Extended a);
distrib::Extended BetaContinuedFraction(distrib::Extended x, distrib::Extended a,
                                        distrib::Extended b);
distrib::Extended IncompleteBetaRatio(distrib::Extended x, distrib::Extended a,
                                      distrib::Extended b);

// LogGamma(a + b), LogGamma(a) and LogGamma(b), for a caller that has them.
struct BetaLogGammas {
    distrib::Extended OfSum;
    distrib::Extended OfA;
    distrib::Extended OfB;
};
// The same ratio from log-gammas already at hand: bit for bit the value of
// IncompleteBetaRatio(x, a, b) when they are LogGamma(a + b), LogGamma(a) and
// LogGamma(b) computed exactly so.
distrib::Extended IncompleteBetaRatio(distrib::Extended x, distrib::Extended a, distrib::Extended b,
                                      const BetaLogGammas& logGammas);

} // namespace distrib
