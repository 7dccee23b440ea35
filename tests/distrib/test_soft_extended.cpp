// SPDX-License-Identifier: BSD-3-Clause
// The software x87 real against the hardware one, bit for bit: the four
// operations, the square root, comparisons and conversions on random values
// across the whole range (denormals, the edges of overflow, operands within
// a few units of each other so that subtraction cancels), with both kinds of
// wide arithmetic (the compiler's 128-bit integers and the 64-bit halves);
// decimal constants against the compiler's long double literals; and the
// library's own transcendental functions against the C library's within a
// few units of the last of 64 bits, and against a 300-bit reference rounded
// once. Runs where long double is the x87 real.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include <boost/multiprecision/cpp_bin_float.hpp>

#include "distrib/extended_math.h"
#include "distrib/soft_extended.h"
#include "distrib/soft_extended_functions.h"

#if LDBL_MANT_DIG == 64

namespace {

using distrib::SoftExtended;
namespace soft = distrib::soft;

long double Hardware(const SoftExtended& x) {
    return static_cast<long double>(x);
}
SoftExtended Soft(long double x) {
    return SoftExtended::FromLongDouble(x);
}

bool SameBits(long double a, long double b) {
    if (std::isnan(a) && std::isnan(b))
        return true;
    return std::memcmp(&a, &b, 10) == 0;
}

std::string Hex(long double x) {
    const SoftExtended bits = SoftExtended::FromLongDouble(x);
    char text[96];
    std::snprintf(text, sizeof text, "%La [%04x %016llx]", x, bits.SignExponentBits(),
                  static_cast<unsigned long long>(bits.SignificandBits()));
    return text;
}

// Random values of every kind the format holds (no pseudo-denormals or
// unnormals: neither the hardware nor the software real makes them).
class Values {
  public:
    explicit Values(std::uint64_t seed) : random_(seed) {}
    SoftExtended Next() {
        std::uint64_t significand = random_();
        int exponent = 0;
        switch (random_() % 8) {
        case 0:
            exponent = static_cast<int>(random_() % 0x8000);
            break;
        case 1:
            exponent = 16383 + static_cast<int>(random_() % 40) - 20;
            break;
        case 2:
            exponent = static_cast<int>(random_() % 3); // denormals and the smallest normals
            break;
        case 3:
            exponent = 32766 - static_cast<int>(random_() % 3); // near overflow
            break;
        case 4:
            exponent = 16383 + static_cast<int>(random_() % 60) - 30;
            significand = random_() % 4 == 0 ? 0 : significand >> (random_() % 64); // few bits
            break;
        default:
            exponent = 16383 + static_cast<int>(random_() % 2000) - 1000;
        }
        if (exponent == 0)
            significand >>= 1 + random_() % 63;
        else
            significand |= std::uint64_t(1) << 63;
        if (exponent == 0x7fff && random_() % 2 == 0)
            significand = std::uint64_t(1) << 63; // infinities as often as NaN
        const unsigned sign = random_() % 2 == 0 ? 0x8000u : 0u;
        return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | exponent), significand);
    }
    // A value within a few units of x, so that x − near cancels.
    SoftExtended Near(const SoftExtended& x) {
        const long double h = Hardware(x);
        return Soft(h + h * static_cast<long double>(random_() % 9) * 0x1p-64L);
    }
    std::uint64_t Bits() { return random_(); }

  private:
    std::mt19937_64 random_;
};

