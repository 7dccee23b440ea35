// SPDX-License-Identifier: BSD-3-Clause
// Special functions and the uniform generator: the edge cases that pin their
// behaviour, and values checked against Boost.Math.

#include <cmath>
#include <string>

#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <gtest/gtest.h>

#include "distrib/special_functions.h"

namespace distrib {
namespace {

// Holds the numeric helpers to exact edge values, to the argument errors they raise, and to sweeps
// against Boost.Math. The table-driven tests feed rows of input and expected result through one
// function and stream the input or identifier, so that a failure names its row. Argument messages
// are compared with ArgumentErrorText plus the bound, which keeps the wording itself out of the
// tests. The generator's seeds outlive a call, so its test sets them before drawing and reads them
// back afterwards.
bool EndsWith(const std::string& text, const std::string& tail) {
    // The length test must come first: the sizes are unsigned, so with a longer tail the
    // subtraction would wrap round to a huge position and compare would throw.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(SpecialFunctions, NearlyEqualAndIsWholeNumber) {
    // The tolerance lies between 4e-12 and 6e-12. The third case has the larger value first, so
    // the difference must be taken without its sign.
    EXPECT_TRUE(NearlyEqual(1.0L, 1.0L + 4e-12L));
    EXPECT_FALSE(NearlyEqual(1.0L, 1.0L + 6e-12L));
    EXPECT_TRUE(NearlyEqual(-1.0L + 4e-12L, -1.0L));

    struct Row {
        long double x;
        bool whole;
    };
    // A value 1e-12 away from an integer still counts as whole, one 1e-10 away does not. The size
    // matters too: 2147483646 passes, but 2147483647 is refused with either sign although it has
    // no fraction.
    const Row rows[] = {
        {3.0L + 1e-12L, true},  {-5.0L, true},           {0.0L, true},  {2147483646.0L, true},
        {2147483647.0L, false}, {-2147483647.0L, false}, {2.5L, false}, {3.0L + 1e-10L, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsWholeNumber(row.x), row.whole) << static_cast<double>(row.x);
    }
}

TEST(SpecialFunctions, FormatNumber) {
    struct Row {
        long double x;
        const char* text;
    };
    // The text has at most twelve decimals, rounded, with trailing zeros dropped: 2/3 ends in 7,
    // and 0.9999999999996 rounds up to a plain 1. A negative value that rounds to zero must lose
    // its sign as well, hence "0" for -1e-13 and -0.
    const Row rows[] = {
        {0.0L, "0"},
        {1.0L, "1"},
        {-2147483647.0L, "-2147483647"},
        {2147483647.0L, "2147483647"},
        {0.5L, "0.5"},
        {-0.25L, "-0.25"},
        {1.0L / 3.0L, "0.333333333333"},
        {2.0L / 3.0L, "0.666666666667"},
        {-1e-13L, "0"},
        {-0.0L, "0"},
        {123.4000000000004L, "123.4"},
        {0.9999999999996L, "1"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FormatNumber(row.x), row.text) << static_cast<double>(row.x);
    }
    // An argument error's numbers: a point in what(), the user's separator in
    // Message(separator); the sentence's own full stop stays.
    const ArgumentError half = ArgumentErrorWithNumber("Too small: ", -0.5L, ".");
    EXPECT_STREQ(half.what(), "Too small: -0.5.");
    EXPECT_EQ(half.Message(','), "Too small: -0,5.");
    // Seven has no decimal point, so the only point in the message is the closing full stop, which
    // must survive the change of separator.
    EXPECT_EQ(ArgumentErrorWithNumber("At most ", 7.0L, ".").Message(','), "At most 7.");
}

TEST(SpecialFunctions, CheckArgumentBoundRaisesByIdentifier) {
    struct Row {
        std::int32_t id;
        long double value;
        long double bound;
        bool raises;
    };
    // The identifier selects the comparison. 1301 raises at or below the bound, 1302 only below
    // it, 1303 at or above it, 1315 only above it. No tolerance is applied: 1e-300 passes as
    // greater than 0, and -1e-20 fails as less than 0. The rows for 1304, 1361 and the unlisted
    // identifier 1 return without raising.
    const Row rows[] = {
        {1301, 0.0L, 0.0L, true},   {1301, 1e-300L, 0.0L, false}, {1305, -1.0L, 0.0L, true},
        {1309, 0.0L, 0.0L, true},   {1302, 0.0L, 0.0L, false},    {1302, -1e-20L, 0.0L, true},
        {1306, -1.0L, 0.0L, true},  {1310, -1.0L, 0.0L, true},    {1303, 5.0L, 5.0L, true},
        {1303, 4.0L, 5.0L, false},  {1307, 5.0L, 5.0L, true},     {1311, 6.0L, 5.0L, true},
        {1315, 1.0L, 1.0L, false},  {1315, 1.5L, 1.0L, true},     {1304, -9.0L, 9.0L, false},
        {1361, 1e30L, 0.0L, false}, {1, -1.0L, 1.0L, false},
    };
    for (const Row& row : rows) {
        if (row.raises) {
            EXPECT_THROW(CheckArgumentBound(row.id, row.value, row.bound), ArgumentError) << row.id;
        } else {
            // A check that passes returns true rather than nothing, so the result is tested as
            // well as the absence of an exception.
            EXPECT_TRUE(CheckArgumentBound(row.id, row.value, row.bound)) << row.id;
        }
    }
}

TEST(SpecialFunctions, ArgumentMessagesAppendTheBound) {
    struct Row {
        std::int32_t id;
        long double value;
        long double bound;
        const char* tail;
    };
    // Bounds at the edge of the 32-bit range must appear with all their digits, not in exponent
    // form.
    const Row rows[] = {
        {1301, 0.0L, 0.0L, "0"},
        {1315, 2.0L, 1.0L, "1"},
        {1303, 2147483647.0L, 2147483647.0L, "2147483647"},
        {1301, -2147483647.0L, -2147483647.0L, "-2147483647"},
    };
    for (const Row& row : rows) {
        try {
            CheckArgumentBound(row.id, row.value, row.bound);
            ADD_FAILURE() << "no error for " << row.id;
        } catch (const ArgumentError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message, ArgumentErrorText(row.id) + row.tail);
            // The equality above would also hold if the identifier's text lacked its final space;
            // this line makes sure the number does not run into the last word.
            EXPECT_TRUE(EndsWith(message, std::string(" ") + row.tail)) << message;
        }
    }
    // Every identifier of the table has its own text; those that take a bound
    // end in a space so that the number reads on.
    for (std::int32_t id :
         {1301, 1302, 1303, 1305, 1306, 1307, 1309, 1310, 1311, 1313, 1314, 1315}) {
        EXPECT_TRUE(EndsWith(ArgumentErrorText(id), " ")) << id;
    }
    for (std::int32_t id : {1304, 1308, 1312, 1361, 1362, 1363}) {
        // An empty text would pass the next check, since it does not end in a space, so emptiness
        // is ruled out separately.
        EXPECT_FALSE(ArgumentErrorText(id).empty()) << id;
        EXPECT_FALSE(EndsWith(ArgumentErrorText(id), " ")) << id;
    }
    try {
        // The condition names the fault, not the requirement: true raises the error, and false
        // returns true, as the last line of the test shows.
        RequireArgument(true, 1363);
        ADD_FAILURE();
    } catch (const ArgumentError& error) {
        EXPECT_EQ(std::string(error.what()), ArgumentErrorText(1363));
    }
    EXPECT_TRUE(RequireArgument(false, 1363));
}

TEST(SpecialFunctions, Powers) {
    struct Row {
        long double base;
        long double exponent;
        long double expected;
    };
    // Whole exponents accept a negative base, as in (-2)^3 = -8, while 1/3 and 0.5 need a positive
    // one. Expected values must not be zero, because the loop divides by them to get a relative
    // error.
    const Row rows[] = {
        {0.0L, 0.0L, 1.0L},    {-2.0L, 3.0L, -8.0L},      {2.0L, -3.0L, 0.125L},
        {-2.0L, -2.0L, 0.25L}, {8.0L, 1.0L / 3.0L, 2.0L}, {2.0L, 0.5L, std::sqrt(2.0L)},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(static_cast<double>(RaisePower(row.base, row.exponent) / row.expected), 1.0,
                    1e-15)
            << static_cast<double>(row.base) << "^" << static_cast<double>(row.exponent);
    }
    // Kept out of the table because its expected value of 0 would be the divisor there.
    EXPECT_EQ(RaisePower(0.0L, 2.5L), 0.0L);
    EXPECT_EQ(IntegerPower(2.0L, -3), 0.125L);
    EXPECT_EQ(IntegerPower(0.0L, 0), 1.0L);
    EXPECT_EQ(IntegerPower(-1.5L, 0), 1.0L);
    EXPECT_EQ(IntegerPower(3.0L, 13), 1594323.0L);
    // The most negative 32-bit exponent has no positive counterpart in 32 bits, so simply negating
    // it would overflow. It is written as a subtraction because 2147483648 does not fit an int
    // literal.
    EXPECT_EQ(IntegerPower(1.0L, -2147483647 - 1), 1.0L);
    // With an 80-bit long double this is the smallest normal number, so the result must arrive
    // without passing through an overflow or losing bits.
    EXPECT_EQ(IntegerPower(2.0L, -16382), std::ldexp(1.0L, -16382));

    // Faults the platform would trap arrive as floating-point errors.
    EXPECT_THROW(RaisePower(-8.0L, 1.0L / 3.0L), FloatingPointError);
    // Zero to a negative power is a division by zero; the fractional and the whole exponent are
    // both tried.
    EXPECT_THROW(RaisePower(0.0L, -0.5L), FloatingPointError);
    EXPECT_THROW(RaisePower(0.0L, -2.0L), FloatingPointError);
    // The true value is near 10^1000005, far beyond the long double range of about 10^4932;
    // 10^5000 in the next line exceeds it too.
    EXPECT_THROW(RaisePower(1e10L, 1e5L + 0.5L), FloatingPointError);
    EXPECT_THROW(IntegerPower(10.0L, 5000), FloatingPointError);
}

TEST(SpecialFunctions, FloorToInt) {
    struct Row {
        long double x;
        std::int32_t floor;
    };
    // No tolerance is used here, unlike in IsWholeNumber: -1e-30 goes down to -1. The range
    // applies to the floor and not to the argument, so 2147483647.9 is still accepted.
    const Row rows[] = {
        {-2.5L, -3},
        {2.5L, 2},
        {-3.0L, -3},
        {0.0L, 0},
        {-1e-30L, -1},
        {2147483647.0L, 2147483647},
        {-2147483648.0L, -2147483647 - 1},
        {2147483647.9L, 2147483647},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FloorToInt(row.x), row.floor) << static_cast<double>(row.x);
    }
    EXPECT_THROW(FloorToInt(2147483648.0L), ArgumentError);
    // The floor would be -2147483649, one below the smallest 32-bit integer.
    EXPECT_THROW(FloorToInt(-2147483648.5L), ArgumentError);
}

