#pragma once
// Free routines of the distribution library: tolerance tests, argument checks,
// powers, floor, log-gamma, the regularized incomplete gamma and beta ratios,
// and the combined multiplicative congruential uniform generator.
//
// Every real is the 80-bit extended real (long double).

#include <cstdint>
#include <string>

#include "distrib/errors.h"
#include "distrib/number_settings.h"

namespace distrib {

// Tolerance of NearlyEqual, of the relative convergence tests and of Quantile.
inline constexpr long double Tolerance = 5e-12L;

// The infinite limit of the library: 2147483647 as an extended real.
inline constexpr long double Unbounded = 2147483647.0L;

bool NearlyEqual(long double a, long double b);
bool IsWholeNumber(long double x);

// "0.############" with the user's decimal separator.
std::string FormatNumber(long double x);

// The message text of an argument-error identifier (without any bound).
std::string ArgumentErrorText(std::int32_t identifier);

// Raise ArgumentError(ArgumentErrorText(identifier)) when violated.
bool RequireArgument(bool violated, std::int32_t identifier);

// Raise ArgumentError(ArgumentErrorText(identifier) + FormatNumber(bound))
// when the identifier's test fails.
bool CheckArgumentBound(std::int32_t identifier, long double value, long double bound);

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

// Uniform generator state (moduli 2147483563 and 2147483399).
std::int32_t Seed1();
std::int32_t Seed2();

// Seeds Seed1 and Seed2 once from a clock-seeded source. Called by the program
// at start-up, before anything draws a value.
void SeedUniformRandom();

// A value strictly between 0 and 1.
long double UniformRandom();

namespace testing {
// Fixed seeds for deterministic tests. The program never calls this.
void SetSeeds(std::int32_t seed1, std::int32_t seed2);
} // namespace testing

} // namespace distrib
