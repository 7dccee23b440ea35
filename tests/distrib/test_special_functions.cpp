// SPDX-License-Identifier: BSD-3-Clause
// Special functions and the uniform generator: the edge cases that pin their
// behaviour, and values checked against Boost.Math.

#include <cmath>
#include <string>

#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <gtest/gtest.h>

#include "distrib/extended_math.h"
#include "distrib/special_functions.h"
#include "support_reference.h"

namespace distrib {
namespace {

using testing_reference::FromReference;
using testing_reference::Reference;
using testing_reference::ToReference;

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
    EXPECT_TRUE(NearlyEqual(1.0_ext, 1.0_ext + 4e-12_ext));
    EXPECT_FALSE(NearlyEqual(1.0_ext, 1.0_ext + 6e-12_ext));
    EXPECT_TRUE(NearlyEqual(-1.0_ext + 4e-12_ext, -1.0_ext));

    struct Row {
        distrib::Extended x;
        bool whole;
    };
    const Row rows[] = {
        {3.0_ext + 1e-12_ext, true},
        {-5.0_ext, true},
        {0.0_ext, true},
        {2147483646.0_ext, true},
        {2147483647.0_ext, false},
        {-2147483647.0_ext, false},
        {2.5_ext, false},
        {3.0_ext + 1e-10_ext, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsWholeNumber(row.x), row.whole) << static_cast<double>(row.x);
    }
}

TEST(SpecialFunctions, FormatNumber) {
    struct Row {
        distrib::Extended x;
        const char* text;
    };
    const Row rows[] = {
        {0.0_ext, "0"},
        {1.0_ext, "1"},
        {-2147483647.0_ext, "-2147483647"},
        {2147483647.0_ext, "2147483647"},
        {0.5_ext, "0.5"},
        {-0.25_ext, "-0.25"},
        {1.0_ext / 3.0_ext, "0.333333333333"},
        {2.0_ext / 3.0_ext, "0.666666666667"},
        {-1e-13_ext, "0"},
        {-0.0_ext, "0"},
        {123.4000000000004_ext, "123.4"},
        {0.9999999999996_ext, "1"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FormatNumber(row.x), row.text) << static_cast<double>(row.x);
    }
    // An argument error's numbers: a point in what(), the user's separator in
    // Message(separator); the sentence's own full stop stays.
    const ArgumentError half = ArgumentErrorWithNumber("Too small: ", -0.5_ext, ".");
    EXPECT_STREQ(half.what(), "Too small: -0.5.");
    EXPECT_EQ(half.Message(','), "Too small: -0,5.");
    EXPECT_EQ(ArgumentErrorWithNumber("At most ", 7.0_ext, ".").Message(','), "At most 7.");
}

TEST(SpecialFunctions, CheckArgumentBoundRaisesByIdentifier) {
    struct Row {
        std::int32_t id;
        distrib::Extended value;
        distrib::Extended bound;
        bool raises;
    };
    const Row rows[] = {
        {1301, 0.0_ext, 0.0_ext, true},   {1301, 1e-300_ext, 0.0_ext, false},
        {1305, -1.0_ext, 0.0_ext, true},  {1309, 0.0_ext, 0.0_ext, true},
        {1302, 0.0_ext, 0.0_ext, false},  {1302, -1e-20_ext, 0.0_ext, true},
        {1306, -1.0_ext, 0.0_ext, true},  {1310, -1.0_ext, 0.0_ext, true},
        {1303, 5.0_ext, 5.0_ext, true},   {1303, 4.0_ext, 5.0_ext, false},
        {1307, 5.0_ext, 5.0_ext, true},   {1311, 6.0_ext, 5.0_ext, true},
        {1315, 1.0_ext, 1.0_ext, false},  {1315, 1.5_ext, 1.0_ext, true},
        {1304, -9.0_ext, 9.0_ext, false}, {1361, 1e30_ext, 0.0_ext, false},
        {1, -1.0_ext, 1.0_ext, false},
    };
    for (const Row& row : rows) {
        if (row.raises) {
            EXPECT_THROW(CheckArgumentBound(row.id, row.value, row.bound), ArgumentError) << row.id;
        } else {
            EXPECT_TRUE(CheckArgumentBound(row.id, row.value, row.bound)) << row.id;
        }
    }
}

TEST(SpecialFunctions, ArgumentMessagesAppendTheBound) {
    struct Row {
        std::int32_t id;
        distrib::Extended value;
        distrib::Extended bound;
        const char* tail;
    };
    const Row rows[] = {
        {1301, 0.0_ext, 0.0_ext, "0"},
        {1315, 2.0_ext, 1.0_ext, "1"},
        {1303, 2147483647.0_ext, 2147483647.0_ext, "2147483647"},
        {1301, -2147483647.0_ext, -2147483647.0_ext, "-2147483647"},
    };
    for (const Row& row : rows) {
        try {
            CheckArgumentBound(row.id, row.value, row.bound);
            ADD_FAILURE() << "no error for " << row.id;
        } catch (const ArgumentError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message, ArgumentErrorText(row.id) + row.tail);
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
        EXPECT_FALSE(ArgumentErrorText(id).empty()) << id;
        EXPECT_FALSE(EndsWith(ArgumentErrorText(id), " ")) << id;
    }
    try {
        RequireArgument(true, 1363);
        ADD_FAILURE();
    } catch (const ArgumentError& error) {
        EXPECT_EQ(std::string(error.what()), ArgumentErrorText(1363));
    }
    EXPECT_TRUE(RequireArgument(false, 1363));
}

TEST(SpecialFunctions, Powers) {
    struct Row {
        distrib::Extended base;
        distrib::Extended exponent;
        distrib::Extended expected;
    };
    const Row rows[] = {
        {0.0_ext, 0.0_ext, 1.0_ext},           {-2.0_ext, 3.0_ext, -8.0_ext},
        {2.0_ext, -3.0_ext, 0.125_ext},        {-2.0_ext, -2.0_ext, 0.25_ext},
        {8.0_ext, 1.0_ext / 3.0_ext, 2.0_ext}, {2.0_ext, 0.5_ext, xmath::sqrt(2.0_ext)},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(static_cast<double>(RaisePower(row.base, row.exponent) / row.expected), 1.0,
                    1e-15)
            << static_cast<double>(row.base) << "^" << static_cast<double>(row.exponent);
    }
    EXPECT_EQ(RaisePower(0.0_ext, 2.5_ext), 0.0_ext);
    EXPECT_EQ(IntegerPower(2.0_ext, -3), 0.125_ext);
    EXPECT_EQ(IntegerPower(0.0_ext, 0), 1.0_ext);
    EXPECT_EQ(IntegerPower(-1.5_ext, 0), 1.0_ext);
    EXPECT_EQ(IntegerPower(3.0_ext, 13), 1594323.0_ext);
    EXPECT_EQ(IntegerPower(1.0_ext, -2147483647 - 1), 1.0_ext);
    EXPECT_EQ(IntegerPower(2.0_ext, -16382), xmath::ldexp(1.0_ext, -16382));

    // Faults the platform would trap arrive as floating-point errors.
    EXPECT_THROW(RaisePower(-8.0_ext, 1.0_ext / 3.0_ext), FloatingPointError);
    EXPECT_THROW(RaisePower(0.0_ext, -0.5_ext), FloatingPointError);
    EXPECT_THROW(RaisePower(0.0_ext, -2.0_ext), FloatingPointError);
    EXPECT_THROW(RaisePower(1e10_ext, 1e5_ext + 0.5_ext), FloatingPointError);
    EXPECT_THROW(IntegerPower(10.0_ext, 5000), FloatingPointError);
}

TEST(SpecialFunctions, FloorToInt) {
    struct Row {
        distrib::Extended x;
        std::int32_t floor;
    };
    const Row rows[] = {
        {-2.5_ext, -3},
        {2.5_ext, 2},
        {-3.0_ext, -3},
        {0.0_ext, 0},
        {-1e-30_ext, -1},
        {2147483647.0_ext, 2147483647},
        {-2147483648.0_ext, -2147483647 - 1},
        {2147483647.9_ext, 2147483647},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FloorToInt(row.x), row.floor) << static_cast<double>(row.x);
    }
    EXPECT_THROW(FloorToInt(2147483648.0_ext), ArgumentError);
    EXPECT_THROW(FloorToInt(-2147483648.5_ext), ArgumentError);
}

