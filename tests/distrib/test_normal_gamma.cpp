// SPDX-License-Identifier: BSD-3-Clause
// Normal and gamma distributions: reference values, agreement with
// Boost.Math over grids of arguments, and the random generators' moments.

#include <cmath>
#include <functional>
#include <string>

#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/normal.hpp>
#include <gtest/gtest.h>

#include "distrib/extended_math.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"
#include "support_reference.h"

namespace distrib {
namespace {

using testing_reference::FromReference;
using testing_reference::Reference;
using testing_reference::ToReference;

const distrib::Extended kE = xmath::exp(1.0_ext);

// Runs the action and turns an ArgumentError into its text, so a test can compare message and
// error number with one EXPECT_EQ. Other exception types are not caught here and fail the calling
// test.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ArgumentError& error) {
        return error.what();
    }
    // Reached when the action returns normally; a missing throw then shows up as a readable
    // mismatch against the expected text.
    return "(no error)";
}

// ---------------------------------------------------------------- normal --

TEST(Normal, ReferenceValues) {
    const NormalDistribution standard(0.0_ext, 1.0_ext);
    EXPECT_EQ(standard.Cdf(0.0_ext), 0.5_ext);
    EXPECT_NEAR(static_cast<double>(standard.Cdf(1.959963984540054_ext)), 0.975, 1e-11);
    EXPECT_NEAR(static_cast<double>(standard.Cdf(-1.959963984540054_ext)), 0.025, 1e-11);
    EXPECT_NEAR(static_cast<double>(standard.Density(0.0_ext)), 0.3989422804014327, 1e-15);
    for (distrib::Extended d = 0.0_ext; d < 9.0_ext; d += 0.37_ext) {
        EXPECT_NEAR(static_cast<double>(standard.Cdf(d) + standard.Cdf(-d)), 1.0, 1e-18);
    }

    const NormalDistribution wide(10.0_ext, 4.0_ext);
    EXPECT_EQ(wide.Cdf(10.0_ext), 0.5_ext);
    EXPECT_NEAR(static_cast<double>(wide.Density(10.0_ext)), 0.1994711402007164, 1e-15);
    EXPECT_EQ(wide.Mean(), 10.0_ext);
    EXPECT_EQ(wide.Variance(), 4.0_ext);

    // Outside the support, and inside it but too far out for the incomplete
    // gamma ratio (more than about 65536 standard deviations).
    EXPECT_EQ(standard.Cdf(-2147483648.0_ext), 0.0_ext);
    EXPECT_EQ(standard.Cdf(2147483648.0_ext), 1.0_ext);
    EXPECT_EQ(standard.Density(2147483648.0_ext), 0.0_ext);
    EXPECT_EQ(standard.Density(-2147483648.0_ext), 0.0_ext);
    EXPECT_EQ(standard.Cdf(60000.0_ext), 1.0_ext);
    EXPECT_EQ(MessageOf([&] { standard.Cdf(70000.0_ext); }), ArgumentErrorText(1361));
    EXPECT_EQ(standard.Density(1e5_ext), 0.0_ext); // underflows silently
}

TEST(Normal, AgreesWithBoost) {
    // The density is exact to rounding. The Cdf carries the error of the
    // six-term LogGamma at 1/2 (about 4e-12 relative in P(1/2, z^2/2)), so it
    // agrees to 2e-12 absolute everywhere and 5e-11 relative down to
    // probabilities of 1e-3; further into the lower tail 0.5 - 0.5 P cancels
    // and only the absolute accuracy remains.
    distrib::Extended worstDensity = 0.0_ext, worstAbsolute = 0.0_ext, worstRelative = 0.0_ext;
    for (distrib::Extended variance : {0.01_ext, 1.0_ext, 4.0_ext, 1e4_ext}) {
        const NormalDistribution ours(-3.25_ext, variance);
        const boost::math::normal_distribution<Reference> reference(
            ToReference(-3.25_ext), ToReference(xmath::sqrt(variance)));
        for (distrib::Extended z = -38.0_ext; z <= 38.0_ext; z += 0.173_ext) {
            const distrib::Extended x = -3.25_ext + z * xmath::sqrt(variance);
            const distrib::Extended cdf =
                FromReference(boost::math::cdf(reference, ToReference(x)));
            const distrib::Extended density =
                FromReference(boost::math::pdf(reference, ToReference(x)));
            worstDensity = std::max(worstDensity, xmath::fabs(ours.Density(x) - density) / density);
            worstAbsolute = std::max(worstAbsolute, xmath::fabs(ours.Cdf(x) - cdf));
            if (cdf > 1e-3_ext) {
                worstRelative = std::max(worstRelative, xmath::fabs(ours.Cdf(x) - cdf) / cdf);
            }
        }
    }
    EXPECT_LT(static_cast<double>(worstDensity), 1e-15);
    EXPECT_LT(static_cast<double>(worstAbsolute), 2e-12);
    EXPECT_LT(static_cast<double>(worstRelative), 5e-11);
}

