// SPDX-License-Identifier: BSD-3-Clause
// Free routines of the distribution library.
//
// LogGamma is the six-term Lanczos series; the incomplete gamma ratio P(a, x)
// is a power series below x = a + 1 and a continued fraction for Q(a, x)
// above it; the incomplete beta ratio is the combined even/odd continued
// fraction, used on whichever side of the mean converges faster.
//
// There are no floating-point traps: each routine tests once, where a fault
// can arise (a logarithm's argument, a non-finite result), and throws
// FloatingPointError. The iterative routines are capped so that no argument
// can make them run forever.

#include "distrib/special_functions.h"
#include "distrib/extended_math.h"

#include <cmath>

namespace distrib {

namespace {

// Steps after which a continued fraction is taken not to converge.
constexpr int kContinuedFractionCap = 10000;

// Terms a GammaSeries adds after the first before it stops silently.
constexpr int kGammaSeriesTerms = 100;

// Computes powers, a checked floor, log-gamma and the incomplete gamma and beta ratios on extended
// reals, sharing no mutable state. IncompleteGammaRatio checks its arguments, then picks the
// series or the continued fraction; both scale their sum by GammaPrefactor, which rests on
// LogGamma. The beta ratio without log-gammas computes them and hands over to the overload that
// takes them. Failures leave the power and gamma routines as exceptions, while both beta overloads
// turn a FloatingPointError into the result 1.
[[noreturn]] void FloatingPointFailure(const char* what) {
    throw FloatingPointError(what);
}

} // namespace

// Squares and multiplies along the bits of |n|: for 3^5 (binary 101) the result takes 3, skips 9,
// then takes 81, giving 243.
long double IntegerPower(long double base, std::int32_t n) {
    if (n == 0) {
        return 1.0L;
    }
    // |n| as unsigned, so that -2147483648 works.
    std::uint32_t m = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    long double result = 1.0L;
    long double power = base;
    while (m != 0) {
        if (m & 1u) {
            result *= power;
        }
        m >>= 1;
        // After the top bit, one more squaring would go unused.
        if (m != 0) {
            power *= power;
        }
    }
    // The reciprocal comes last, so 2^-3 is 1 / 8. A positive power that overflowed to infinity
    // becomes 0 here and passes the finite test below; one that is 0, by a zero base or by
    // underflow, is refused.
    if (n < 0) {
        if (result == 0.0L) {
            FloatingPointFailure("Division by zero in a negative integer power");
        }
        result = 1.0L / result;
    }
    if (!std::isfinite(result)) {
        FloatingPointFailure("Floating-point overflow in an integer power");
    }
    return result;
}

long double RaisePower(long double base, long double exponent) {
    // Tested before the base, so that 0^0 is 1.
    if (exponent == 0.0L) {
        return 1.0L;
    }
    if (base == 0.0L && exponent > 0.0L) {
        return 0.0L;
    }
    // Whole exponents avoid the logarithm, so a negative base works: (-2)^3 is -8. Unbounded must
    // stay within the 32-bit range, or the cast would be undefined.
    if (std::fabs(exponent) <= Unbounded && exponent == std::trunc(exponent)) {
        return IntegerPower(base, static_cast<std::int32_t>(exponent));
    }
    if (!(base > 0.0L)) {
        FloatingPointFailure(
            base < 0.0L
                ? "Invalid floating-point operation: a negative number raised to a fractional power"
                : "Division by zero: zero raised to a negative power");
    }
    const long double result = Exp(exponent * Log(base));
    if (!std::isfinite(result)) {
        FloatingPointFailure("Floating-point overflow in a power");
    }
    return result;
}

// Truncation rounds toward zero, so a negative fraction needs one step down: -2.5 truncates to -2,
// the difference is -0.5, and the result is -3.
std::int32_t FloorToInt(long double x) {
    long double t = std::trunc(x);
    if (x - t < 0.0L) {
        t -= 1.0L;
    }
    // Compared before the cast, which is undefined out of range; the negated form also refuses
    // NaN.
    if (!(t >= -2147483648.0L && t <= 2147483647.0L)) {
        throw ArgumentErrorWithNumber("The value ", x, " is too large for a 32-bit whole number");
    }
    return static_cast<std::int32_t>(t);
}

long double LogGamma(long double x) {
    static constexpr long double kCoefficients[6] = {
        76.18009172947146L,  -86.50532032941677L,    24.01409824083091L,
        -1.231739572450155L, 0.1208650973866179e-2L, -0.5395239384953e-5L,
    };
    // With y = x - 1, the logarithm below takes x + 4.5, and the loop divides the coefficients by
    // x, x + 1, up to x + 5.
    long double y = x - 1.0L;
    long double t = y + 5.5L;
    if (!(t > 0.0L)) {
        FloatingPointFailure(
            "Invalid floating-point operation: logarithm of a non-positive number in LogGamma");
    }
    t = (y + 0.5L) * Log(y + 5.5L) - t;
    long double series = 1.0L;
    for (long double c : kCoefficients) {
        y += 1.0L;
        series += c / y;
    }
    const long double argument = 2.5066282746310005L * series;
    // Refuses the poles, where a division by zero makes the series infinite (x = 0), and the
    // stretches of negative x where the series is not positive.
    if (!(argument > 0.0L) || !std::isfinite(argument)) {
        FloatingPointFailure("Invalid floating-point operation: LogGamma of a non-positive number");
    }
    return t + Log(argument);
}

namespace {

// exp(a ln x - x - ln Gamma(a)), the factor shared by the series and the
// continued fraction; x > 0.
long double GammaPrefactor(long double x, long double a) {
    // Summed as logarithms first, since x^a and Gamma(a) can each overflow while their quotient is
    // moderate.
    const long double result = Exp(a * Log(x) - x - LogGamma(a));
    if (!std::isfinite(result)) {
        FloatingPointFailure("Floating-point overflow in the incomplete gamma function");
    }
    return result;
}

} // namespace

long double GammaSeries(long double x, long double a) {
    if (NearlyEqual(0.0L, x)) {
        return 0.0L;
    }
    if (x < 0.0L) {
        FloatingPointFailure(
            "Invalid floating-point operation: logarithm of a negative number in the gamma series");
    }
    // The terms are 1/a, x/(a(a + 1)) and so on, each the last times x / ap. IncompleteGammaRatio
    // sends only x < a + 1 here, so that factor starts below 1 and shrinks. For a = x = 1 the sum
    // is e - 1, and the prefactor 1/e makes it about 0.632.
    long double ap = a;
    long double del = 1.0L / a;
    long double sum = del;
    int count = 1;
    do {
        ap += 1.0L;
        del = del * x / ap;
        sum += del;
        ++count;
    } while (!(std::fabs(del) < Tolerance * std::fabs(sum)) && count <= kGammaSeriesTerms);
    return sum * GammaPrefactor(x, a);
}

long double GammaContinuedFraction(long double x, long double a) {
    if (!(x > 0.0L)) {
        FloatingPointFailure("Invalid floating-point operation: logarithm of a non-positive number "
                             "in the gamma continued fraction");
    }
    // The a values are denominators and the b values numerators of successive convergents; fac
    // rescales them by the last denominator to keep them from growing out of range. For a = 1, x =
    // 2 the first pass gives g = 3 / 6 = 0.5, and the prefactor 2e^-2 turns it into Q = e^-2.
    long double a0 = 1.0L, a1 = x, b0 = 0.0L, b1 = 1.0L, fac = 1.0L;
    long double g = 0.0L, gold = 1.0L;
    for (int n = 1;; ++n) {
        if (n > kContinuedFractionCap) {
            FloatingPointFailure(
                "The continued fraction of the incomplete gamma function does not converge");
        }
        const long double an = static_cast<long double>(n);
        const long double ana = an - a;
        a0 = (a1 + a0 * ana) * fac;
        b0 = (b1 + b0 * ana) * fac;
        const long double anf = an * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0.0L) {
            gold = g;
            fac = 1.0L / a1;
            g = b1 * fac;
        }
        // The relative test below divides by g.
        if (g == 0.0L) {
            FloatingPointFailure(
                "Division by zero in the continued fraction of the incomplete gamma function");
        }
        if (std::fabs((g - gold) / g) < Tolerance) {
            break;
        }
    }
    return g * GammaPrefactor(x, a);
}