TEST(SpecialFunctions, LogGamma) {
    EXPECT_NEAR(static_cast<double>(LogGamma(1.0_ext)), 0.0, 1e-10);
    EXPECT_NEAR(static_cast<double>(LogGamma(2.0_ext)), 0.0, 1e-10);
    EXPECT_NEAR(static_cast<double>(LogGamma(0.5_ext)), 0.5723649429247001, 1e-10);
    // The six-term series is good to about 2e-10 absolute; checked against
    // Boost over a range of arguments (relative above, where ln Gamma is large).
    distrib::Extended worst = 0.0_ext;
    for (distrib::Extended x = 0.01_ext; x < 5000.0_ext; x *= 1.37_ext) {
        const distrib::Extended reference = FromReference(boost::math::lgamma(ToReference(x)));
        const distrib::Extended error =
            xmath::fabs(LogGamma(x) - reference) / std::max(1.0_ext, xmath::fabs(reference));
        worst = std::max(worst, error);
    }
    EXPECT_LT(static_cast<double>(worst), 3e-10);
    EXPECT_THROW(LogGamma(-5.0_ext), FloatingPointError);
    EXPECT_THROW(LogGamma(0.0_ext), FloatingPointError);
}

TEST(SpecialFunctions, IncompleteGammaRatioEdges) {
    for (distrib::Extended a : {1e-8_ext, 0.5_ext, 1.0_ext, 30.0_ext, 2e9_ext}) {
        EXPECT_EQ(IncompleteGammaRatio(0.0_ext, a), 0.0_ext);
        EXPECT_EQ(IncompleteGammaRatio(4e-12_ext, a), 0.0_ext);
    }
    EXPECT_NEAR(static_cast<double>(IncompleteGammaRatio(2.0_ext, 1.0_ext)), 1.0 - xmath::exp(-2.0),
                1e-12);
    EXPECT_NEAR(static_cast<double>(IncompleteGammaRatio(0.5_ext, 1.0_ext)), 1.0 - xmath::exp(-0.5),
                1e-11);

    struct Row {
        distrib::Extended x;
        distrib::Extended a;
        const char* message;
    };
    const Row rows[] = {
        {-1.0_ext, 2.0_ext, "0"},
        {1.0_ext, 0.0_ext, "0"},
        {1.0_ext, -3.0_ext, "0"},
    };
    for (const Row& row : rows) {
        try {
            IncompleteGammaRatio(row.x, row.a);
            ADD_FAILURE();
        } catch (const ArgumentError& error) {
            const std::int32_t id = row.x < 0.0_ext ? 1302 : 1301;
            EXPECT_EQ(std::string(error.what()), ArgumentErrorText(id) + row.message);
        }
    }
    for (auto args : {std::pair{3e9_ext, 1.0_ext}, std::pair{1.0_ext, 3e9_ext}}) {
        try {
            IncompleteGammaRatio(args.first, args.second);
            ADD_FAILURE();
        } catch (const ArgumentError& error) {
            EXPECT_EQ(std::string(error.what()), ArgumentErrorText(1361));
        }
    }
    EXPECT_NO_THROW(IncompleteGammaRatio(2147483647.0_ext, 1.0_ext));
}

