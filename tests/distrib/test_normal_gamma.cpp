// SPDX-License-Identifier: BSD-3-Clause
// Normal and gamma distributions: reference values, agreement with
// Boost.Math over grids of arguments, and the random generators' moments.

#include <cmath>
#include <functional>
#include <string>

#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/normal.hpp>
#include <gtest/gtest.h>

#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"

namespace distrib {
namespace {

const long double kE = std::exp(1.0L);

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
    const NormalDistribution standard(0.0L, 1.0L);
    EXPECT_EQ(standard.Cdf(0.0L), 0.5L);
    EXPECT_NEAR(static_cast<double>(standard.Cdf(1.959963984540054L)), 0.975, 1e-11);
    EXPECT_NEAR(static_cast<double>(standard.Cdf(-1.959963984540054L)), 0.025, 1e-11);
    EXPECT_NEAR(static_cast<double>(standard.Density(0.0L)), 0.3989422804014327, 1e-15);
    // The sum is rounded to double before the comparison, and doubles next to 1 are about 1e-16
    // apart, so a tolerance of 1e-18 accepts only a sum that rounds to exactly 1.
    for (long double d = 0.0L; d < 9.0L; d += 0.37L) {
        EXPECT_NEAR(static_cast<double>(standard.Cdf(d) + standard.Cdf(-d)), 1.0, 1e-18);
    }

    // The second argument is the variance, not the standard deviation: with 4 the deviation is 2,
    // and the density at the mean is 0.39894 / 2 = 0.19947.
    const NormalDistribution wide(10.0L, 4.0L);
    EXPECT_EQ(wide.Cdf(10.0L), 0.5L);
    EXPECT_NEAR(static_cast<double>(wide.Density(10.0L)), 0.1994711402007164, 1e-15);
    EXPECT_EQ(wide.Mean(), 10.0L);
    EXPECT_EQ(wide.Variance(), 4.0L);