// x comes first here, although the ratio is written P(a, x).
long double IncompleteGammaRatio(long double x, long double a) {
    CheckArgumentBound(1302, x, 0.0L);
    RequireArgument(x > Unbounded, 1361);
    CheckArgumentBound(1301, a, 0.0L);
    RequireArgument(a > Unbounded, 1361);
    if (x < a + 1.0L) {
        return GammaSeries(x, a);
    }
    return 1.0L - GammaContinuedFraction(x, a);
}

// Each pass applies the even step (ap, bp), then the odd one (app, bpp), and divides by bpp so
// that the denominator restarts at 1. For a = b = 1 the first pass already gives 1 / (1 - x).
long double BetaContinuedFraction(long double x, long double a, long double b) {
    const long double qab = a + b;
    const long double qap = a + 1.0L;
    const long double qam = a - 1.0L;
    long double am = 1.0L, bm = 1.0L, az = 1.0L;
    long double bz = 1.0L - qab * x / qap;
    for (int m = 1;; ++m) {
        if (m > kContinuedFractionCap) {
            FloatingPointFailure(
                "The continued fraction of the incomplete beta function does not converge");
        }
        const long double em = static_cast<long double>(m);
        const long double tem = em + em;
        long double d = em * (b - em) * x / ((qam + tem) * (a + tem));
        const long double ap = az + d * am;
        const long double bp = bz + d * bm;
        d = -(a + em) * (qab + em) * x / ((a + tem) * (qap + tem));
        const long double app = ap + d * az;
        const long double bpp = bp + d * bz;
        const long double aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1.0L;
        // An infinity or NaN would never meet the convergence test and would run on to the cap.
        if (!std::isfinite(az)) {
            FloatingPointFailure(
                "Floating-point failure in the continued fraction of the incomplete beta function");
        }
        if (std::fabs(az - aold) < Tolerance * std::fabs(az)) {
            return az;
        }
    }
}