TEST(SpecialFunctions, IncompleteGammaRatioAgreesWithBoost) {
    // Below x = a + 1 the series, above it the continued fraction; both carry
    // the error of the six-term LogGamma (about 1e-10 for these shapes) in
    // their prefactor, so P agrees to a few 1e-10 relative. (Q = 1 - P near
    // 1 keeps only that absolute accuracy.)
    distrib::Extended worst = 0.0_ext;
    for (distrib::Extended a : {0.01_ext, 0.3_ext, 0.5_ext, 1.0_ext, 2.5_ext, 10.0_ext, 50.0_ext}) {
        for (distrib::Extended x = 1e-6_ext; x < 200.0_ext; x *= 1.6_ext) {
            const distrib::Extended p =
                FromReference(boost::math::gamma_p(ToReference(a), ToReference(x)));
            worst = std::max(worst, xmath::fabs(IncompleteGammaRatio(x, a) - p) / p);
        }
    }
    EXPECT_LT(static_cast<double>(worst), 3e-10);
}

TEST(SpecialFunctions, ContinuedFractionsAreCapped) {
    // A NaN point never meets the convergence test: the cap ends the loop.
    EXPECT_THROW(GammaContinuedFraction(NAN, 2.0_ext), FloatingPointError);
    EXPECT_THROW(BetaContinuedFraction(0.5_ext, NAN, 2.0_ext), FloatingPointError);
}