template <typename WideOps> void ExpectOperationsAsTheHardware(std::uint64_t seed, int count) {
    using Ops = soft::Arithmetic<WideOps>;
    Values values(seed);
    int failures = 0;
    for (int i = 0; i < count && failures < 10; ++i) {
        const SoftExtended a = values.Next(), b = i % 3 == 0 ? values.Near(a) : values.Next();
        const long double x = Hardware(a), y = Hardware(b);
        const struct {
            const char* Name;
            long double Expected;
            SoftExtended Actual;
        } cases[] = {
            {"+", x + y, Ops::Add(a, b)},
            {"-", x - y, Ops::Subtract(a, b)},
            {"*", x * y, Ops::Multiply(a, b)},
            {"/", x / y, Ops::Divide(a, b)},
            {"sqrt", std::sqrt(std::fabs(x)), Ops::Sqrt(distrib::Abs(a))},
            {"double", static_cast<long double>(static_cast<double>(x)),
             SoftExtended(static_cast<double>(a))},
            {"trunc", std::trunc(x), distrib::Trunc(a)},
            {"floor", std::floor(x), distrib::Floor(a)},
            {"ceil", std::ceil(x), distrib::Ceil(a)},
            {"round", std::round(x), distrib::Round(a)},
            {"rint", std::rint(x), distrib::Rint(a)},
        };
        for (const auto& c : cases) {
            if (!SameBits(c.Expected, Hardware(c.Actual))) {
                ADD_FAILURE() << Hex(x) << " " << c.Name << " " << Hex(y) << ": the x87 gives "
                              << Hex(c.Expected) << ", the software real "
                              << Hex(Hardware(c.Actual));
                ++failures;
            }
        }
        EXPECT_EQ(x < y, Ops::Less(a, b)) << Hex(x) << " < " << Hex(y);
        EXPECT_EQ(x == y, Ops::Equal(a, b)) << Hex(x) << " == " << Hex(y);
        EXPECT_EQ(x <= y, a <= b) << Hex(x) << " <= " << Hex(y);
        EXPECT_EQ(x > y, a > b) << Hex(x) << " > " << Hex(y);
    }
}

TEST(SoftExtended, OperationsRoundAsTheX87) {
    ExpectOperationsAsTheHardware<soft::NativeWide>(20270105, 400000);
}

TEST(SoftExtended, PortableWideArithmeticGivesTheSameBits) {
    ExpectOperationsAsTheHardware<soft::PortableWide>(42, 200000);
    // And the two wide operations alone, on the values where carries run.
    Values values(7);
    const std::uint64_t edges[] = {
        0, 1, 0xffffffffu, 0x100000000u, ~std::uint64_t(0), std::uint64_t(1) << 63};
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t a = i < 36 ? edges[i % 6] : values.Bits();
        const std::uint64_t b = i < 36 ? edges[i / 6] : values.Bits();
        const soft::Wide native = soft::MultiplyWide(a, b),
                         portable = soft::MultiplyWidePortable(a, b);
        ASSERT_EQ(native.Hi, portable.Hi) << a << " * " << b;
        ASSERT_EQ(native.Lo, portable.Lo) << a << " * " << b;
        const std::uint64_t d = b | (std::uint64_t(1) << 63), hi = a % d;
        const soft::QuotientRemainder nq = soft::DivideWide(hi, b, d),
                                      pq = soft::DivideWidePortable(hi, b, d);
        ASSERT_EQ(nq.Quotient, pq.Quotient) << hi << ":" << b << " / " << d;
        ASSERT_EQ(nq.Remainder, pq.Remainder) << hi << ":" << b << " / " << d;
    }
}

TEST(SoftExtended, ConversionsAsTheX87) {
    Values values(99);
    for (int i = 0; i < 200000; ++i) {
        double d = 0;
        const std::uint64_t bits = values.Bits();
        std::memcpy(&d, &bits, sizeof d);
        ASSERT_TRUE(SameBits(static_cast<long double>(d), Hardware(SoftExtended(d)))) << d;
        const long long n = static_cast<long long>(values.Bits()) >> (values.Bits() % 64);
        ASSERT_TRUE(SameBits(static_cast<long double>(n), Hardware(SoftExtended(n)))) << n;
        const unsigned long long u = values.Bits() >> (values.Bits() % 64);
        ASSERT_TRUE(SameBits(static_cast<long double>(u), Hardware(SoftExtended(u)))) << u;
        const SoftExtended x = values.Next();
        const long double h = Hardware(x);
        if (std::isfinite(h) && std::fabs(h) < 9e18L) {
            ASSERT_EQ(static_cast<long long>(h), static_cast<long long>(x)) << Hex(h);
            ASSERT_EQ(static_cast<int>(static_cast<long long>(h)),
                      static_cast<int>(static_cast<long long>(x)));
        }
        int e1 = 0, e2 = 0;
        const long double f = std::frexp(h, &e1);
        ASSERT_TRUE(SameBits(f, Hardware(distrib::Frexp(x, &e2)))) << Hex(h);
        if (std::isfinite(h) && h != 0) {
            ASSERT_EQ(e1, e2) << Hex(h);
        }
        const int scale = static_cast<int>(values.Bits() % 400) - 200;
        ASSERT_TRUE(SameBits(std::ldexp(h, scale), Hardware(distrib::Ldexp(x, scale))))
            << Hex(h) << " " << scale;
        const long double toward = Hardware(values.Next());
        ASSERT_TRUE(SameBits(std::nextafter(h, toward), Hardware(soft::NextAfter(x, Soft(toward)))))
            << Hex(h) << " toward " << Hex(toward);
    }
    // Infinities, NaN and signed zeros through double.
    for (const double d : {HUGE_VAL, -HUGE_VAL, 0.0, -0.0, 5e-324, -2.2250738585072014e-308})
        EXPECT_TRUE(SameBits(static_cast<long double>(d), Hardware(SoftExtended(d)))) << d;
    EXPECT_TRUE(std::isnan(static_cast<double>(SoftExtended(std::nan("")))));
    // The x87's NaN of an invalid operation, sign and all.
    volatile long double zero = 0;
    EXPECT_TRUE(SameBits(zero / zero, Hardware(SoftExtended(0.0) / SoftExtended(0.0))));
    EXPECT_TRUE(SameBits(std::sqrt(-1 - zero), Hardware(distrib::Sqrt(SoftExtended(-1)))));
}