TEST(SpecialFunctions, LogGamma) {
    // Gamma is 1 at both 1 and 2, so the logarithm is 0 there and only an absolute tolerance makes
    // sense.
    EXPECT_NEAR(static_cast<double>(LogGamma(1.0L)), 0.0, 1e-10);
    EXPECT_NEAR(static_cast<double>(LogGamma(2.0L)), 0.0, 1e-10);
    EXPECT_NEAR(static_cast<double>(LogGamma(0.5L)), 0.5723649429247001, 1e-10);
    // The six-term series is good to about 2e-10 absolute; checked against
    // Boost over a range of arguments (relative above, where ln Gamma is large).
    long double worst = 0.0L;
    // Multiplying the step spreads the points evenly over the magnitudes from 0.01 to 5000, about
    // forty of them.
    for (long double x = 0.01L; x < 5000.0L; x *= 1.37L) {
        const long double reference = boost::math::lgamma(x);
        const long double error =
            std::fabs(LogGamma(x) - reference) / std::max(1.0L, std::fabs(reference));
        worst = std::max(worst, error);
    }
    EXPECT_LT(static_cast<double>(worst), 3e-10);
    // Gamma has poles at zero and the negative integers, so there is no finite logarithm to
    // return.
    EXPECT_THROW(LogGamma(-5.0L), FloatingPointError);
    EXPECT_THROW(LogGamma(0.0L), FloatingPointError);
}

