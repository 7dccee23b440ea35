// SPDX-License-Identifier: BSD-3-Clause
// Log-gamma by Stirling's series above 16 (shifted up by the recurrence
// below), the incomplete gamma ratio by its power series below a + 1 and its
// continued fraction above, the incomplete beta ratio by its continued
// fraction on the side of the mean where it converges fast. Convergence is
// tested against 1e-22, below the rounding of an 80-bit real.

#include "distrib/precise_ratios.h"

#include <cmath>

#include "distrib/errors.h"
#include "distrib/extended_math.h"

namespace distrib {

namespace {

constexpr distrib::Extended kConverged = 1e-22_ext;
constexpr int kIterationCap = 100000;
constexpr distrib::Extended kTiny = 1e-4000_ext;

distrib::Extended StirlingLogGamma(distrib::Extended x) {
    // ln Γ(x) = (x − ½)ln x − x + ½ln 2π + Σ B₂ₙ/(2n(2n − 1)x^(2n−1)).
    static constexpr distrib::Extended kCoefficients[] = {
        1.0_ext / 12.0_ext,          -1.0_ext / 360.0_ext,       1.0_ext / 1260.0_ext,
        -1.0_ext / 1680.0_ext,       1.0_ext / 1188.0_ext,       -691.0_ext / 360360.0_ext,
        1.0_ext / 156.0_ext,         -3617.0_ext / 122400.0_ext, 43867.0_ext / 244188.0_ext,
        -174611.0_ext / 125400.0_ext};
    const distrib::Extended inverse = 1.0_ext / x;
    const distrib::Extended inverseSquared = inverse * inverse;
    distrib::Extended series = 0.0_ext;
    for (int i = 9; i >= 0; --i) {
        series = series * inverseSquared + kCoefficients[i];
    }
    constexpr distrib::Extended kHalfLogTwoPi = 0.918938533204672741780329736405617639861_ext;
    return (x - 0.5_ext) * xmath::log(x) - x + kHalfLogTwoPi + series * inverse;
}

} // namespace

distrib::Extended PreciseLogGamma(distrib::Extended x) {
    if (!(x > 0.0_ext) || !xmath::isfinite(x)) {
        throw ArgumentError("The log-gamma function needs a positive finite argument");
    }
    if (x >= 16.0_ext) {
        return StirlingLogGamma(x);
    }
    // Γ(x) = Γ(x + m) / (x(x + 1)…(x + m − 1)), with x + m ≥ 16.
    distrib::Extended product = 1.0_ext;
    distrib::Extended shifted = x;
    while (shifted < 16.0_ext) {
        product *= shifted;
        shifted += 1.0_ext;
    }
    return StirlingLogGamma(shifted) - xmath::log(product);
}

GammaRatios PreciseGammaRatios(distrib::Extended a, distrib::Extended x) {
    if (!(a > 0.0_ext) || !(x >= 0.0_ext)) {
        throw ArgumentError("The incomplete gamma ratio needs a > 0 and x ≥ 0");
    }
    GammaRatios result;
    if (x == 0.0_ext) {
        return result;
    }
    if (xmath::isinf(x)) {
        return GammaRatios{1.0_ext, 0.0_ext};
    }
    const distrib::Extended logFactor = a * xmath::log(x) - x - PreciseLogGamma(a);
    if (x < a + 1.0_ext) {
        // P = x^a e^(−x)/Γ(a + 1) · Σ xⁿ/((a + 1)…(a + n)).
        distrib::Extended term = 1.0_ext;
        distrib::Extended sum = 1.0_ext;
        distrib::Extended denominator = a;
        for (int n = 0; n < kIterationCap; ++n) {
            denominator += 1.0_ext;
            term *= x / denominator;
            sum += term;
            if (term < kConverged * sum) {
                break;
            }
        }
        result.Lower = xmath::exp(logFactor) * sum / a;
        result.Upper = 1.0_ext - result.Lower;
        return result;
    }
    // Q by the continued fraction 1/(x + 1 − a − 1·(1 − a)/(x + 3 − a − …)),
    // modified Lentz.
    distrib::Extended b = x + 1.0_ext - a;
    distrib::Extended c = 1.0_ext / kTiny;
    distrib::Extended d = 1.0_ext / b;
    distrib::Extended h = d;
    for (int i = 1; i < kIterationCap; ++i) {
        const distrib::Extended an =
            -static_cast<distrib::Extended>(i) * (static_cast<distrib::Extended>(i) - a);
        b += 2.0_ext;
        d = an * d + b;
        if (xmath::fabs(d) < kTiny) {
            d = kTiny;
        }
        c = b + an / c;
        if (xmath::fabs(c) < kTiny) {
            c = kTiny;
        }
        d = 1.0_ext / d;
        const distrib::Extended delta = d * c;
        h *= delta;
        if (xmath::fabs(delta - 1.0_ext) < kConverged) {
            break;
        }
    }
    result.Upper = xmath::exp(logFactor) * h;
    result.Lower = 1.0_ext - result.Upper;
    return result;
}

namespace {

// The continued fraction of I_x(a, b)·a·B(a, b)/(x^a(1 − x)^b), modified
// Lentz; cx = 1 − x.
distrib::Extended BetaFraction(distrib::Extended a, distrib::Extended b, distrib::Extended x) {
    const distrib::Extended sum = a + b;
    distrib::Extended c = 1.0_ext;
    distrib::Extended d = 1.0_ext - sum * x / (a + 1.0_ext);
    if (xmath::fabs(d) < kTiny) {
        d = kTiny;
    }
    d = 1.0_ext / d;
    distrib::Extended h = d;
    for (int m = 1; m < kIterationCap; ++m) {
        const distrib::Extended em = static_cast<distrib::Extended>(m);
        const distrib::Extended twoM = em + em;
        distrib::Extended aa = em * (b - em) * x / ((a - 1.0_ext + twoM) * (a + twoM));
        d = 1.0_ext + aa * d;
        if (xmath::fabs(d) < kTiny) {
            d = kTiny;
        }
        c = 1.0_ext + aa / c;
        if (xmath::fabs(c) < kTiny) {
            c = kTiny;
        }
        d = 1.0_ext / d;
        h *= d * c;
        aa = -(a + em) * (sum + em) * x / ((a + twoM) * (a + 1.0_ext + twoM));
        d = 1.0_ext + aa * d;
        if (xmath::fabs(d) < kTiny) {
            d = kTiny;
        }
        c = 1.0_ext + aa / c;
        if (xmath::fabs(c) < kTiny) {
            c = kTiny;
        }
        d = 1.0_ext / d;
        const distrib::Extended delta = d * c;
        h *= delta;
        if (xmath::fabs(delta - 1.0_ext) < kConverged) {
            return h;
        }
    }
    return h;
}

} // namespace

BetaRatios PreciseBetaRatios(distrib::Extended a, distrib::Extended b, distrib::Extended x,
                             distrib::Extended cx) {
    if (!(a > 0.0_ext) || !(b > 0.0_ext)) {
        throw ArgumentError("The incomplete beta ratio needs positive parameters");
    }
    BetaRatios result;
    if (!(x > 0.0_ext)) {
        return result;
    }
    if (!(cx > 0.0_ext)) {
        return BetaRatios{1.0_ext, 0.0_ext, 0.0_ext};
    }
    const distrib::Extended logBeta =
        PreciseLogGamma(a) + PreciseLogGamma(b) - PreciseLogGamma(a + b);
    const distrib::Extended logPower = a * xmath::log(x) + b * xmath::log(cx) - logBeta;
    const distrib::Extended power = xmath::exp(logPower);
    result.Term = power / a;
    if (x * (a + b + 2.0_ext) < a + 1.0_ext) {
        result.Lower = power * BetaFraction(a, b, x) / a;
        result.Upper = 1.0_ext - result.Lower;
    } else {
        result.Upper = power * BetaFraction(b, a, cx) / b;
        result.Lower = 1.0_ext - result.Upper;
    }
    return result;
}

} // namespace distrib