// The limits of the format as the hardware states them.
TEST(SoftExtended, LimitsAsLongDouble) {
    using L = std::numeric_limits<long double>;
    using S = std::numeric_limits<SoftExtended>;
    EXPECT_TRUE(SameBits(L::min(), Hardware(S::min())));
    EXPECT_TRUE(SameBits(L::max(), Hardware(S::max())));
    EXPECT_TRUE(SameBits(L::lowest(), Hardware(S::lowest())));
    EXPECT_TRUE(SameBits(L::epsilon(), Hardware(S::epsilon())));
    EXPECT_TRUE(SameBits(L::denorm_min(), Hardware(S::denorm_min())));
    EXPECT_TRUE(SameBits(L::infinity(), Hardware(S::infinity())));
    EXPECT_TRUE(std::isnan(Hardware(S::quiet_NaN())));
    EXPECT_EQ(L::digits, S::digits);
    EXPECT_EQ(L::max_exponent, S::max_exponent);
    EXPECT_EQ(L::min_exponent, S::min_exponent);
}

// Decimal constants are the x87's value of the decimal, as the compiler's
// long double literal, read at compile time or from text at run time.
TEST(SoftExtended, DecimalsAsTheCompilersLiterals) {
#define VESKARN_LITERAL(x)                                                                         \
    { #x, x##L, soft::ParseDecimal(#x, sizeof(#x) - 1) }
    struct Case {
        const char* Text;
        long double Expected;
        SoftExtended Parsed;
    };
    const Case cases[] = {
        VESKARN_LITERAL(0.975),
        VESKARN_LITERAL(0.1),
        VESKARN_LITERAL(1.959963984540054),
        VESKARN_LITERAL(0.707106781186547524400844362104849039),
        VESKARN_LITERAL(2147483647.0),
        VESKARN_LITERAL(1e-300),
        VESKARN_LITERAL(4.9e-12),
        VESKARN_LITERAL(1e-4000),
        VESKARN_LITERAL(3.6e-4951),
        VESKARN_LITERAL(1.18973149535723176502e4932),
        VESKARN_LITERAL(1e4000),
        VESKARN_LITERAL(358.022833747775),
        VESKARN_LITERAL(3.14159265358979323851280895940618620443274267017841339111328125),
        VESKARN_LITERAL(
            5.016557612668332023451757600391263648516072589758401445951967696844191191e-20),
        VESKARN_LITERAL(18446744073709551615.0),
        VESKARN_LITERAL(18446744073709551617.0),
        VESKARN_LITERAL(9007199254740993.0),
        VESKARN_LITERAL(0.000000000000000000000000000123456789),
    };
#undef VESKARN_LITERAL
    for (const Case& c : cases) {
        EXPECT_TRUE(SameBits(c.Expected, Hardware(c.Parsed)))
            << c.Text << ": " << Hex(c.Expected) << " against " << Hex(Hardware(c.Parsed));
        EXPECT_TRUE(SameBits(c.Expected, Hardware(soft::FromString(c.Text)))) << c.Text;
    }
    constexpr SoftExtended atCompileTime = soft::Literal<'0', '.', '9', '7', '5'>::kValue;
    EXPECT_TRUE(SameBits(0.975L, Hardware(atCompileTime)));
    EXPECT_TRUE(SameBits(-12.5e3L, Hardware(soft::FromString("  -12.5e3"))));
    EXPECT_THROW(soft::FromString("x"), std::invalid_argument);
}

// Units of 2^-63 relative between the two.
double UnitsApart(long double expected, SoftExtended actual) {
    const long double a = Hardware(actual);
    if (expected == a)
        return 0;
    const long double scale = std::fabs(expected) > LDBL_MIN ? std::fabs(expected) : LDBL_MIN;
    return static_cast<double>(std::fabs(a - expected) / scale / LDBL_EPSILON);
}

// The library's own functions against the C library's x87 ones: the last
// bit may differ (as between any two makers of x87 processors), never more.
TEST(SoftExtended, TranscendentalFunctionsWithinAFewUnits) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(0, 1);
    double worst[9] = {};
    for (int i = 0; i < 20000; ++i) {
        const long double e = static_cast<long double>(unit(random) * 1400 - 700);
        const long double positive = std::exp(static_cast<long double>(unit(random) * 200 - 100));
        const long double small = static_cast<long double>(unit(random) * 1.9 - 0.9);
        const long double angle = static_cast<long double>(unit(random) * 6 - 3);
        const long double y = static_cast<long double>(unit(random) * 20 - 10);
        const long double z = static_cast<long double>(unit(random) * 12 - 6);
        const double units[9] = {
            UnitsApart(std::exp(e), soft::Exp(Soft(e))),
            UnitsApart(std::log(positive), soft::Log(Soft(positive))),
            UnitsApart(std::log1p(small), soft::Log1p(Soft(small))),
            UnitsApart(std::sin(angle), soft::Sin(Soft(angle))),
            UnitsApart(std::cos(angle), soft::Cos(Soft(angle))),
            UnitsApart(std::atan2(y, angle), soft::Atan2(Soft(y), Soft(angle))),
            UnitsApart(std::atan(y), soft::Atan(Soft(y))),
            UnitsApart(std::erfc(z), soft::Erfc(Soft(z))),
            UnitsApart(std::pow(positive, small), soft::Pow(Soft(positive), Soft(small))),
        };
        for (int k = 0; k < 9; ++k)
            worst[k] = std::max(worst[k], units[k]);
    }
    const char* names[9] = {"exp", "log", "log1p", "sin", "cos", "atan2", "atan", "erfc", "pow"};
    // The hardware's own last bit (it differs between makers of x87
    // processors); the C library's erfc, in software, is off by up to 2.4
    // units itself.
    const double allowed[9] = {2, 2, 2, 2, 2, 2, 2, 4, 2};
    for (int k = 0; k < 9; ++k)
        EXPECT_LE(worst[k], allowed[k]) << names[k] << " " << worst[k];
    EXPECT_EQ(Hardware(soft::Exp(SoftExtended(0))), 1.0L);
    EXPECT_EQ(Hardware(soft::Log(SoftExtended(1))), 0.0L);
    EXPECT_TRUE(std::isinf(Hardware(soft::Exp(SoftExtended(12000)))));
    EXPECT_EQ(Hardware(soft::Erfc(SoftExtended(0))), 1.0L);
    EXPECT_EQ(Hardware(soft::Erfc(SoftExtended(200))), 0.0L);
    EXPECT_EQ(Hardware(soft::Pow(SoftExtended(-2), SoftExtended(3))), -8.0L);
    EXPECT_TRUE(std::isnan(Hardware(soft::Pow(SoftExtended(-2), SoftExtended(0.5)))));
    const long double inf = std::numeric_limits<long double>::infinity();
    EXPECT_TRUE(std::isnan(Hardware(soft::Sin(Soft(inf)))));
    EXPECT_TRUE(std::isnan(Hardware(soft::Cos(Soft(-inf)))));
}