TEST(Normal, RandomValues) {
    struct Row {
        distrib::Extended mean;
        distrib::Extended variance;
    };
    const Row rows[] = {{0.0_ext, 1.0_ext}, {-7.5_ext, 0.25_ext}, {100.0_ext, 900.0_ext}};
    const int n = 200000;
    SeedUniformRandom(20240601, 777);
    for (const Row& row : rows) {
        NormalDistribution normal(row.mean, row.variance);
        distrib::Extended sum = 0.0_ext, sumSquares = 0.0_ext;
        for (int i = 0; i < n; ++i) {
            const distrib::Extended x = normal.RandomValue() - row.mean;
            sum += x;
            sumSquares += x * x;
        }
        const distrib::Extended mean = sum / n;
        const distrib::Extended variance = (sumSquares - n * mean * mean) / (n - 1);
        EXPECT_NEAR(static_cast<double>(mean), 0.0,
                    4.0 * xmath::sqrt(static_cast<double>(row.variance) / n));
        EXPECT_NEAR(static_cast<double>(variance / row.variance), 1.0, 4.0 * xmath::sqrt(2.0 / n));
    }

    // Every value takes whole trials of two uniform draws.
    NormalDistribution standard(0.0_ext, 1.0_ext);
    for (std::int32_t start = 1; start < 40; ++start) {
        SeedUniformRandom(start, 3 * start);
        standard.RandomValue();
        const std::int32_t end1 = Seed1(), end2 = Seed2();
        SeedUniformRandom(start, 3 * start);
        int draws = 0;
        while (Seed1() != end1 || Seed2() != end2) {
            UniformRandom();
            ASSERT_LT(++draws, 1000);
        }
        EXPECT_EQ(draws % 2, 0) << start;
    }
}

// ----------------------------------------------------------------- gamma --

TEST(Gamma, ReferenceValues) {
    for (distrib::Extended rate : {0.5_ext, 1.0_ext, 3.0_ext}) {
        const GammaDistribution exponential(1.0_ext, rate);
        EXPECT_EQ(exponential.Density(0.0_ext), rate);
        EXPECT_EQ(exponential.Mean(), 1.0_ext / rate);
        EXPECT_EQ(exponential.Variance(), 1.0_ext / (rate * rate));
        for (distrib::Extended x : {0.1_ext, 1.0_ext, 4.0_ext}) {
            EXPECT_NEAR(static_cast<double>(exponential.Cdf(x)),
                        static_cast<double>(-boost::math::expm1(ToReference(-rate * x))), 2e-11);
        }
    }

    const GammaDistribution half(0.5_ext, 1.0_ext);
    EXPECT_FALSE(half.InSupport(0.0_ext));
    EXPECT_TRUE(half.InSupport(1e-300_ext));
    EXPECT_EQ(half.Density(0.0_ext), 0.0_ext);
    EXPECT_EQ(half.Cdf(0.0_ext), 0.0_ext);
    EXPECT_EQ(half.Cdf(-1.0_ext), 0.0_ext);
    EXPECT_EQ(half.Cdf(3e9_ext), 1.0_ext);
    EXPECT_EQ(half.SupportLower(), 0.0_ext);
    EXPECT_EQ(half.SupportUpper(), Unbounded);
    EXPECT_EQ(half.Quantile(0.0_ext), 0.0_ext);
    EXPECT_NEAR(static_cast<double>(half.GeneratorC1()), 1.1839397205857212, 1e-12);
    EXPECT_EQ(half.GeneratorC2(), 2.0_ext);

    const GammaDistribution two(2.0_ext, 1.0_ext);
    EXPECT_TRUE(two.InSupport(0.0_ext));
    EXPECT_NEAR(static_cast<double>(two.Density(1.0_ext)), 0.36787944117144233, 1e-11);
    EXPECT_NEAR(static_cast<double>(two.Cdf(1.0_ext)), 0.26424111765711533, 1e-11);

    // Just below 1 the exponential density at 0 applies although 0 lies
    // outside the support.
    const GammaDistribution nearlyOne(1.0_ext - 1e-12_ext, 2.5_ext);
    EXPECT_FALSE(nearlyOne.InSupport(0.0_ext));
    EXPECT_EQ(nearlyOne.Density(0.0_ext), 2.5_ext);

    // Above 500 the Wilson-Hilferty approximation, on both sides of t = 0.
    const GammaDistribution large(600.0_ext, 1.0_ext);
    EXPECT_NEAR(static_cast<double>(large.Cdf(600.0_ext)), 0.5054287, 1e-7);
    EXPECT_NEAR(static_cast<double>(large.Cdf(550.0_ext)), 0.0184389, 1e-7);
    EXPECT_NEAR(static_cast<double>(large.Cdf(650.0_ext)), 0.9772842, 1e-7);
    EXPECT_NEAR(static_cast<double>(large.Cdf(0.0_ext)), 0.0, 1e-300);

    const GammaDistribution fast(2.0_ext, 1000.0_ext);
    EXPECT_EQ(MessageOf([&] { fast.Cdf(3000000.0_ext); }), ArgumentErrorText(1361));

    const GammaDistribution oneAndHalf(1.5_ext, 1.0_ext);
    EXPECT_NEAR(static_cast<double>(oneAndHalf.GeneratorC1()), -0.3279, 1e-4);
    EXPECT_NEAR(static_cast<double>(oneAndHalf.GeneratorC2()), 1.1218, 1e-4);
    EXPECT_FALSE(oneAndHalf.UsesExponentialMethod());

    // Round trip through the generic quantile search.
    for (distrib::Extended x : {0.05_ext, 1.0_ext, 7.5_ext}) {
        EXPECT_NEAR(static_cast<double>(two.Quantile(two.Cdf(x))), static_cast<double>(x), 1e-9);
    }
}