TEST(SpecialFunctions, IncompleteGammaRatioEdges) {
    for (long double a : {1e-8L, 0.5L, 1.0L, 30.0L, 2e9L}) {
        EXPECT_EQ(IncompleteGammaRatio(0.0L, a), 0.0L);
        // A point within the tolerance of zero is treated as zero for each of these shapes, even
        // 1e-8, where the true ratio at 4e-12 is close to 1.
        EXPECT_EQ(IncompleteGammaRatio(4e-12L, a), 0.0L);
    }
    // For shape 1 the ratio is 1 - e^-x. The point 2 lies exactly at x = a + 1, where the method
    // changes, and 0.5 lies in the range of the series.
    EXPECT_NEAR(static_cast<double>(IncompleteGammaRatio(2.0L, 1.0L)), 1.0 - std::exp(-2.0), 1e-12);
    EXPECT_NEAR(static_cast<double>(IncompleteGammaRatio(0.5L, 1.0L)), 1.0 - std::exp(-0.5), 1e-11);

    struct Row {
        long double x;
        long double a;
        const char* message;
    };
    const Row rows[] = {
        {-1.0L, 2.0L, "0"},
        {1.0L, 0.0L, "0"},
        {1.0L, -3.0L, "0"},
    };
    for (const Row& row : rows) {
        try {
            IncompleteGammaRatio(row.x, row.a);
            ADD_FAILURE();
        } catch (const ArgumentError& error) {
            // The sign of x decides which error is expected: a negative x gives 1302, and
            // otherwise the shape is at fault with 1301. Both carry the bound 0.
            const std::int32_t id = row.x < 0.0L ? 1302 : 1301;
            EXPECT_EQ(std::string(error.what()), ArgumentErrorText(id) + row.message);
        }
    }
    // Either argument beyond the 32-bit range raises 1361, whose text takes no bound; 2147483647
    // itself is still accepted below.
    for (auto args : {std::pair{3e9L, 1.0L}, std::pair{1.0L, 3e9L}}) {
        try {
            IncompleteGammaRatio(args.first, args.second);
            ADD_FAILURE();
        } catch (const ArgumentError& error) {
            EXPECT_EQ(std::string(error.what()), ArgumentErrorText(1361));
        }
    }
    EXPECT_NO_THROW(IncompleteGammaRatio(2147483647.0L, 1.0L));
}

