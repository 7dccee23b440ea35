// SPDX-License-Identifier: BSD-3-Clause
// Student's t distribution: edge cases, branch choices, random values and
// accuracy against Boost.Math.

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"
#include "distrib/special_functions.h"
#include "distrib/student_t_distribution.h"

namespace {

using distrib::ArgumentError;
using distrib::StudentTDistribution;

// Checks Student's t distribution through closed formulas, replayed random draws, sample
// statistics and Boost.Math. Where the expected value is rebuilt from the library's own building
// blocks the comparison is exact, which also fixes the branch taken; against outside references a
// tolerance applies. The random tests share the seeds of one global generator, so they seed it
// before drawing, and the replay test seeds it twice to run the same stream through both sides.
// Expected argument errors go through a pair of helpers, one capturing the message and the other
// building it.
constexpr long double Pi = 3.14159265358979323851L;

// The message an argument error carries: identifier text, then the bound.
std::string MessageOf(std::int32_t identifier, const std::string& bound = "") {
    // The bound is joined on directly, because the texts that take one already end in a space.
    return distrib::ArgumentErrorText(identifier) + bound;
}

// Turns the outcome of a call into text that can be compared. If nothing is thrown, the
// placeholder matches no real message, so the comparison fails and shows why; an exception of
// another type passes through and fails the test.
template <typename F> std::string ArgumentErrorMessage(F&& f) {
    try {
        f();
    } catch (const ArgumentError& e) {
        return e.what();
    }
    return "<no ArgumentError>";
}

TEST(StudentT, CdfAtZeroIsHalfAndCdfIsSymmetric) {
    // 0.5 and 1000 use the incomplete beta; 1001 and 1e6 the normal approximation.
    for (long double nu : {0.5L, 1.0L, 2.0L, 7.5L, 1000.0L, 1001.0L, 1e6L}) {
        StudentTDistribution t(nu);
        EXPECT_EQ(t.Cdf(0.0L), 0.5L) << "nu " << static_cast<double>(nu);
        for (long double x : {0.01L, 0.7L, 1.96L, 4.0L, 30.0L, 6e4L}) {
            // The sum is rounded to double before the comparison, and doubles next to 1 are about
            // 1e-16 apart, so this tolerance in effect demands exactly 1.0.
            EXPECT_NEAR(static_cast<double>(t.Cdf(-x) + t.Cdf(x)), 1.0, 1e-18)
                << "nu " << static_cast<double>(nu) << " t " << static_cast<double>(x);
        }
    }
}

TEST(StudentT, DensityAtZeroIsTheNormaliser) {
    for (long double nu : {0.3L, 1.0L, 4.0L, 250.0L}) {
        StudentTDistribution t(nu);
        // At t = 0 the factor that depends on t is 1, which leaves only the normaliser, stored as
        // a logarithm.
        EXPECT_EQ(t.Density(0.0L), std::exp(t.LogNormaliser()));
    }
    // With one degree of freedom this is the Cauchy distribution, whose density at 0 is 1/π.
    EXPECT_NEAR(static_cast<double>(StudentTDistribution(1.0L).Density(0.0L)),
                static_cast<double>(1.0L / Pi), 1e-10);
}

TEST(StudentT, NormalApproximationStartsAbove1000DegreesOfFreedom) {
    const long double x = 1.96L;
    // The beta ratio at ν/(ν + t²) with parameters ν/2 and 1/2 is the probability of both tails
    // together, so each side takes half of it. 1000 itself still belongs to this branch.
    const long double beta =
        distrib::IncompleteBetaRatio(1000.0L / (1000.0L + x * x), 500.0L, 0.5L);
    EXPECT_EQ(StudentTDistribution(1000.0L).Cdf(x), 1.0L - beta / 2.0L);
    EXPECT_EQ(StudentTDistribution(1000.0L).Cdf(-x), beta / 2.0L);

    // For a standard normal Z this is the probability that |Z| is at most x, hence (1 + p)/2 above
    // zero and (1 - p)/2 below. The constant checked last is the normal probability at 1.96.
    const long double p = distrib::IncompleteGammaRatio(x * x / 2.0L, 0.5L);
    EXPECT_EQ(StudentTDistribution(1001.0L).Cdf(x), (1.0L + p) / 2.0L);
    EXPECT_EQ(StudentTDistribution(1001.0L).Cdf(-x), (1.0L - p) / 2.0L);
    EXPECT_NEAR(static_cast<double>(StudentTDistribution(1001.0L).Cdf(x)), 0.9750021048517795,
                1e-11);
}

TEST(StudentT, SupportEnds) {
    StudentTDistribution t(3.0L);
    // Each lies one step outside the support, whose ends ±2147483647 are included. Outside it the
    // functions return their limits and do not raise an error.
    const long double below = -2147483648.0L, above = 2147483648.0L;
    EXPECT_EQ(t.Density(below), 0.0L);
    EXPECT_EQ(t.Density(above), 0.0L);
    EXPECT_EQ(t.Cdf(below), 0.0L);
    EXPECT_EQ(t.Cdf(above), 1.0L);
    EXPECT_TRUE(t.InSupport(-2147483647.0L));
    EXPECT_TRUE(t.InSupport(2147483647.0L));
}

TEST(StudentT, MomentsAndTheirExistence) {
    struct Row {
        long double nu;
        bool hasMean, hasVariance;
        double variance; // when it exists
    };
    // The mean needs ν > 1 and the variance ν > 2, both strict, so 1 and 2 themselves fail. The
    // variance is ν/(ν - 2): 2.0001/0.0001 = 20001 and 102/100 = 1.02. A 0 in the last column is
    // not read.
    const Row rows[] = {
        {0.5L, false, false, 0}, {1.0L, false, false, 0},        {1.0001L, true, false, 0},
        {2.0L, true, false, 0},  {2.0001L, true, true, 20001.0}, {3.0L, true, true, 3.0},
        {4.0L, true, true, 2.0}, {102.0L, true, true, 1.02},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<double>(r.nu));
        StudentTDistribution t(r.nu);
        EXPECT_EQ(t.HasMean(), r.hasMean);
        EXPECT_EQ(t.HasVariance(), r.hasVariance);
        if (r.hasMean)
            EXPECT_EQ(t.Mean(), 0.0L);
        else
            EXPECT_EQ(ArgumentErrorMessage([&] { t.Mean(); }), MessageOf(1362));
        if (r.hasVariance) {
            EXPECT_NEAR(static_cast<double>(t.Variance()), r.variance, 1e-12 * r.variance);
            EXPECT_NEAR(static_cast<double>(t.StdDev()), std::sqrt(r.variance), 1e-12 * r.variance);
        } else {
            EXPECT_EQ(ArgumentErrorMessage([&] { t.Variance(); }), MessageOf(1363));
            // The standard deviation reports the variance's identifier, as it exists only when the
            // variance does.
            EXPECT_EQ(ArgumentErrorMessage([&] { t.StdDev(); }), MessageOf(1363));
        }
    }
}