namespace mp = boost::multiprecision;
using Exact = mp::number<mp::cpp_bin_float<300, mp::digit_base_2>>;

// The exact value rounded to the x87 real, denormals included.
long double RoundedOnce(const Exact& value) {
    using Real64 =
        mp::number<mp::cpp_bin_float<64, mp::digit_base_2, void, std::int32_t, -20000, 20000>>;
    if (mp::abs(value) >= Exact(LDBL_MIN))
        return static_cast<long double>(Real64(value));
    const Exact units = mp::round(mp::ldexp(value, 16445)); // never a tie here
    return std::ldexp(static_cast<long double>(units), -16445);
}

// e^x as the x87's C library forms it: x/ln2 = n + f, f rounded, 2^f − 1
// rounded (f2xm1), 1 added and rounded, scaled by 2^n.
long double X87Exp(long double x) {
    const Exact t = Exact(x) / mp::log(Exact(2));
    const Exact n = mp::round(t);
    const long double f = RoundedOnce(t - n);
    const long double twoPowerMinusOne = RoundedOnce(mp::pow(Exact(2), Exact(f)) - 1);
    return std::ldexp(1 + twoPowerMinusOne, static_cast<int>(n));
}

// Sine, cosine, atan2, powers and erfc rounded once from the exact value; the
// logarithms as the x87 forms
// them, its 64-bit ln 2 times log2 x rounded once (ln(1 + x) of 1 + x
// rounded first beyond 1 − √2/2 of zero, as the C library hands the x87 its
// argument). Arguments across each function's range, the edges of overflow
// and of the denormals, and next to the cancellations (x near 1 for ln, tiny
// x for ln(1 + x)); the compiler's 128-bit integers and the portable halves.
template <typename WideOps> void ExpectRoundedOnce(std::uint64_t seed, int count) {
    using F = soft::Functions<WideOps>;
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto full = [&](long double x) { // all 64 bits of the significand in use
        return x * (1 + static_cast<long double>(unit(random)) * 0x1p-52L);
    };
    const Exact ln2 = mp::log(Exact(2));
    const Exact x87Ln2 = Exact(RoundedOnce(ln2)) / ln2;
    const long double kNear = 0.29289321881345247560L; // 1 − √2/2
    int failures = 0;
    for (int i = 0; i < count && failures < 10; ++i) {
        long double e = 0, x = 0, y = 0;
        // Angles within a quarter turn either way (the statistics' own), out
        // to a few turns, and next to zeros of sine and cosine; atan2 of a
        // ratio either side of 1, and of 1 as the x the statistics give it.
        long double angle = 0;
        switch (i % 4) {
        case 0:
            angle = full(static_cast<long double>(unit(random) * 3.2 - 1.6));
            break;
        case 1:
            angle = full(static_cast<long double>(unit(random) * 40 - 20));
            break;
        case 2: // a double next to ±π/2, ±π or ±2π
            angle = static_cast<long double>(static_cast<double>(
                        std::ldexp(1.5707963267948966L, static_cast<int>(unit(random) * 3)) *
                        (i % 8 == 2 ? 1 : -1))) *
                    (1 + static_cast<long double>(unit(random) - 0.5) * 0x1p-40L);
            break;
        default: // far out, to 2^60
            angle = full(std::ldexp(static_cast<long double>(unit(random) + 0.5),
                                    static_cast<int>(unit(random) * 60)));
        }
        const long double over = full(std::ldexp(static_cast<long double>(unit(random) + 0.5),
                                                 static_cast<int>(unit(random) * 80) - 40));
        const long double under =
            i % 2 == 0 ? 1.0L : full(static_cast<long double>(unit(random) * 4 - 2));
        // Powers of exact logarithms (2^k) and of others, to halves and to
        // exponents that carry y·ln x past a thousand.
        const long double base =
            i % 2 == 0 ? std::ldexp(1.0L, static_cast<int>(unit(random) * 40) - 20)
                       : full(std::exp(static_cast<long double>(unit(random) * 20 - 10)));
        const long double power = i % 3 == 0
                                      ? 0.5L + static_cast<int>(unit(random) * 4)
                                      : full(static_cast<long double>(unit(random) * 200 - 100));
        // erfc either side of zero, about its switch from series to
        // continued fraction (x² = 6), far out to the denormals.
        const long double tail =
            i % 3 == 0 ? full(static_cast<long double>(unit(random) * 10 - 4))
            : i % 3 == 1
                ? full(static_cast<long double>((2.4494897427831781 + (unit(random) - 0.5) * 1e-3) *
                                                (i % 2 == 0 ? 1 : -1)))
                : full(static_cast<long double>(unit(random) * 96 + 10));
        switch (i % 4) {
        case 0:
            e = full(static_cast<long double>(unit(random) * 22700 - 11350));
            x = full(std::exp(static_cast<long double>(unit(random) * 22000 - 11000)));
            y = full(static_cast<long double>(unit(random) * 11 - 0.999));
            break;
        case 1: // next to zero, next to one
            e = full(std::ldexp(unit(random) - 0.5, -static_cast<int>(unit(random) * 70)));
            x = 1 + full(std::ldexp(unit(random) - 0.5, -static_cast<int>(unit(random) * 63)));
            y = full(std::ldexp(static_cast<long double>(unit(random) - 0.5),
                                -static_cast<int>(unit(random) * 90)));
            break;
        case 2: // denormal results and arguments, overflow's edge; 1 + x about 1 − √2/2
            e = full(static_cast<long double>(-11355 - unit(random) * 45));
            x = full(std::ldexp(static_cast<long double>(unit(random) + 0.5),
                                -16445 + static_cast<int>(unit(random) * 64)));
            y = kNear * (1 + static_cast<long double>(unit(random) - 0.5) * 0x1p-20L);
            break;
        default:
            e = full(static_cast<long double>(11356 + unit(random) * 0.5));
            x = full(std::ldexp(static_cast<long double>(unit(random) + 0.5), 16380));
            y = -1 +
                full(std::ldexp(unit(random) * 0.5 + 0.5, -static_cast<int>(unit(random) * 60)));
        }
        const Exact onePlusY = std::fabs(y) < kNear ? Exact(y) + 1 : Exact(1 + y);
        const struct {
            const char* Name;
            long double Argument;
            SoftExtended Actual;
            long double Expected;
        } cases[] = {
            {"exp", e, F::Exp(Soft(e)), X87Exp(e)},
            {"log", x, F::Log(Soft(x)), RoundedOnce(mp::log(Exact(x)) * x87Ln2)},
            {"log1p", y, F::Log1p(Soft(y)), RoundedOnce(mp::log(onePlusY) * x87Ln2)},
            {"sin", angle, F::SineAfterQuarterTurns(Soft(angle), 0),
             RoundedOnce(mp::sin(Exact(angle)))},
            {"cos", angle, F::SineAfterQuarterTurns(Soft(angle), 1),
             RoundedOnce(mp::cos(Exact(angle)))},
            {"erfc", tail, F::Erfc(Soft(tail)), RoundedOnce(mp::erfc(Exact(tail)))},
            {"pow", base, F::Pow(Soft(base), Soft(power)),
             RoundedOnce(mp::pow(Exact(base), Exact(power)))},
            {"atan2", over, F::Atan2(Soft(i % 4 == 3 ? -over : over), Soft(under)),
             RoundedOnce(mp::atan2(Exact(i % 4 == 3 ? -over : over), Exact(under)))},
        };
        for (const auto& c : cases)
            if (!SameBits(c.Expected, Hardware(c.Actual))) {
                ADD_FAILURE() << c.Name << " of " << Hex(c.Argument) << ": " << Hex(c.Expected)
                              << " exactly, the software real " << Hex(Hardware(c.Actual));
                ++failures;
            }
    }
}