TEST(SpecialFunctions, IncompleteGammaRatioAgreesWithBoost) {
    // Below x = a + 1 the series, above it the continued fraction; both carry
    // the error of the six-term LogGamma (about 1e-10 for these shapes) in
    // their prefactor, so P agrees to a few 1e-10 relative. (Q = 1 - P near
    // 1 keeps only that absolute accuracy.)
    long double worst = 0.0L;
    for (long double a : {0.01L, 0.3L, 0.5L, 1.0L, 2.5L, 10.0L, 50.0L}) {
        for (long double x = 1e-6L; x < 200.0L; x *= 1.6L) {
            const long double p = boost::math::gamma_p(a, x);
            // Dividing by p needs a nonzero reference. For a = 50 and x = 1e-6 it is near 1e-365,
            // which a double would flush to zero but an 80-bit long double still holds.
            worst = std::max(worst, std::fabs(IncompleteGammaRatio(x, a) - p) / p);
        }
    }
    EXPECT_LT(static_cast<double>(worst), 3e-10);
}

TEST(SpecialFunctions, ContinuedFractionsAreCapped) {
    // A NaN point never meets the convergence test: the cap ends the loop.
    EXPECT_THROW(GammaContinuedFraction(NAN, 2.0L), FloatingPointError);
    EXPECT_THROW(BetaContinuedFraction(0.5L, NAN, 2.0L), FloatingPointError);
}