TEST(StudentT, RandomScale) {
    // Below one degree of freedom the scale is √(ν/2), giving √0.25 = 0.5 and √0.01, and serves
    // the normal and gamma quotient. From 1 upwards another formula applies, and at ν = 1 it gives
    // 1.
    EXPECT_EQ(StudentTDistribution(1.0L).RandomScale(), 1.0L);
    EXPECT_EQ(StudentTDistribution(0.5L).RandomScale(), 0.5L);
    EXPECT_EQ(StudentTDistribution(0.02L).RandomScale(), std::sqrt(0.01L));
    // ν = 5: √10 · 4 / 6^(3/2).
    EXPECT_NEAR(static_cast<double>(StudentTDistribution(5.0L).RandomScale()),
                std::sqrt(10.0) * 4.0 / std::pow(6.0, 1.5), 1e-15);
    // The direct form overflows from about ν = 5297; above 4096 the bound is
    // formed from log1p(±1/ν) and is stated to be within 8·2⁻⁶⁴ relative of the
    // true value. The reference is the direct form at 50 digits, where the
    // cancellation of its terms near 1e10 still leaves 40.
    using Big = boost::multiprecision::cpp_bin_float_50;
    // This is (ν-1)^((ν-1)/4) · √(2ν) / (ν+1)^((ν+1)/4) taken through logarithms, so neither large
    // power is ever formed.
    const auto trueScale = [](long double nu) {
        const Big n(nu);
        return exp((n - 1) / 4 * log(n - 1) + log(2 * n) / 2 - (n + 1) / 4 * log(n + 1));
    };
    const long double statedError = 8.0L * std::ldexp(1.0L, -64);
    // The values start just above the change of form at 4096, include the region where the direct
    // form overflows, and end at 2147483646, close to the bound of 2147483647 that is rejected.
    for (long double nu : {4096.5L, 4097.0L, 5297.0L, 123456.789L, 1e6L, 2147483646.0L}) {
        const long double scale = StudentTDistribution(nu).RandomScale();
        const Big truth = trueScale(nu);
        // The difference is formed at 50 digits and only then narrowed; in long double the
        // subtraction would round away much of what is being measured.
        const long double relative = static_cast<long double>(abs(Big(scale) - truth) / truth);
        EXPECT_LE(relative, statedError) << static_cast<double>(nu);
    }
    // Where both forms are finite they agree (the direct one loses about 13
    // bits to its large powers here).
    const long double nu = 4096.5L;
    const long double direct = distrib::RaisePower(nu - 1.0L, (nu - 1.0L) / 4.0L) *
                               std::sqrt(2.0L * nu) /
                               distrib::RaisePower(nu + 1.0L, (nu + 1.0L) / 4.0L);
    EXPECT_NEAR(static_cast<double>(StudentTDistribution(nu).RandomScale() / direct), 1.0, 1e-14);
    // Up to 4096 the direct form is used, so the result must match it bit for bit, with the
    // factors combined in the same order.
    EXPECT_EQ(StudentTDistribution(4000.0L).RandomScale(),
              distrib::RaisePower(3999.0L, 3999.0L / 4.0L) * std::sqrt(8000.0L) /
                  distrib::RaisePower(4001.0L, 4001.0L / 4.0L));
}