TEST(SpecialFunctions, IncompleteBetaRatio) {
    EXPECT_EQ(IncompleteBetaRatio(0.0_ext, -1.0_ext, NAN), 0.0_ext);
    EXPECT_EQ(IncompleteBetaRatio(-0.5_ext, 2.0_ext, 2.0_ext), 0.0_ext);
    EXPECT_EQ(IncompleteBetaRatio(1.0_ext, -1.0_ext, NAN), 1.0_ext);
    EXPECT_NEAR(static_cast<double>(IncompleteBetaRatio(0.5_ext, 2.0_ext, 2.0_ext)), 0.5, 1e-10);
    // Failures inside (LogGamma of 0, a continued fraction that cannot
    // converge, NaN) give 1.
    EXPECT_EQ(IncompleteBetaRatio(0.5_ext, 0.0_ext, 2.0_ext), 1.0_ext);
    EXPECT_EQ(IncompleteBetaRatio(0.5_ext, NAN, 2.0_ext), 1.0_ext);
    EXPECT_EQ(IncompleteBetaRatio(0.3_ext, -2.5_ext, 1.0_ext), 1.0_ext);

    distrib::Extended worst = 0.0_ext;
    for (distrib::Extended a : {0.5_ext, 1.0_ext, 3.0_ext, 12.5_ext, 100.0_ext}) {
        for (distrib::Extended b : {0.5_ext, 2.0_ext, 7.0_ext, 40.0_ext}) {
            for (distrib::Extended x = 0.01_ext; x < 1.0_ext; x += 0.07_ext) {
                const distrib::Extended p = FromReference(
                    boost::math::ibeta(ToReference(a), ToReference(b), ToReference(x)));
                worst = std::max(worst, xmath::fabs(IncompleteBetaRatio(x, a, b) - p) / p);
            }
        }
    }
    EXPECT_LT(static_cast<double>(worst), 3e-10);
}

TEST(SpecialFunctions, UniformRandom) {
    SeedUniformRandom(1, 1);
    const distrib::Extended first = UniformRandom();
    EXPECT_EQ(first, (40014.0_ext - 40692.0_ext + 2147483562.0_ext) * 4.656613e-10_ext);
    EXPECT_NEAR(static_cast<double>(first), 0.9999996715, 1e-10);
    EXPECT_EQ(Seed1(), 40014);
    EXPECT_EQ(Seed2(), 40692);

    // Seeds at the edges of the 32-bit range stay in range and values stay
    // strictly inside (0, 1), away from the ends by more than the tolerance.
    SeedUniformRandom(2147483647, 2147483647);
    distrib::Extended sum = 0.0_ext;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const distrib::Extended u = UniformRandom();
        ASSERT_GT(u, Tolerance);
        ASSERT_LT(u, 1.0_ext - Tolerance);
        ASSERT_GE(Seed1(), 0);
        ASSERT_LT(Seed1(), 2147483563);
        ASSERT_GE(Seed2(), 0);
        ASSERT_LT(Seed2(), 2147483399);
        sum += u;
    }
    EXPECT_NEAR(static_cast<double>(sum / n), 0.5, 4.0 * xmath::sqrt(1.0 / 12.0 / n));

    SeedUniformRandom();
    EXPECT_GE(Seed1(), 1);
    EXPECT_GE(Seed2(), 1);
}

} // namespace
} // namespace distrib