// atan2 where the x87's fpatan has rules of its own: infinities and zeros
// (multiples of π/4, rounded once).
TEST(SoftExtended, Atan2AtInfinitiesAndZeros) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const Exact quarterPi = mp::atan(Exact(1));
    const struct {
        long double Y, X;
        int QuarterTurns;
    } cases[] = {{inf, inf, 1},   {-inf, inf, -1}, {inf, -inf, 3}, {1, inf, 0},
                 {-1, -inf, -4},  {inf, 2, 2},     {-inf, -2, -2}, {1, 0, 2},
                 {-1, -0.0L, -2}, {0, -1, 4},      {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_TRUE(SameBits(RoundedOnce(quarterPi * c.QuarterTurns),
                             Hardware(soft::Atan2(Soft(c.Y), Soft(c.X)))))
            << "atan2(" << static_cast<double>(c.Y) << ", " << static_cast<double>(c.X) << ")";
}

TEST(SoftExtended, TranscendentalsRoundedOnceFromTheExactValue) {
    ExpectRoundedOnce<soft::NativeWide>(11, 4000);
}

TEST(SoftExtended, TranscendentalsWithPortableWideArithmetic) {
    ExpectRoundedOnce<soft::PortableWide>(12, 1500);
}

// Mixed expressions compute in the extended real, as with long double: a
// double operand is widened, never the extended one narrowed.
TEST(SoftExtended, MixedExpressionsStayExtended) {
    const long double third = 1.0L / 3;
    const SoftExtended softThird = SoftExtended(1) / 3;
    EXPECT_TRUE(SameBits(third * 0.1, Hardware(softThird * 0.1)));
    EXPECT_TRUE(SameBits(2 - third, Hardware(2 - softThird)));
    double d = 0.1;
    d += third;
    double e = 0.1;
    e += softThird;
    EXPECT_EQ(d, e);
    EXPECT_EQ(third < 0.3333333333333333, softThird < 0.3333333333333333);
    const double narrowed = softThird;
    EXPECT_EQ(static_cast<double>(third), narrowed);
}

} // namespace

#endif