// Each branch of RandomValue, replayed from the same uniform stream.
TEST(StudentT, RandomValueTakesTheBranchForItsDegreesOfFreedom) {
    using distrib::SeedUniformRandom;
    using distrib::UniformRandom;
    // Draws points in the square from -1 to 1 until one falls inside the unit circle, then forms a
    // ratio of its coordinates. Each try uses two uniforms, u1 before u2; swapping them would
    // change the value.
    auto polar = [](long double nu) {
        for (;;) {
            const long double u1 = 2.0L * UniformRandom() - 1.0L;
            const long double u2 = 2.0L * UniformRandom() - 1.0L;
            if (u1 * u1 + u2 * u2 <= 1.0L)
                return nu == 1.0L ? u2 / u1 : std::sqrt(3.0L) * u2 / (u1 + 1.0L);
        }
    };
    // Draws u, then x evenly within ±scale/u. The test is the same as u ≤ (1 + x²/ν)^(-(ν+1)/4),
    // the square root of the density's shape, rearranged so that only u is raised to a power.
    auto ratioOfUniforms = [](long double nu, long double scale) {
        for (;;) {
            const long double u = UniformRandom();
            const long double x = (2.0L * UniformRandom() - 1.0L) * scale / u;
            if ((distrib::RaisePower(u, -4.0L / (nu + 1.0L)) - 1.0L) * nu >= x * x)
                return x;
        }
    };
    // The values a hair away from 1 and 3 show that the polar branch needs exact equality:
    // 1.0000001 and 2.9999999 use the ratio of uniforms, and 0.9999999 the normal and gamma
    // quotient.
    for (long double nu : {1.0L, 3.0L, 1.0000001L, 1.5L, 2.9999999L, 8.0L, 0.5L, 0.9999999L}) {
        SCOPED_TRACE(static_cast<double>(nu));
        StudentTDistribution t(nu);
        for (int seed = 1; seed <= 5; ++seed) {
            SeedUniformRandom(12345 * seed, 67890 + seed);
            long double expected;
            if (nu == 1.0L || nu == 3.0L) {
                expected = polar(nu);
            } else if (nu > 1.0L) {
                expected = ratioOfUniforms(nu, t.RandomScale());
            } else {
                // A t value is a normal variate divided by √(g/(ν/2)), where g is a gamma variate
                // of shape ν/2. The normal is drawn first; the other order would take different
                // uniforms from the stream.
                distrib::NormalDistribution normal(0.0L, 1.0L);
                distrib::GammaDistribution gamma(nu / 2.0L, 1.0L);
                const long double z = normal.RandomValue();
                const long double g = gamma.RandomValue();
                expected = z * std::sqrt(nu / 2.0L) / std::sqrt(g);
            }
            // The seeds after the replay have to be saved before reseeding, or there would be
            // nothing to compare the real draw's final state with.
            const std::int32_t s1 = distrib::Seed1(), s2 = distrib::Seed2();
            SeedUniformRandom(12345 * seed, 67890 + seed);
            EXPECT_EQ(t.RandomValue(), expected);
            EXPECT_EQ(distrib::Seed1(), s1); // same number of uniforms consumed
            EXPECT_EQ(distrib::Seed2(), s2);
        }
    }
}

