// SPDX-License-Identifier: BSD-3-Clause
// The software x87 real against the hardware one, bit for bit: the four
// operations, the square root, comparisons and conversions on random values
// across the whole range (denormals, the edges of overflow, operands within
// a few units of each other so that subtraction cancels), with both kinds of
// wide arithmetic (the compiler's 128-bit integers and the 64-bit halves);
// decimal constants against the compiler's long double literals; and the
// library's own transcendental functions against the C library's within a
// few units of the last of 64 bits. Runs where long double is the x87 real.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "distrib/extended_math.h"
#include "distrib/soft_extended.h"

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

// The library's own series at 64 bits against the C library's x87 functions:
// the last bits may differ (as between any two makers of x87 processors),
// never more than a few units.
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
    // erfc loses a few bits to 1 − P and to e^(−x²) of a rounded square; a
    // power e^(y·ln x) the bits of y·ln x.
    const double allowed[9] = {3, 3, 4, 4, 4, 5, 4, 60, 50};
    for (int k = 0; k < 9; ++k)
        EXPECT_LE(worst[k], allowed[k]) << names[k];
    EXPECT_EQ(Hardware(soft::Exp(SoftExtended(0))), 1.0L);
    EXPECT_EQ(Hardware(soft::Log(SoftExtended(1))), 0.0L);
    EXPECT_TRUE(std::isinf(Hardware(soft::Exp(SoftExtended(12000)))));
    EXPECT_EQ(Hardware(soft::Erfc(SoftExtended(0))), 1.0L);
    EXPECT_EQ(Hardware(soft::Erfc(SoftExtended(200))), 0.0L);
    EXPECT_EQ(Hardware(soft::Pow(SoftExtended(-2), SoftExtended(3))), -8.0L);
    EXPECT_TRUE(std::isnan(Hardware(soft::Pow(SoftExtended(-2), SoftExtended(0.5)))));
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
