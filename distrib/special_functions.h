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

long double IntegerPower(long double base, std::int32_t n);
long double RaisePower(long double base, long double exponent);
std::int32_t FloorToInt(long double x);

long double LogGamma(long double x);
long double GammaSeries(long double x, long double a);
long double GammaContinuedFraction(long double x, long double a);
long double IncompleteGammaRatio(long double x, long double a);
long double BetaContinuedFraction(long double x, long double a, long double b);
long double IncompleteBetaRatio(long double x, long double a, long double b);

// LogGamma(a + b), LogGamma(a) and LogGamma(b), for a caller that has them.
struct BetaLogGammas {
    long double OfSum;
    long double OfA;
    long double OfB;
};
// The same ratio from log-gammas already at hand: bit for bit the value of
// IncompleteBetaRatio(x, a, b) when they are LogGamma(a + b), LogGamma(a) and
// LogGamma(b) computed exactly so.
long double IncompleteBetaRatio(long double x, long double a, long double b,
                                const BetaLogGammas& logGammas);

} // namespace distrib