TEST(StudentT, RandomSamplesFollowTheDistribution) {
    constexpr int n = 20000;
    for (long double nu : {0.5L, 1.0L, 1.5L, 3.0L, 10.0L, 40.0L}) {
        SCOPED_TRACE(static_cast<double>(nu));
        // Reseeding for each ν keeps every sample independent of how many uniforms the earlier
        // ones consumed.
        distrib::SeedUniformRandom(271828, 314159);
        StudentTDistribution t(nu);
        std::vector<long double> sample(n);
        for (auto& x : sample)
            x = t.RandomValue();
        // Fractions below a few points: within 4.5 standard errors.
        for (long double x : {-2.0L, -0.5L, 0.3L, 1.5L}) {
            long double below = 0;
            for (long double v : sample)
                below += v <= x;
            const double expected = static_cast<double>(t.Cdf(x));
            // A fraction with probability p has standard error √(p(1-p)/n). At p = 0.5 and n =
            // 20000 that is about 0.0035, so the allowance is about 0.016.
            EXPECT_NEAR(static_cast<double>(below / n), expected,
                        4.5 * std::sqrt(expected * (1 - expected) / n));
        }
        // The spread of a sample variance depends on the fourth moment, which is finite only for ν
        // > 4, so just 10 and 40 get this far.
        if (nu > 4.0L) { // mean and variance with a finite fourth moment
            long double sum = 0, squares = 0;
            for (long double v : sample) {
                sum += v;
                squares += v * v;
            }
            const long double mean = sum / n;
            const long double variance = squares / n - mean * mean;
            const double sd = std::sqrt(static_cast<double>(t.Variance()));
            EXPECT_NEAR(static_cast<double>(mean), 0.0, 4.5 * sd / std::sqrt(n));
            // The excess kurtosis of t is 6/(ν - 4). For ν = 10 it is 1, and the variance ratio
            // may differ from 1 by 4.5 · √(3/20000), about 0.055.
            const double kurtosisExcess = 6.0 / (static_cast<double>(nu) - 4.0);
            EXPECT_NEAR(static_cast<double>(variance / t.Variance()), 1.0,
                        4.5 * std::sqrt((2.0 + kurtosisExcess) / n));
        }
    }
}

// With ν this small the gamma variate underflows to 0 in most draws: the
// quotient has no finite value, and the draw fails with a floating-point error
// instead of returning NaN.
TEST(StudentT, TinyDegreesOfFreedomNeverGiveNaN) {
    distrib::SeedUniformRandom(11, 13);
    // The gamma shape is ν/2 = 1e-5, so small that most variates fall below the smallest long
    // double.
    StudentTDistribution t(2e-5L);
    int finite = 0, failed = 0;
    for (int i = 0; i < 1000; ++i) {
        try {
            const long double x = t.RandomValue();
            // Infinity is refused here as well as NaN: a draw either returns a finite number or
            // throws.
            ASSERT_TRUE(std::isfinite(x));
            ++finite;
        } catch (const distrib::FloatingPointError&) {
            ++failed;
        }
    }
    // Both outcomes must occur; if all draws succeeded or all failed, one of the two paths would
    // go untested.
    EXPECT_GT(finite, 0);
    EXPECT_GT(failed, 0);
}