    // Outside the support, and inside it but too far out for the incomplete
    // gamma ratio (more than about 65536 standard deviations).
    EXPECT_EQ(standard.Cdf(-2147483648.0L), 0.0L);
    EXPECT_EQ(standard.Cdf(2147483648.0L), 1.0L);
    EXPECT_EQ(standard.Density(2147483648.0L), 0.0L);
    EXPECT_EQ(standard.Density(-2147483648.0L), 0.0L);
    // The incomplete gamma ratio gets z^2/2. For 60000 that is 1.8e9, below 2^31 = 2147483648, and
    // the result rounds to 1; for 70000 it is 2.45e9, and the call is refused instead. The limit
    // of 65536 deviations is where z^2/2 equals 2^31.
    EXPECT_EQ(standard.Cdf(60000.0L), 1.0L);
    EXPECT_EQ(MessageOf([&] { standard.Cdf(70000.0L); }), ArgumentErrorText(1361));
    // The exponent is -(1e5)^2/2 = -5e9, far below what a long double can hold. The density gives
    // 0 at a distance where the Cdf would already throw.
    EXPECT_EQ(standard.Density(1e5L), 0.0L); // underflows silently
}

TEST(Normal, AgreesWithBoost) {
    // The density is exact to rounding. The Cdf carries the error of the
    // six-term LogGamma at 1/2 (about 4e-12 relative in P(1/2, z^2/2)), so it
    // agrees to 2e-12 absolute everywhere and 5e-11 relative down to
    // probabilities of 1e-3; further into the lower tail 0.5 - 0.5 P cancels
    // and only the absolute accuracy remains.
    long double worstDensity = 0.0L, worstAbsolute = 0.0L, worstRelative = 0.0L;
    for (long double variance : {0.01L, 1.0L, 4.0L, 1e4L}) {
        const NormalDistribution ours(-3.25L, variance);
        // Boost takes the standard deviation where our constructor takes the variance, hence the
        // square root.
        const boost::math::normal_distribution<long double> reference(-3.25L, std::sqrt(variance));
        // At z = 38 the standard density is about 1e-314. That is below the normal range of a
        // double, so the relative error is formed in long double and only the final maximum is
        // cast.
        for (long double z = -38.0L; z <= 38.0L; z += 0.173L) {
            const long double x = -3.25L + z * std::sqrt(variance);
            const long double cdf = boost::math::cdf(reference, x);
            const long double density = boost::math::pdf(reference, x);
            worstDensity = std::max(worstDensity, std::fabs(ours.Density(x) - density) / density);
            worstAbsolute = std::max(worstAbsolute, std::fabs(ours.Cdf(x) - cdf));
            // A probability of 1e-3 lies near z = -3.09; points further down the lower tail count
            // only towards the absolute error.
            if (cdf > 1e-3L) {
                worstRelative = std::max(worstRelative, std::fabs(ours.Cdf(x) - cdf) / cdf);
            }
        }
    }
    EXPECT_LT(static_cast<double>(worstDensity), 1e-15);
    EXPECT_LT(static_cast<double>(worstAbsolute), 2e-12);
    EXPECT_LT(static_cast<double>(worstRelative), 5e-11);
}

TEST(Normal, RandomValues) {
    struct Row {
        long double mean;
        long double variance;
    };
    const Row rows[] = {{0.0L, 1.0L}, {-7.5L, 0.25L}, {100.0L, 900.0L}};
    const int n = 200000;
    // Seeded once for all rows, so each row continues the stream where the previous one stopped.
    // Adding or reordering rows changes the samples the later rows see.
    SeedUniformRandom(20240601, 777);
    for (const Row& row : rows) {
        NormalDistribution normal(row.mean, row.variance);
        long double sum = 0.0L, sumSquares = 0.0L;
        for (int i = 0; i < n; ++i) {
            // Deviations from the true mean are summed, which keeps the sums small and lets the
            // sample mean be compared with 0.
            const long double x = normal.RandomValue() - row.mean;
            sum += x;
            sumSquares += x * x;
        }
        const long double mean = sum / n;
        const long double variance = (sumSquares - n * mean * mean) / (n - 1);
        // Four standard errors of the mean: for variance 900 this is 4 * sqrt(900 / 200000), about
        // 0.27. The variance check below uses the normal's relative standard error sqrt(2 / n),
        // which gives about 0.013.
        EXPECT_NEAR(static_cast<double>(mean), 0.0,
                    4.0 * std::sqrt(static_cast<double>(row.variance) / n));
        EXPECT_NEAR(static_cast<double>(variance / row.variance), 1.0, 4.0 * std::sqrt(2.0 / n));
    }

    // Every value takes whole trials of two uniform draws.
    NormalDistribution standard(0.0L, 1.0L);
    for (std::int32_t start = 1; start < 40; ++start) {
        SeedUniformRandom(start, 3 * start);
        standard.RandomValue();
        // The end state must be read before reseeding overwrites it. The loop below then replays
        // the stream from the same start and counts the uniforms needed to reach this state.
        const std::int32_t end1 = Seed1(), end2 = Seed2();
        SeedUniformRandom(start, 3 * start);
        int draws = 0;
        while (Seed1() != end1 || Seed2() != end2) {
            UniformRandom();
            // Bounds the replay: if the recorded state is never met, the test stops here instead
            // of looping forever.
            ASSERT_LT(++draws, 1000);
        }
        EXPECT_EQ(draws % 2, 0) << start;
    }
}

// ----------------------------------------------------------------- gamma --

TEST(Gamma, ReferenceValues) {
    for (long double rate : {0.5L, 1.0L, 3.0L}) {
        const GammaDistribution exponential(1.0L, rate);
        // Shape 1 is the exponential distribution, whose density at 0 is the rate itself. The
        // comparison is exact, so this value must not pick up the rounding error of a log-gamma
        // term.
        EXPECT_EQ(exponential.Density(0.0L), rate);
        EXPECT_EQ(exponential.Mean(), 1.0L / rate);
        EXPECT_EQ(exponential.Variance(), 1.0L / (rate * rate));
        for (long double x : {0.1L, 1.0L, 4.0L}) {
            // expm1 keeps the digits that 1 - exp(-rate * x) would lose for small products, here
            // down to 0.5 * 0.1 = 0.05.
            EXPECT_NEAR(static_cast<double>(exponential.Cdf(x)),
                        static_cast<double>(-std::expm1(-rate * x)), 2e-11);
        }
    }

    const GammaDistribution half(0.5L, 1.0L);
    // Below shape 1 the gamma density grows without bound towards 0, so 0 is left out of the
    // support and Density(0) is expected to be 0 rather than infinity.
    EXPECT_FALSE(half.InSupport(0.0L));
    EXPECT_TRUE(half.InSupport(1e-300L));
    EXPECT_EQ(half.Density(0.0L), 0.0L);
    EXPECT_EQ(half.Cdf(0.0L), 0.0L);
    EXPECT_EQ(half.Cdf(-1.0L), 0.0L);
    EXPECT_EQ(half.Cdf(3e9L), 1.0L);
    EXPECT_EQ(half.SupportLower(), 0.0L);
    EXPECT_EQ(half.SupportUpper(), Unbounded);
    EXPECT_EQ(half.Quantile(0.0L), 0.0L);
    // The constants match 1 + a/e and 1/a at a = 0.5: 1 + 0.5 / 2.71828 = 1.18394, and 2.
    EXPECT_NEAR(static_cast<double>(half.GeneratorC1()), 1.1839397205857212, 1e-12);
    EXPECT_EQ(half.GeneratorC2(), 2.0L);

    const GammaDistribution two(2.0L, 1.0L);
    EXPECT_TRUE(two.InSupport(0.0L));
    // For shape 2 and rate 1 the density is x exp(-x) and the Cdf is 1 - (1 + x) exp(-x), so at x
    // = 1 they are 1/e and 1 - 2/e.
    EXPECT_NEAR(static_cast<double>(two.Density(1.0L)), 0.36787944117144233, 1e-11);
    EXPECT_NEAR(static_cast<double>(two.Cdf(1.0L)), 0.26424111765711533, 1e-11);

    // Just below 1 the exponential density at 0 applies although 0 lies
    // outside the support.
    const GammaDistribution nearlyOne(1.0L - 1e-12L, 2.5L);
    EXPECT_FALSE(nearlyOne.InSupport(0.0L));
    EXPECT_EQ(nearlyOne.Density(0.0L), 2.5L);

    // Above 500 the Wilson-Hilferty approximation, on both sides of t = 0.
    const GammaDistribution large(600.0L, 1.0L);
    // The approximation takes the normal Cdf at t = 3 sqrt(a) ((x/a)^(1/3) - 1 + 1/(9a)). At x = a
    // = 600 only the last term is left: t = 73.485 / 5400 = 0.0136, giving 0.50543. At 550 t is
    // about -2.087.
    EXPECT_NEAR(static_cast<double>(large.Cdf(600.0L)), 0.5054287, 1e-7);
    EXPECT_NEAR(static_cast<double>(large.Cdf(550.0L)), 0.0184389, 1e-7);
    EXPECT_NEAR(static_cast<double>(large.Cdf(650.0L)), 0.9772842, 1e-7);
    EXPECT_NEAR(static_cast<double>(large.Cdf(0.0L)), 0.0, 1e-300);

    const GammaDistribution fast(2.0L, 1000.0L);
    // What counts is rate * x = 3e9, not x alone. Cdf(3e9) with rate 1 above returns 1, while this
    // smaller x passes a product too large for the ratio and is refused.
    EXPECT_EQ(MessageOf([&] { fast.Cdf(3000000.0L); }), ArgumentErrorText(1361));

    const GammaDistribution oneAndHalf(1.5L, 1.0L);
    EXPECT_NEAR(static_cast<double>(oneAndHalf.GeneratorC1()), -0.3279, 1e-4);
    EXPECT_NEAR(static_cast<double>(oneAndHalf.GeneratorC2()), 1.1218, 1e-4);
    EXPECT_FALSE(oneAndHalf.UsesExponentialMethod());

    // Round trip through the generic quantile search.
    for (long double x : {0.05L, 1.0L, 7.5L}) {
        // The search inverts the Cdf, so an error in the probability is divided by the density. At
        // x = 7.5 the density is 7.5 exp(-7.5), about 0.0041, which magnifies it some 240 times.
        EXPECT_NEAR(static_cast<double>(two.Quantile(two.Cdf(x))), static_cast<double>(x), 1e-9);
    }
}

TEST(Gamma, SetParametersFailuresKeepTheLastGoodState) {
    struct Row {
        long double shape;
        long double rate;
        std::int32_t id;
        const char* bound;
    };
    const Row rows[] = {
        {0.0L, 1.0L, 1301, "0"},
        {-2.0L, 1.0L, 1301, "0"},
        {2.0L, 0.0L, 1305, "0"},
        {2147483647.0L, 1.0L, 1303, "2147483647"},
        {2.0L, 2147483647.0L, 1303, "2147483647"},
    };
    // A new object for each row, so every rejected call starts from the same good state of shape
    // 0.5 and rate 2.
    for (const Row& row : rows) {
        GammaDistribution gamma(0.5L, 2.0L);
        const long double density = gamma.Density(0.7L);
        const long double c1 = gamma.GeneratorC1();
        EXPECT_EQ(MessageOf([&] { gamma.SetParameters(row.shape, row.rate, 0.0L); }),
                  ArgumentErrorText(row.id) + row.bound);
        // The parameter records show the rejected input after a failure, while the results checked
        // below still belong to the last accepted pair. Mean() stays 0.5 / 2 = 0.25 and need not
        // match the ratio of the two recorded values.
        EXPECT_EQ(gamma.Parameter(1).Value, row.shape);
        EXPECT_EQ(gamma.Parameter(2).Value, row.rate);
        EXPECT_EQ(gamma.Mean(), 0.25L);
        EXPECT_EQ(gamma.Density(0.7L), density);
        EXPECT_EQ(gamma.GeneratorC1(), c1);
        // Tells the old state from a leaked one: shape 0.5 excludes 0, whereas the shape 2 of some
        // rows would include it.
        EXPECT_FALSE(gamma.InSupport(0.0L));
        EXPECT_EQ(gamma.SupportLower(), 0.0L);
        EXPECT_EQ(gamma.SupportUpper(), Unbounded);
    }
    EXPECT_EQ(MessageOf([] { GammaDistribution bad(1.0L, -1.0L); }), ArgumentErrorText(1305) + "0");
}

TEST(Gamma, AgreesWithBoost) {
    // P(a, lambda x) and the density both carry the error of the six-term
    // LogGamma, so they agree to about 1e-10 relative (not 1e-12) for shapes up
    // to 200. Between 200 and 500 the series' silent 100-term limit costs
    // accuracy around the mean (1.3e-5 at shape 500, x = 500).
    long double worstCdf = 0.0L, worstDensity = 0.0L;
    for (long double shape : {0.05L, 0.3L, 0.5L, 1.0L, 2.5L, 10.0L, 50.0L, 200.0L}) {
        for (long double rate : {0.2L, 1.0L, 3.0L}) {
            const GammaDistribution ours(shape, rate);
            // Boost's second parameter is the scale, the reciprocal of our rate.
            const boost::math::gamma_distribution<long double> reference(shape, 1.0L / rate);
            const long double mean = shape / rate, sd = std::sqrt(shape) / rate;
            for (long double k = -6.0L; k <= 12.0L; k += 0.25L) {
                const long double x = mean + k * sd;
                // For small shapes the grid runs past 0: at shape 10, k = -3.25 already gives a
                // negative x. Boost rejects negative arguments, and at 0 the relative error would
                // divide by a Cdf of 0.
                if (x <= 0.0L) {
                    continue;
                }
                const long double cdf = boost::math::cdf(reference, x);
                const long double density = boost::math::pdf(reference, x);
                worstCdf = std::max(worstCdf, std::fabs(ours.Cdf(x) - cdf) / cdf);
                worstDensity =
                    std::max(worstDensity, std::fabs(ours.Density(x) - density) / density);
            }
        }
    }
    EXPECT_LT(static_cast<double>(worstCdf), 2e-10);
    EXPECT_LT(static_cast<double>(worstDensity), 2e-10);

    // Wilson-Hilferty above shape 500: absolute error about 0.0052 / a.
    for (long double shape : {500.5L, 600.0L, 2000.0L, 1e5L}) {
        const GammaDistribution ours(shape, 2.0L);
        const boost::math::gamma_distribution<long double> reference(shape, 0.5L);
        long double worst = 0.0L;
        for (long double k = -6.0L; k <= 6.0L; k += 0.1L) {
            const long double x = (shape + k * std::sqrt(shape)) / 2.0L;
            worst = std::max(worst, std::fabs(ours.Cdf(x) - boost::math::cdf(reference, x)));
        }
        // The error shrinks like 1/a, so it is scaled by the shape before the check: the bound
        // allows 1e-5 at shape 600 but only 6e-8 at 1e5.
        EXPECT_LT(static_cast<double>(worst * shape), 0.006) << static_cast<double>(shape);
    }
}

TEST(Gamma, RandomValues) {
    struct Row {
        long double shape;
        long double rate;
    };
    const Row rows[] = {
        {0.3L, 1.0L},
        {1.0L, 2.0L},
        {2.5L, 0.5L},
        {50.0L, 4.0L},
        {1.0L + 4e-10L, 1.0L}, // ratio of uniforms with a region just wider
                               // than a point
        {1.0L + 1e-10L, 1.0L}, // too close to 1 for the region: drawn as the exponential
    };
    const int n = 200000;
    SeedUniformRandom(424242, 135791);
    for (const Row& row : rows) {
        GammaDistribution gamma(row.shape, row.rate);
        const long double mean = row.shape / row.rate;
        const long double variance = row.shape / (row.rate * row.rate);
        long double sum = 0.0L, sumSquares = 0.0L;
        for (int i = 0; i < n; ++i) {
            const long double x = gamma.RandomValue();
            // ASSERT ends the test at the first bad value; a single NaN would otherwise spoil both
            // sums and hide its cause.
            ASSERT_TRUE(std::isfinite(x));
            ASSERT_GE(x, 0.0L);
            sum += x - mean;
            sumSquares += (x - mean) * (x - mean);
        }
        const long double sampleMean = sum / n;
        const long double sampleVariance = (sumSquares - n * sampleMean * sampleMean) / (n - 1);
        // Standard errors: sqrt(var / n) for the mean, var sqrt((2 + 6/a) / n)
        // for the variance (the gamma's excess kurtosis is 6/a).
        EXPECT_NEAR(static_cast<double>(sampleMean / std::sqrt(variance)), 0.0, 4.0 / std::sqrt(n))
            << static_cast<double>(row.shape);
        // The tolerance widens for small shapes: at 0.3 it is 4 * sqrt(22 / 200000), about 0.042,
        // and at 50 about 0.013.
        EXPECT_NEAR(static_cast<double>(sampleVariance / variance), 1.0,
                    4.0 * std::sqrt((2.0 + 6.0 / static_cast<double>(row.shape)) / n))
            << static_cast<double>(row.shape);
    }
}

TEST(Gamma, ShapesAtAndJustAboveOneDrawAsTheExponential) {
    for (long double shape : {1.0L, 1.0L + 3e-10L, 1.0L + 1e-10L, 1.0L + 1e-15L}) {
        GammaDistribution gamma(shape, 4.0L);
        EXPECT_TRUE(gamma.UsesExponentialMethod()) << static_cast<double>(shape - 1.0L);
        // One uniform per value: -ln(u) / rate.
        SeedUniformRandom(99, 12345);
        // Drawing u advances the generator, so the same seeds are set again before RandomValue; it
        // then has to use this very uniform for the exact comparison to hold.
        const long double u = UniformRandom();
        SeedUniformRandom(99, 12345);
        EXPECT_EQ(gamma.RandomValue(), -std::log(u) / 4.0L);
    }
    // The choice of method must be made anew in each SetParameters call: this object goes from
    // ratio of uniforms to the exponential and back. The signs checked at the end show that the
    // region's constants were computed again.
    GammaDistribution reused(2.5L, 1.0L);
    reused.SetParameters(1.0L + 1e-12L, 1.0L, 0.0L);
    EXPECT_TRUE(reused.UsesExponentialMethod());
    reused.SetParameters(1.0L + 1e-6L, 1.0L, 0.0L);
    EXPECT_FALSE(reused.UsesExponentialMethod());
    EXPECT_LT(reused.GeneratorC1(), 0.0L);
    EXPECT_GT(reused.GeneratorC2(), 0.0L);
}

} // namespace
} // namespace distrib