TEST(SpecialFunctions, IncompleteBetaRatio) {
    // The ends are settled by x alone: at or below 0 the result is 0 and at 1 it is 1, before the
    // invalid parameters can matter.
    EXPECT_EQ(IncompleteBetaRatio(0.0L, -1.0L, NAN), 0.0L);
    EXPECT_EQ(IncompleteBetaRatio(-0.5L, 2.0L, 2.0L), 0.0L);
    EXPECT_EQ(IncompleteBetaRatio(1.0L, -1.0L, NAN), 1.0L);
    EXPECT_NEAR(static_cast<double>(IncompleteBetaRatio(0.5L, 2.0L, 2.0L)), 0.5, 1e-10);
    // Failures inside (LogGamma of 0, a continued fraction that cannot
    // converge, NaN) give 1.
    EXPECT_EQ(IncompleteBetaRatio(0.5L, 0.0L, 2.0L), 1.0L);
    // The same kind of NaN parameter makes BetaContinuedFraction throw when called directly; here
    // the failure must come back as 1.
    EXPECT_EQ(IncompleteBetaRatio(0.5L, NAN, 2.0L), 1.0L);
    EXPECT_EQ(IncompleteBetaRatio(0.3L, -2.5L, 1.0L), 1.0L);

    long double worst = 0.0L;
    for (long double a : {0.5L, 1.0L, 3.0L, 12.5L, 100.0L}) {
        for (long double b : {0.5L, 2.0L, 7.0L, 40.0L}) {
            for (long double x = 0.01L; x < 1.0L; x += 0.07L) {
                const long double p = boost::math::ibeta(a, b, x);
                worst = std::max(worst, std::fabs(IncompleteBetaRatio(x, a, b) - p) / p);
            }
        }
    }
    EXPECT_LT(static_cast<double>(worst), 3e-10);
}

TEST(SpecialFunctions, UniformRandom) {
    SeedUniformRandom(1, 1);
    const long double first = UniformRandom();
    // The seeds 1 and 1 become 40014 and 40692. Their difference, -678, is below 1, so 2147483562
    // is added, and 2147482884 is then scaled to just under 1.
    EXPECT_EQ(first, (40014.0L - 40692.0L + 2147483562.0L) * 4.656613e-10L);
    EXPECT_NEAR(static_cast<double>(first), 0.9999996715, 1e-10);
    EXPECT_EQ(Seed1(), 40014);
    EXPECT_EQ(Seed2(), 40692);

    // Seeds at the edges of the 32-bit range stay in range and values stay
    // strictly inside (0, 1), away from the ends by more than the tolerance.
    SeedUniformRandom(2147483647, 2147483647);
    long double sum = 0.0L;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const long double u = UniformRandom();
        // ASSERT ends the test at the first bad draw instead of reporting up to 100000 of them.
        ASSERT_GT(u, Tolerance);
        ASSERT_LT(u, 1.0L - Tolerance);
        ASSERT_GE(Seed1(), 0);
        ASSERT_LT(Seed1(), 2147483563);
        ASSERT_GE(Seed2(), 0);
        ASSERT_LT(Seed2(), 2147483399);
        sum += u;
    }
    // A uniform value has variance 1/12, so the mean of n draws has standard error sqrt(1/12/n),
    // about 0.0009 here; four of these are allowed.
    EXPECT_NEAR(static_cast<double>(sum / n), 0.5, 4.0 * std::sqrt(1.0 / 12.0 / n));

    // Without arguments the seeds are not known in advance, so only their lower limit can be
    // checked.
    SeedUniformRandom();
    EXPECT_GE(Seed1(), 1);
    EXPECT_GE(Seed2(), 1);
}

} // namespace
} // namespace distrib
