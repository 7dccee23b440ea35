// SPDX-License-Identifier: BSD-3-Clause
// The extended-precision series that stand in for the C library where long
// double is IEEE binary128 (WebAssembly), run here on GCC's __float128 (the
// same format) against libquadmath: each function on a table of arguments
// across its range and on random ones, within 2^-104 relative (a few hundred
// units of the last of 113 bits; the statistics need far less).

#include <gtest/gtest.h>
#include <quadmath.h>

#include <random>
#include <string>
#include <vector>

#include "distrib/extended_math_series.h"

namespace {

using Quad = __float128;

struct QuadOps {
    static Quad Frexp(Quad x, int* e) { return frexpq(x, e); }
    static Quad Ldexp(Quad x, int e) { return ldexpq(x, e); }
};

std::string Text(Quad x) {
    char buffer[64];
    quadmath_snprintf(buffer, sizeof buffer, "%.36Qg", x);
    return buffer;
}

const Quad kTolerance = ldexpq(1, -104);

void ExpectClose(Quad actual, Quad expected, const std::string& what) {
    const Quad scale = fabsq(expected) > 0 ? fabsq(expected) : 1;
    EXPECT_LE(fabsq(actual - expected) / scale, kTolerance)
        << what << ": " << Text(actual) << " against " << Text(expected);
}

TEST(ExtendedMath, ExpAndLogAcrossTheirRange) {
    namespace ex = distrib::extended;
    const std::vector<Quad> args = {-11000, -800, -50, -1, -1e-3Q, -1e-30Q, 0,   1e-30Q, 0.25Q,
                                    0.5Q,   1,    2,   10, 100,    709.5Q,  800, 11000};
    for (const Quad x : args)
        ExpectClose(ex::Exp<Quad, QuadOps>(x), expq(x), "exp " + Text(x));
    for (const Quad x : {1e-4000Q, 1e-300Q, 1e-5Q, 0.5Q, 0.70710678Q, 0.99999Q, 1.0Q, 1.00001Q,
                         1.41421356Q, 2.0Q, 3.5Q, 1e10Q, 1e300Q, 1e4000Q})
        ExpectClose(ex::Log<Quad, QuadOps>(x), logq(x), "log " + Text(x));
    for (const Quad x :
         {-0.999Q, -0.5Q, -0.25Q, -1e-3Q, -1e-20Q, 1e-30Q, 1e-10Q, 0.2499Q, 0.25Q, 1.0Q, 1e6Q})
        ExpectClose(ex::Log1p<Quad, QuadOps>(x), log1pq(x), "log1p " + Text(x));
    EXPECT_TRUE(isinfq(ex::Exp<Quad, QuadOps>(12000)));
    EXPECT_TRUE((ex::Exp<Quad, QuadOps>(0) == 1));
    EXPECT_TRUE((ex::Log<Quad, QuadOps>(1) == 0));
}

TEST(ExtendedMath, TrigonometryAndArcTangent) {
    namespace ex = distrib::extended;
    for (const Quad x :
         {-100.0Q, -3.0Q, -1.5707963267948966Q, -0.7853981633974483Q, -1e-20Q, 0.0Q, 1e-10Q, 0.5Q,
          0.78539816339744830961Q, 1.0Q, 1.5707963267948966Q, 2.0Q, 3.14159Q, 10.0Q, 1000.0Q}) {
        ExpectClose(ex::Sin(x), sinq(x), "sin " + Text(x));
        ExpectClose(ex::Cos(x), cosq(x), "cos " + Text(x));
    }
    for (const Quad y :
         {-1e10Q, -3.0Q, -1.0Q, -0.3Q, -1e-12Q, 0.0Q, 1e-12Q, 0.2679Q, 0.3Q, 1.0Q, 5.0Q, 1e10Q})
        for (const Quad x : {-2.0Q, -1.0Q, 1e-8Q, 0.5Q, 1.0Q, 7.0Q})
            ExpectClose(ex::Atan2(y, x), atan2q(y, x), "atan2 " + Text(y) + ", " + Text(x));
}

TEST(ExtendedMath, RandomArguments) {
    namespace ex = distrib::extended;
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 2000; ++i) {
        const Quad e = Quad(unit(random) * 1400 - 700) + Quad(unit(random)) * 1e-20Q;
        ExpectClose(ex::Exp<Quad, QuadOps>(e), expq(e), "exp " + Text(e));
        const Quad positive = expq(Quad(unit(random) * 200 - 100));
        ExpectClose(ex::Log<Quad, QuadOps>(positive), logq(positive), "log " + Text(positive));
        const Quad small = Quad(unit(random) * 2 - 0.9);
        ExpectClose(ex::Log1p<Quad, QuadOps>(small), log1pq(small), "log1p " + Text(small));
        const Quad angle = Quad(unit(random) * 4 - 2);
        ExpectClose(ex::Sin(angle), sinq(angle), "sin " + Text(angle));
        ExpectClose(ex::Cos(angle), cosq(angle), "cos " + Text(angle));
        const Quad ratio = Quad(unit(random) * 20 - 10);
        ExpectClose(ex::Atan2(ratio, Quad(1)), atan2q(ratio, Quad(1)), "atan " + Text(ratio));
    }
}

} // namespace
