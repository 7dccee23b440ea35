// SPDX-License-Identifier: BSD-3-Clause
// Log-gamma by Stirling's series above 16 (shifted up by the recurrence
// below), the incomplete gamma ratio by its power series below a + 1 and its
// continued fraction above, the incomplete beta ratio by its continued
// fraction on the side of the mean where it converges fast. Convergence is
// tested against 1e-22, below the rounding of an 80-bit real.

#include "distrib/precise_ratios.h"

#include <cmath>

#include "distrib/errors.h"

namespace distrib {

namespace {

constexpr long double kConverged = 1e-22L;
constexpr int kIterationCap = 100000;
constexpr long double kTiny = 1e-4000L;

long double StirlingLogGamma(long double x) {
    // ln Γ(x) = (x − ½)ln x − x + ½ln 2π + Σ B₂ₙ/(2n(2n − 1)x^(2n−1)).
    static constexpr long double kCoefficients[] = {
        1.0L / 12.0L,         -1.0L / 360.0L,        1.0L / 1260.0L, -1.0L / 1680.0L,
        1.0L / 1188.0L,       -691.0L / 360360.0L,   1.0L / 156.0L,  -3617.0L / 122400.0L,
        43867.0L / 244188.0L, -174611.0L / 125400.0L};
    const long double inverse = 1.0L / x;
    const long double inverseSquared = inverse * inverse;
    long double series = 0.0L;
    for (int i = 9; i >= 0; --i) {
        series = series * inverseSquared + kCoefficients[i];
    }
    constexpr long double kHalfLogTwoPi = 0.918938533204672741780329736405617639861L;
    return (x - 0.5L) * std::log(x) - x + kHalfLogTwoPi + series * inverse;
}

} // namespace

long double PreciseLogGamma(long double x) {
    if (!(x > 0.0L) || !std::isfinite(x)) {
        throw ArgumentError("The log-gamma function needs a positive finite argument");
    }
    if (x >= 16.0L) {
        return StirlingLogGamma(x);
    }
    // Γ(x) = Γ(x + m) / (x(x + 1)…(x + m − 1)), with x + m ≥ 16.
    long double product = 1.0L;
    long double shifted = x;
    while (shifted < 16.0L) {
        product *= shifted;
        shifted += 1.0L;
    }
    return StirlingLogGamma(shifted) - std::log(product);
}

GammaRatios PreciseGammaRatios(long double a, long double x) {
    if (!(a > 0.0L) || !(x >= 0.0L)) {
        throw ArgumentError("The incomplete gamma ratio needs a > 0 and x ≥ 0");
    }
    GammaRatios result;
    if (x == 0.0L) {
        return result;
    }
    if (std::isinf(x)) {
        return GammaRatios{1.0L, 0.0L};
    }
    const long double logFactor = a * std::log(x) - x - PreciseLogGamma(a);
    if (x < a + 1.0L) {
        // P = x^a e^(−x)/Γ(a + 1) · Σ xⁿ/((a + 1)…(a + n)).
        long double term = 1.0L;
        long double sum = 1.0L;
        long double denominator = a;
        for (int n = 0; n < kIterationCap; ++n) {
            denominator += 1.0L;
            term *= x / denominator;
            sum += term;
            if (term < kConverged * sum) {
                break;
            }
        }
        result.Lower = std::exp(logFactor) * sum / a;
        result.Upper = 1.0L - result.Lower;
        return result;
    }
    // Q by the continued fraction 1/(x + 1 − a − 1·(1 − a)/(x + 3 − a − …)),
    // modified Lentz.
    long double b = x + 1.0L - a;
    long double c = 1.0L / kTiny;
    long double d = 1.0L / b;
    long double h = d;
    for (int i = 1; i < kIterationCap; ++i) {
        const long double an = -static_cast<long double>(i) * (static_cast<long double>(i) - a);
        b += 2.0L;
        d = an * d + b;
        if (std::fabs(d) < kTiny) {
            d = kTiny;
        }
        c = b + an / c;
        if (std::fabs(c) < kTiny) {
            c = kTiny;
        }
        d = 1.0L / d;
        const long double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0L) < kConverged) {
            break;
        }
    }
    result.Upper = std::exp(logFactor) * h;
    result.Lower = 1.0L - result.Upper;
    return result;
}

namespace {

// The continued fraction of I_x(a, b)·a·B(a, b)/(x^a(1 − x)^b), modified
// Lentz; cx = 1 − x.
long double BetaFraction(long double a, long double b, long double x) {
    const long double sum = a + b;
    long double c = 1.0L;
    long double d = 1.0L - sum * x / (a + 1.0L);
    if (std::fabs(d) < kTiny) {
        d = kTiny;
    }
    d = 1.0L / d;
    long double h = d;
    for (int m = 1; m < kIterationCap; ++m) {
        const long double em = static_cast<long double>(m);
        const long double twoM = em + em;
        long double aa = em * (b - em) * x / ((a - 1.0L + twoM) * (a + twoM));
        d = 1.0L + aa * d;
        if (std::fabs(d) < kTiny) {
            d = kTiny;
        }
        c = 1.0L + aa / c;
        if (std::fabs(c) < kTiny) {
            c = kTiny;
        }
        d = 1.0L / d;
        h *= d * c;
        aa = -(a + em) * (sum + em) * x / ((a + twoM) * (a + 1.0L + twoM));
        d = 1.0L + aa * d;
        if (std::fabs(d) < kTiny) {
            d = kTiny;
        }
        c = 1.0L + aa / c;
        if (std::fabs(c) < kTiny) {
            c = kTiny;
        }
        d = 1.0L / d;
        const long double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0L) < kConverged) {
            return h;
        }
    }
    return h;
}

} // namespace

BetaRatios PreciseBetaRatios(long double a, long double b, long double x, long double cx) {
    if (!(a > 0.0L) || !(b > 0.0L)) {
        throw ArgumentError("The incomplete beta ratio needs positive parameters");
    }
    BetaRatios result;
    if (!(x > 0.0L)) {
        return result;
    }
    if (!(cx > 0.0L)) {
        return BetaRatios{1.0L, 0.0L, 0.0L};
    }
    const long double logBeta = PreciseLogGamma(a) + PreciseLogGamma(b) - PreciseLogGamma(a + b);
    const long double logPower = a * std::log(x) + b * std::log(cx) - logBeta;
    const long double power = std::exp(logPower);
    result.Term = power / a;
    if (x * (a + b + 2.0L) < a + 1.0L) {
        result.Lower = power * BetaFraction(a, b, x) / a;
        result.Upper = 1.0L - result.Lower;
    } else {
        result.Upper = power * BetaFraction(b, a, cx) / b;
        result.Lower = 1.0L - result.Upper;
    }
    return result;
}

} // namespace distrib