TEST(Gamma, SetParametersFailuresKeepTheLastGoodState) {
    struct Row {
        distrib::Extended shape;
        distrib::Extended rate;
        std::int32_t id;
        const char* bound;
    };
    const Row rows[] = {
        {0.0_ext, 1.0_ext, 1301, "0"},
        {-2.0_ext, 1.0_ext, 1301, "0"},
        {2.0_ext, 0.0_ext, 1305, "0"},
        {2147483647.0_ext, 1.0_ext, 1303, "2147483647"},
        {2.0_ext, 2147483647.0_ext, 1303, "2147483647"},
    };
    for (const Row& row : rows) {
        GammaDistribution gamma(0.5_ext, 2.0_ext);
        const distrib::Extended density = gamma.Density(0.7_ext);
        const distrib::Extended c1 = gamma.GeneratorC1();
        EXPECT_EQ(MessageOf([&] { gamma.SetParameters(row.shape, row.rate, 0.0_ext); }),
                  ArgumentErrorText(row.id) + row.bound);
        EXPECT_EQ(gamma.Parameter(1).Value, row.shape);
        EXPECT_EQ(gamma.Parameter(2).Value, row.rate);
        EXPECT_EQ(gamma.Mean(), 0.25_ext);
        EXPECT_EQ(gamma.Density(0.7_ext), density);
        EXPECT_EQ(gamma.GeneratorC1(), c1);
        EXPECT_FALSE(gamma.InSupport(0.0_ext));
        EXPECT_EQ(gamma.SupportLower(), 0.0_ext);
        EXPECT_EQ(gamma.SupportUpper(), Unbounded);
    }
    EXPECT_EQ(MessageOf([] { GammaDistribution bad(1.0_ext, -1.0_ext); }),
              ArgumentErrorText(1305) + "0");
}

TEST(Gamma, AgreesWithBoost) {
    // P(a, lambda x) and the density both carry the error of the six-term
    // LogGamma, so they agree to about 1e-10 relative (not 1e-12) for shapes up
    // to 200. Between 200 and 500 the series' silent 100-term limit costs
    // accuracy around the mean (1.3e-5 at shape 500, x = 500).
    distrib::Extended worstCdf = 0.0_ext, worstDensity = 0.0_ext;
    for (distrib::Extended shape :
         {0.05_ext, 0.3_ext, 0.5_ext, 1.0_ext, 2.5_ext, 10.0_ext, 50.0_ext, 200.0_ext}) {
        for (distrib::Extended rate : {0.2_ext, 1.0_ext, 3.0_ext}) {
            const GammaDistribution ours(shape, rate);
            const boost::math::gamma_distribution<Reference> reference(ToReference(shape),
                                                                       ToReference(1.0_ext / rate));
            const distrib::Extended mean = shape / rate, sd = xmath::sqrt(shape) / rate;
            for (distrib::Extended k = -6.0_ext; k <= 12.0_ext; k += 0.25_ext) {
                const distrib::Extended x = mean + k * sd;
                if (x <= 0.0_ext) {
                    continue;
                }
                const distrib::Extended cdf =
                    FromReference(boost::math::cdf(reference, ToReference(x)));
                const distrib::Extended density =
                    FromReference(boost::math::pdf(reference, ToReference(x)));
                worstCdf = std::max(worstCdf, xmath::fabs(ours.Cdf(x) - cdf) / cdf);
                worstDensity =
                    std::max(worstDensity, xmath::fabs(ours.Density(x) - density) / density);
            }
        }
    }
    EXPECT_LT(static_cast<double>(worstCdf), 2e-10);
    EXPECT_LT(static_cast<double>(worstDensity), 2e-10);

    // Wilson-Hilferty above shape 500: absolute error about 0.0052 / a.
    for (distrib::Extended shape : {500.5_ext, 600.0_ext, 2000.0_ext, 1e5_ext}) {
        const GammaDistribution ours(shape, 2.0_ext);
        const boost::math::gamma_distribution<Reference> reference(ToReference(shape),
                                                                   ToReference(0.5_ext));
        distrib::Extended worst = 0.0_ext;
        for (distrib::Extended k = -6.0_ext; k <= 6.0_ext; k += 0.1_ext) {
            const distrib::Extended x = (shape + k * xmath::sqrt(shape)) / 2.0_ext;
            worst = std::max(worst, xmath::fabs(ours.Cdf(x) - FromReference(boost::math::cdf(
                                                                  reference, ToReference(x)))));
        }
        EXPECT_LT(static_cast<double>(worst * shape), 0.006) << static_cast<double>(shape);
    }
}

