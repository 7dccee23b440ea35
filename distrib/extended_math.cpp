// SPDX-License-Identifier: BSD-3-Clause
// The library's own extended-precision functions: those of the software real
// (compiled everywhere, so that the x86-64 build tests them against the x87's
// C library), and the seam's where the extended real is not the x87's long
// double (see extended_math.h).

#include "distrib/extended_math.h"

#include <cctype>
#include <stdexcept>

#include "distrib/extended_math_series.h"
#include "distrib/soft_extended_functions.h"

namespace distrib {

namespace soft {

SoftExtended Exp(SoftExtended x) {
    if (x.IsNan())
        return x;
    if (x > SoftExtended(11357))
        return SoftExtended::Infinity(false);
    if (x < SoftExtended(-11500))
        return 0;
    // e^x rounds to 1 below 2^-70 (and is 1 at zero).
    if (x.BiasedExponent() < kBias - 70)
        return 1;
    return Functions<NativeWide>::Exp(x);
}
SoftExtended Log(SoftExtended x) {
    if (x.IsNan() || x < 0)
        return extended::NotANumber<SoftExtended>();
    if (x == 0)
        return SoftExtended::Infinity(true);
    if (x.IsInf())
        return x;
    if (x == 1)
        return 0;
    return Functions<NativeWide>::Log(x);
}
SoftExtended Log1p(SoftExtended x) {
    if (x.IsNan() || x < -1)
        return extended::NotANumber<SoftExtended>();
    if (x == -1)
        return SoftExtended::Infinity(true);
    if (x == 0 || x.IsInf())
        return x;
    return Functions<NativeWide>::Log1p(x);
}
// An angle beyond 2^62 gives NaN: no statistic takes one (the x87's own
// fsin refuses beyond 2^63).
SoftExtended Sin(SoftExtended x) {
    if (!x.IsFinite() || x.BiasedExponent() >= kBias + 62)
        return extended::NotANumber<SoftExtended>();
    if (x.BiasedExponent() < kBias - 33)
        return x; // sin x = x(1 − x²/6): the real's x, to the last bit
    return Functions<NativeWide>::SineAfterQuarterTurns(x, 0);
}
SoftExtended Cos(SoftExtended x) {
    if (!x.IsFinite() || x.BiasedExponent() >= kBias + 62)
        return extended::NotANumber<SoftExtended>();
    if (x.BiasedExponent() < kBias - 33)
        return 1;
    return Functions<NativeWide>::SineAfterQuarterTurns(x, 1);
}
SoftExtended Atan2(SoftExtended y, SoftExtended x) {
    if (x.IsNan() || y.IsNan())
        return extended::NotANumber<SoftExtended>();
    if (x.IsZero() && y.IsZero())
        return 0;
    return Functions<NativeWide>::Atan2(y, x);
}

SoftExtended Tan(SoftExtended x) {
    return soft::Sin(x) / soft::Cos(x);
}

SoftExtended Atan(SoftExtended x) {
    return soft::Atan2(x, SoftExtended(1));
}

SoftExtended Pow(SoftExtended x, SoftExtended y) {
    if (y == 0 || x == 1)
        return 1;
    if (x.IsNan() || y.IsNan())
        return x + y;
    if (x == 0)
        return y < 0 ? SoftExtended::Infinity(false) : SoftExtended(0);
    // The infinities through the exponential's and the logarithm's own.
    const auto power = [&y](SoftExtended base) {
        if (base.IsInf() || y.IsInf())
            return soft::Exp(y * soft::Log(base));
        return Functions<NativeWide>::Pow(base, y);
    };
    if (x < 0) {
        // A negative base has a real power only for an integral exponent.
        if (distrib::Trunc(y) != y)
            return std::numeric_limits<SoftExtended>::quiet_NaN();
        const SoftExtended magnitude = power(-x);
        const bool odd = distrib::Trunc(y / 2) * 2 != y;
        return odd ? -magnitude : magnitude;
    }
    return power(x);
}

SoftExtended Erfc(SoftExtended x) {
    if (x.IsNan())
        return x;
    if (x == 0)
        return 1;
    if (x > 107)
        return 0;
    if (x < -12)
        return 2;
    return Functions<NativeWide>::Erfc(x);
}

SoftExtended FromString(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t start = i;
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        throw std::invalid_argument("stold");
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                ++j;
            i = j;
        }
    }
    const SoftExtended magnitude =
        soft::ParseDecimal(text.data() + start, static_cast<int>(i - start));
    return negative ? -magnitude : magnitude;
}

