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

distrib::Extended IntegerPower(distrib::Extended base, std::int32_t n) {
    if (n == 0) {
        return 1.0_ext;
    }
    // |n| as unsigned, so that -2147483648 works.
    std::uint32_t m = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    distrib::Extended result = 1.0_ext;
    distrib::Extended power = base;
    while (m != 0) {
        if (m & 1u) {
            result *= power;
        }
        m >>= 1;
        if (m != 0) {
            power *= power;
        }
    }
    if (n < 0) {
        if (result == 0.0_ext) {
            FloatingPointFailure("Division by zero in a negative integer power");
        }
        result = 1.0_ext / result;
    }
    if (!xmath::isfinite(result)) {
        FloatingPointFailure("Floating-point overflow in an integer power");
    }
    return result;
}

distrib::Extended RaisePower(distrib::Extended base, distrib::Extended exponent) {
    if (exponent == 0.0_ext) {
        return 1.0_ext;
    }
    if (base == 0.0_ext && exponent > 0.0_ext) {
        return 0.0_ext;
    }
    if (xmath::fabs(exponent) <= Unbounded && exponent == xmath::trunc(exponent)) {
        return IntegerPower(base, static_cast<std::int32_t>(exponent));
    }
    if (!(base > 0.0_ext)) {
        FloatingPointFailure(
            base < 0.0_ext
                ? "Invalid floating-point operation: a negative number raised to a fractional power"
                : "Division by zero: zero raised to a negative power");
    }
    const distrib::Extended result = Exp(exponent * Log(base));
    if (!xmath::isfinite(result)) {
        FloatingPointFailure("Floating-point overflow in a power");
    }
    return result;
}

std::int32_t FloorToInt(distrib::Extended x) {
    distrib::Extended t = xmath::trunc(x);
    if (x - t < 0.0_ext) {
        t -= 1.0_ext;
    }
    if (!(t >= -2147483648.0_ext && t <= 2147483647.0_ext)) {
        throw ArgumentErrorWithNumber("The value ", x, " is too large for a 32-bit whole number");
    }
    return static_cast<std::int32_t>(t);
}

distrib::Extended LogGamma(distrib::Extended x) {
    static constexpr distrib::Extended kCoefficients[6] = {
        76.18009172947146_ext,  -86.50532032941677_ext,    24.01409824083091_ext,
        -1.231739572450155_ext, 0.1208650973866179e-2_ext, -0.5395239384953e-5_ext,
    };
    distrib::Extended y = x - 1.0_ext;
    distrib::Extended t = y + 5.5_ext;
    if (!(t > 0.0_ext)) {
        FloatingPointFailure(
            "Invalid floating-point operation: logarithm of a non-positive number in LogGamma");
    }
    t = (y + 0.5_ext) * Log(y + 5.5_ext) - t;
    distrib::Extended series = 1.0_ext;
    for (distrib::Extended c : kCoefficients) {
        y += 1.0_ext;
        series += c / y;
    }
    const distrib::Extended argument = 2.5066282746310005_ext * series;
    if (!(argument > 0.0_ext) || !xmath::isfinite(argument)) {
        FloatingPointFailure("Invalid floating-point operation: LogGamma of a non-positive number");
    }
    return t + Log(argument);
}

namespace {

// exp(a ln x - x - ln Gamma(a)), the factor shared by the series and the
// continued fraction; x > 0.
distrib::Extended GammaPrefactor(distrib::Extended x, distrib::Extended a) {
    const distrib::Extended result = Exp(a * Log(x) - x - LogGamma(a));
    if (!xmath::isfinite(result)) {
        FloatingPointFailure("Floating-point overflow in the incomplete gamma function");
    }
    return result;
}

} // namespace

distrib::Extended GammaSeries(distrib::Extended x, distrib::Extended a) {
    if (NearlyEqual(0.0_ext, x)) {
        return 0.0_ext;
    }
    if (x < 0.0_ext) {
        FloatingPointFailure(
            "Invalid floating-point operation: logarithm of a negative number in the gamma series");
    }
    distrib::Extended ap = a;
    distrib::Extended del = 1.0_ext / a;
    distrib::Extended sum = del;
    int count = 1;
    do {
        ap += 1.0_ext;
        del = del * x / ap;
        sum += del;
        ++count;
    } while (!(xmath::fabs(del) < Tolerance * xmath::fabs(sum)) && count <= kGammaSeriesTerms);
    return sum * GammaPrefactor(x, a);
}