TEST(StudentT, RejectedParametersLeaveThePreviousDegreesOfFreedom) {
    StudentTDistribution t(4.0L);
    // Values that depend on ν are recorded first, so that an update applied only in part would
    // show up as a change.
    const long double cdf = t.Cdf(1.3L), density = t.Density(1.3L), scale = t.RandomScale();
    EXPECT_EQ(ArgumentErrorMessage([&] { t.SetParameters(0.0L, 0.0L, 0.0L); }),
              MessageOf(1301, "0"));
    EXPECT_EQ(ArgumentErrorMessage([&] { t.SetParameters(2147483647.0L, 0.0L, 0.0L); }),
              MessageOf(1303, "2147483647"));
    EXPECT_EQ(ArgumentErrorMessage([&] { t.SetParameters(-3.0L, 0.0L, 0.0L); }),
              MessageOf(1301, "0"));
    // The entered parameter and the value in force are separate: the rejected -3 stays readable as
    // the parameter, while the distribution goes on with 4.
    EXPECT_EQ(t.Parameter(1).Value, -3.0L);
    EXPECT_EQ(t.DegreesOfFreedom(), 4.0L);
    EXPECT_EQ(t.Cdf(1.3L), cdf);
    EXPECT_EQ(t.Density(1.3L), density);
    EXPECT_EQ(t.RandomScale(), scale);
    EXPECT_EQ(ArgumentErrorMessage([] { StudentTDistribution bad(0.0L); }), MessageOf(1301, "0"));
}

// Accuracy against Boost where the Cdf is exact (ν ≤ 1000), and what the
// normal approximation reaches above. The six-term log-gamma series is good to
// about 1e-10 in ln Γ; its errors largely cancel in the normaliser and the
// incomplete beta, which leaves a few 1e-11 relative.
TEST(StudentT, AgreesWithBoost) {
    const long double nus[] = {0.3L, 1.0L, 2.0L, 2.5L, 5.0L, 12.0L, 30.0L, 117.0L, 1000.0L};
    // Mostly negative points, since the lower tail holds the small probabilities where relative
    // error is hardest to keep; at 80 the Cdf is near 1 and the check is far easier.
    const long double ts[] = {-300.0L, -25.0L, -4.0L, -1.5L, -0.2L, 0.05L, 0.9L, 2.2L, 6.0L, 80.0L};
    double worstCdf = 0, worstDensity = 0;
    for (long double nu : nus) {
        boost::math::students_t_distribution<long double> ref(nu);
        StudentTDistribution t(nu);
        for (long double x : ts) {
            // The lower tail, where the values are small, is compared relatively.
            const long double expected = boost::math::cdf(ref, x);
            const double cdfError = static_cast<double>(std::fabs(t.Cdf(x) - expected) / expected);
            const long double expectedDensity = boost::math::pdf(ref, x);
            const double densityError =
                static_cast<double>(std::fabs(t.Density(x) - expectedDensity) / expectedDensity);
            EXPECT_LT(cdfError, 5e-11)
                << "nu " << static_cast<double>(nu) << " t " << static_cast<double>(x);
            EXPECT_LT(densityError, 2e-11)
                << "nu " << static_cast<double>(nu) << " t " << static_cast<double>(x);
            // The maxima do not decide the test; they are collected for the printed summary.
            worstCdf = std::max(worstCdf, cdfError);
            worstDensity = std::max(worstDensity, densityError);
        }
    }
    std::printf("Student t vs Boost, nu <= 1000: worst relative error Cdf %.3g, Density %.3g\n",
                worstCdf, worstDensity);

    // Above 1000 degrees of freedom the Cdf is the normal probability: off by
    // O(1/ν) from the t distribution.
    double worstApprox = 0;
    for (long double nu : {1001.0L, 1e4L, 1e6L}) {
        boost::math::students_t_distribution<long double> ref(nu);
        StudentTDistribution t(nu);
        for (long double x : {-4.0L, -1.0L, 0.5L, 2.0L, 3.5L}) {
            const double error =
                static_cast<double>(std::fabs(t.Cdf(x) - boost::math::cdf(ref, x)));
            // The limit shrinks with ν: about 2e-4 at 1001 and 2e-7 at a million.
            EXPECT_LT(error, 0.2 / static_cast<double>(nu));
            // Multiplying by ν removes the expected 1/ν decline, so that errors for different ν
            // can share one maximum.
            worstApprox = std::max(worstApprox, error * static_cast<double>(nu));
        }
    }
    std::printf("Student t normal approximation: worst absolute Cdf error %.3g / nu\n",
                worstApprox);
}

} // namespace