TEST(Gamma, RandomValues) {
    struct Row {
        distrib::Extended shape;
        distrib::Extended rate;
    };
    const Row rows[] = {
        {0.3_ext, 1.0_ext},
        {1.0_ext, 2.0_ext},
        {2.5_ext, 0.5_ext},
        {50.0_ext, 4.0_ext},
        {1.0_ext + 4e-10_ext, 1.0_ext}, // ratio of uniforms with a region just wider
                                        // than a point
        {1.0_ext + 1e-10_ext, 1.0_ext}, // too close to 1 for the region: drawn as the exponential
    };
    const int n = 200000;
    SeedUniformRandom(424242, 135791);
    for (const Row& row : rows) {
        GammaDistribution gamma(row.shape, row.rate);
        const distrib::Extended mean = row.shape / row.rate;
        const distrib::Extended variance = row.shape / (row.rate * row.rate);
        distrib::Extended sum = 0.0_ext, sumSquares = 0.0_ext;
        for (int i = 0; i < n; ++i) {
            const distrib::Extended x = gamma.RandomValue();
            ASSERT_TRUE(xmath::isfinite(x));
            ASSERT_GE(x, 0.0_ext);
            sum += x - mean;
            sumSquares += (x - mean) * (x - mean);
        }
        const distrib::Extended sampleMean = sum / n;
        const distrib::Extended sampleVariance =
            (sumSquares - n * sampleMean * sampleMean) / (n - 1);
        // Standard errors: sqrt(var / n) for the mean, var sqrt((2 + 6/a) / n)
        // for the variance (the gamma's excess kurtosis is 6/a).
        EXPECT_NEAR(static_cast<double>(sampleMean / xmath::sqrt(variance)), 0.0,
                    4.0 / xmath::sqrt(n))
            << static_cast<double>(row.shape);
        EXPECT_NEAR(static_cast<double>(sampleVariance / variance), 1.0,
                    4.0 * xmath::sqrt((2.0 + 6.0 / static_cast<double>(row.shape)) / n))
            << static_cast<double>(row.shape);
    }
}

TEST(Gamma, ShapesAtAndJustAboveOneDrawAsTheExponential) {
    for (distrib::Extended shape :
         {1.0_ext, 1.0_ext + 3e-10_ext, 1.0_ext + 1e-10_ext, 1.0_ext + 1e-15_ext}) {
        GammaDistribution gamma(shape, 4.0_ext);
        EXPECT_TRUE(gamma.UsesExponentialMethod()) << static_cast<double>(shape - 1.0_ext);
        // One uniform per value: -ln(u) / rate.
        SeedUniformRandom(99, 12345);
        const distrib::Extended u = UniformRandom();
        SeedUniformRandom(99, 12345);
        EXPECT_EQ(gamma.RandomValue(), -xmath::log(u) / 4.0_ext);
    }
    GammaDistribution reused(2.5_ext, 1.0_ext);
    reused.SetParameters(1.0_ext + 1e-12_ext, 1.0_ext, 0.0_ext);
    EXPECT_TRUE(reused.UsesExponentialMethod());
    reused.SetParameters(1.0_ext + 1e-6_ext, 1.0_ext, 0.0_ext);
    EXPECT_FALSE(reused.UsesExponentialMethod());
    EXPECT_LT(reused.GeneratorC1(), 0.0_ext);
    EXPECT_GT(reused.GeneratorC2(), 0.0_ext);
}

} // namespace
} // namespace distrib