SoftExtended NextAfter(SoftExtended from, SoftExtended to) {
    if (from.IsNan() || to.IsNan())
        return from + to;
    if (from == to)
        return to;
    if (from == 0)
        return to > 0 ? std::numeric_limits<SoftExtended>::denorm_min()
                      : -std::numeric_limits<SoftExtended>::denorm_min();
    // Away from zero when moving in from's direction, toward it otherwise.
    const bool away = (to > from) == (from > 0);
    int exponent = from.BiasedExponent();
    std::uint64_t significand = from.SignificandBits();
    const unsigned sign = from.Negative() ? 0x8000u : 0u;
    if (away) {
        if (++significand == 0) {
            significand = soft::kTopBit;
            ++exponent;
        } else if (exponent == 0 && significand == soft::kTopBit) {
            exponent = 1; // from the largest denormal to the smallest normal
        }
    } else {
        if (significand == soft::kTopBit && exponent > 1) {
            significand = ~std::uint64_t(0);
            --exponent;
        } else {
            --significand;
            if (exponent == 1 && significand < soft::kTopBit)
                exponent = 0;
        }
    }
    return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | exponent), significand);
}

} // namespace soft

#if defined(VESKARN_EXTENDED_IS_BINARY128)

namespace {

// Serves the binary128 build only: each function forwards to the series templates of
// distrib::extended, and Exp, Log and Log1p also hand over this struct, through which those
// templates split off and reapply powers of two.
struct LongDoubleOps {
    static long double Frexp(long double x, int* e) { return std::frexp(x, e); }
    static long double Ldexp(long double x, int e) { return std::ldexp(x, e); }
};

} // namespace

long double AsX87(long double x) {
    if (x == 0 || !std::isfinite(x))
        return x;
    int exponent = 0;
    const long double significand = std::frexp(x, &exponent); // in [1/2, 1)
    // Scaling puts the significand in [2^63, 2^64), where rint keeps exactly 64 bits and, in the
    // default rounding mode, sends ties to even. Subtracting 64 from the exponent undoes the
    // scaling.
    return std::ldexp(std::rint(std::ldexp(significand, 64)), exponent - 64);
}

long double Exp(long double x) {
    return extended::Exp<long double, LongDoubleOps>(x);
}
long double Log(long double x) {
    return extended::Log<long double, LongDoubleOps>(x);
}
long double Log1p(long double x) {
    return extended::Log1p<long double, LongDoubleOps>(x);
}
long double Sin(long double x) {
    return extended::Sin(x);
}
long double Cos(long double x) {
    return extended::Cos(x);
}
long double Atan2(long double y, long double x) {
    return extended::Atan2(y, x);
}

#elif defined(VESKARN_EXTENDED_IS_SOFT)

Extended Exp(Extended x) {
    return soft::Exp(x);
}
Extended Log(Extended x) {
    return soft::Log(x);
}
Extended Log1p(Extended x) {
    return soft::Log1p(x);
}
Extended Sin(Extended x) {
    return soft::Sin(x);
}
Extended Cos(Extended x) {
    return soft::Cos(x);
}
Extended Atan2(Extended y, Extended x) {
    return soft::Atan2(y, x);
}
Extended Tan(Extended x) {
    return soft::Tan(x);
}
Extended Atan(Extended x) {
    return soft::Atan(x);
}
Extended Pow(Extended x, Extended y) {
    return soft::Pow(x, y);
}
Extended Erfc(Extended x) {
    return soft::Erfc(x);
}
Extended NextAfter(Extended from, Extended to) {
    return soft::NextAfter(from, to);
}
Extended StringToExtended(const std::string& text) {
    return soft::FromString(text);
}

#endif

} // namespace distrib