long double IncompleteBetaRatio(long double x, long double a, long double b) {
    if (!(x > 0.0L)) {
        return 0.0L;
    }
    if (!(x < 1.0L)) {
        return 1.0L;
    }
    // LogGamma can throw too, so it is called inside the try.
    try {
        const BetaLogGammas logGammas{LogGamma(a + b), LogGamma(a), LogGamma(b)};
        return IncompleteBetaRatio(x, a, b, logGammas);
    } catch (const FloatingPointError&) {
        return 1.0L;
    }
}

// Spares recomputing the log-gammas for many x at the same a and b; they must belong to exactly
// these a and b.
long double IncompleteBetaRatio(long double x, long double a, long double b,
                                const BetaLogGammas& logGammas) {
    if (!(x > 0.0L)) {
        return 0.0L;
    }
    if (!(x < 1.0L)) {
        return 1.0L;
    }
    try {
        const long double bt =
            Exp(logGammas.OfSum + a * Log(x) + b * Log(1.0L - x) - logGammas.OfA - logGammas.OfB);
        long double result;
        // For a = b = 1 the split is at 0.5. At x = 0.25, bt is 0.1875 and the fraction 4/3,
        // giving 0.25.
        if (x < (a + 1.0L) / (a + b + 2.0L)) {
            result = bt * BetaContinuedFraction(x, a, b) / a;
        } else {
            // Uses I_x(a, b) = 1 - I_(1-x)(b, a). The factor bt is unchanged by that swap, so it
            // serves both branches.
            result = 1.0L - bt * BetaContinuedFraction(1.0L - x, b, a) / b;
        }
        // Any failure inside, trapped or not, gives 1.
        return std::isfinite(result) ? result : 1.0L;
    } catch (const FloatingPointError&) {
        return 1.0L;
    }
}

} // namespace distrib