distrib::Extended GammaContinuedFraction(distrib::Extended x, distrib::Extended a) {
    if (!(x > 0.0_ext)) {
        FloatingPointFailure("Invalid floating-point operation: logarithm of a non-positive number "
                             "in the gamma continued fraction");
    }
    distrib::Extended a0 = 1.0_ext, a1 = x, b0 = 0.0_ext, b1 = 1.0_ext, fac = 1.0_ext;
    distrib::Extended g = 0.0_ext, gold = 1.0_ext;
    for (int n = 1;; ++n) {
        if (n > kContinuedFractionCap) {
            FloatingPointFailure(
                "The continued fraction of the incomplete gamma function does not converge");
        }
        const distrib::Extended an = static_cast<distrib::Extended>(n);
        const distrib::Extended ana = an - a;
        a0 = (a1 + a0 * ana) * fac;
        b0 = (b1 + b0 * ana) * fac;
        const distrib::Extended anf = an * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0.0_ext) {
            gold = g;
            fac = 1.0_ext / a1;
            g = b1 * fac;
        }
        if (g == 0.0_ext) {
            FloatingPointFailure(
                "Division by zero in the continued fraction of the incomplete gamma function");
        }
        if (xmath::fabs((g - gold) / g) < Tolerance) {
            break;
        }
    }
    return g * GammaPrefactor(x, a);
}

distrib::Extended IncompleteGammaRatio(distrib::Extended x, distrib::Extended a) {
    CheckArgumentBound(1302, x, 0.0_ext);
    RequireArgument(x > Unbounded, 1361);
    CheckArgumentBound(1301, a, 0.0_ext);
    RequireArgument(a > Unbounded, 1361);
    if (x < a + 1.0_ext) {
        return GammaSeries(x, a);
    }
    return 1.0_ext - GammaContinuedFraction(x, a);
}

distrib::Extended BetaContinuedFraction(distrib::Extended x, distrib::Extended a,
                                        distrib::Extended b) {
    const distrib::Extended qab = a + b;
    const distrib::Extended qap = a + 1.0_ext;
    const distrib::Extended qam = a - 1.0_ext;
    distrib::Extended am = 1.0_ext, bm = 1.0_ext, az = 1.0_ext;
    distrib::Extended bz = 1.0_ext - qab * x / qap;
    for (int m = 1;; ++m) {
        if (m > kContinuedFractionCap) {
            FloatingPointFailure(
                "The continued fraction of the incomplete beta function does not converge");
        }
        const distrib::Extended em = static_cast<distrib::Extended>(m);
        const distrib::Extended tem = em + em;
        distrib::Extended d = em * (b - em) * x / ((qam + tem) * (a + tem));
        const distrib::Extended ap = az + d * am;
        const distrib::Extended bp = bz + d * bm;
        d = -(a + em) * (qab + em) * x / ((a + tem) * (qap + tem));
        const distrib::Extended app = ap + d * az;
        const distrib::Extended bpp = bp + d * bz;
        const distrib::Extended aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1.0_ext;
        if (!xmath::isfinite(az)) {
            FloatingPointFailure(
                "Floating-point failure in the continued fraction of the incomplete beta function");
        }
        if (xmath::fabs(az - aold) < Tolerance * xmath::fabs(az)) {
            return az;
        }
    }
}

distrib::Extended IncompleteBetaRatio(distrib::Extended x, distrib::Extended a,
                                      distrib::Extended b) {
    if (!(x > 0.0_ext)) {
        return 0.0_ext;
    }
    if (!(x < 1.0_ext)) {
        return 1.0_ext;
    }
    try {
        const BetaLogGammas logGammas{LogGamma(a + b), LogGamma(a), LogGamma(b)};
        return IncompleteBetaRatio(x, a, b, logGammas);
    } catch (const FloatingPointError&) {
        return 1.0_ext;
    }
}

distrib::Extended IncompleteBetaRatio(distrib::Extended x, distrib::Extended a, distrib::Extended b,
                                      const BetaLogGammas& logGammas) {
    if (!(x > 0.0_ext)) {
        return 0.0_ext;
    }
    if (!(x < 1.0_ext)) {
        return 1.0_ext;
    }
    try {
        const distrib::Extended bt = Exp(logGammas.OfSum + a * Log(x) + b * Log(1.0_ext - x) -
                                         logGammas.OfA - logGammas.OfB);
        distrib::Extended result;
        if (x < (a + 1.0_ext) / (a + b + 2.0_ext)) {
            result = bt * BetaContinuedFraction(x, a, b) / a;
        } else {
            result = 1.0_ext - bt * BetaContinuedFraction(1.0_ext - x, b, a) / b;
        }
        // Any failure inside, trapped or not, gives 1.
        return xmath::isfinite(result) ? result : 1.0_ext;
    } catch (const FloatingPointError&) {
        return 1.0_ext;
    }
}

} // namespace distrib
