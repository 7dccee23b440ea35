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

#include "distrib/extended_math.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"
#include "distrib/special_functions.h"
#include "distrib/student_t_distribution.h"
#include "support_reference.h"

namespace {

using testing_reference::FromReference;
using testing_reference::Reference;
using testing_reference::ToReference;

using distrib::ArgumentError;
using distrib::StudentTDistribution;

constexpr distrib::Extended Pi = 3.14159265358979323851_ext;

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
    for (distrib::Extended nu :
         {0.5_ext, 1.0_ext, 2.0_ext, 7.5_ext, 1000.0_ext, 1001.0_ext, 1e6_ext}) {
        StudentTDistribution t(nu);
        EXPECT_EQ(t.Cdf(0.0_ext), 0.5_ext) << "nu " << static_cast<double>(nu);
        for (distrib::Extended x : {0.01_ext, 0.7_ext, 1.96_ext, 4.0_ext, 30.0_ext, 6e4_ext}) {
            EXPECT_NEAR(static_cast<double>(t.Cdf(-x) + t.Cdf(x)), 1.0, 1e-18)
                << "nu " << static_cast<double>(nu) << " t " << static_cast<double>(x);
        }
    }
}

TEST(StudentT, DensityAtZeroIsTheNormaliser) {
    for (distrib::Extended nu : {0.3_ext, 1.0_ext, 4.0_ext, 250.0_ext}) {
        StudentTDistribution t(nu);
        EXPECT_EQ(t.Density(0.0_ext), xmath::exp(t.LogNormaliser()));
    }
    EXPECT_NEAR(static_cast<double>(StudentTDistribution(1.0_ext).Density(0.0_ext)),
                static_cast<double>(1.0_ext / Pi), 1e-10);
}

TEST(StudentT, NormalApproximationStartsAbove1000DegreesOfFreedom) {
    const distrib::Extended x = 1.96_ext;
    const distrib::Extended beta =
        distrib::IncompleteBetaRatio(1000.0_ext / (1000.0_ext + x * x), 500.0_ext, 0.5_ext);
    EXPECT_EQ(StudentTDistribution(1000.0_ext).Cdf(x), 1.0_ext - beta / 2.0_ext);
    EXPECT_EQ(StudentTDistribution(1000.0_ext).Cdf(-x), beta / 2.0_ext);

    const distrib::Extended p = distrib::IncompleteGammaRatio(x * x / 2.0_ext, 0.5_ext);
    EXPECT_EQ(StudentTDistribution(1001.0_ext).Cdf(x), (1.0_ext + p) / 2.0_ext);
    EXPECT_EQ(StudentTDistribution(1001.0_ext).Cdf(-x), (1.0_ext - p) / 2.0_ext);
    EXPECT_NEAR(static_cast<double>(StudentTDistribution(1001.0_ext).Cdf(x)), 0.9750021048517795,
                1e-11);
}

TEST(StudentT, SupportEnds) {
    StudentTDistribution t(3.0_ext);
    const distrib::Extended below = -2147483648.0_ext, above = 2147483648.0_ext;
    EXPECT_EQ(t.Density(below), 0.0_ext);
    EXPECT_EQ(t.Density(above), 0.0_ext);
    EXPECT_EQ(t.Cdf(below), 0.0_ext);
    EXPECT_EQ(t.Cdf(above), 1.0_ext);
    EXPECT_TRUE(t.InSupport(-2147483647.0_ext));
    EXPECT_TRUE(t.InSupport(2147483647.0_ext));
}

TEST(StudentT, MomentsAndTheirExistence) {
    struct Row {
        distrib::Extended nu;
        bool hasMean, hasVariance;
        double variance; // when it exists
    };
    const Row rows[] = {
        {0.5_ext, false, false, 0}, {1.0_ext, false, false, 0},        {1.0001_ext, true, false, 0},
        {2.0_ext, true, false, 0},  {2.0001_ext, true, true, 20001.0}, {3.0_ext, true, true, 3.0},
        {4.0_ext, true, true, 2.0}, {102.0_ext, true, true, 1.02},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<double>(r.nu));
        StudentTDistribution t(r.nu);
        EXPECT_EQ(t.HasMean(), r.hasMean);
        EXPECT_EQ(t.HasVariance(), r.hasVariance);
        if (r.hasMean)
            EXPECT_EQ(t.Mean(), 0.0_ext);
        else
            EXPECT_EQ(ArgumentErrorMessage([&] { t.Mean(); }), MessageOf(1362));
        if (r.hasVariance) {
            EXPECT_NEAR(static_cast<double>(t.Variance()), r.variance, 1e-12 * r.variance);
            EXPECT_NEAR(static_cast<double>(t.StdDev()), xmath::sqrt(r.variance),
                        1e-12 * r.variance);
        } else {
            EXPECT_EQ(ArgumentErrorMessage([&] { t.Variance(); }), MessageOf(1363));
            EXPECT_EQ(ArgumentErrorMessage([&] { t.StdDev(); }), MessageOf(1363));
        }
    }
}

TEST(StudentT, RandomScale) {
    EXPECT_EQ(StudentTDistribution(1.0_ext).RandomScale(), 1.0_ext);
    EXPECT_EQ(StudentTDistribution(0.5_ext).RandomScale(), 0.5_ext);
    EXPECT_EQ(StudentTDistribution(0.02_ext).RandomScale(), xmath::sqrt(0.01_ext));
    // ν = 5: √10 · 4 / 6^(3/2).
    EXPECT_NEAR(static_cast<double>(StudentTDistribution(5.0_ext).RandomScale()),
                xmath::sqrt(10.0) * 4.0 / xmath::pow(6.0, 1.5), 1e-15);
    // The direct form overflows from about ν = 5297; above 4096 the bound is
    // formed from log1p(±1/ν) and is stated to be within 8·2⁻⁶⁴ relative of the
    // true value. The reference is the direct form at 50 digits, where the
    // cancellation of its terms near 1e10 still leaves 40.
    using Big = boost::multiprecision::cpp_bin_float_50;
    const auto trueScale = [](distrib::Extended nu) {
        const Big n(ToReference(nu));
        return exp((n - 1) / 4 * log(n - 1) + log(2 * n) / 2 - (n + 1) / 4 * log(n + 1));
    };
    const distrib::Extended statedError = 8.0_ext * xmath::ldexp(1.0_ext, -64);
    for (distrib::Extended nu :
         {4096.5_ext, 4097.0_ext, 5297.0_ext, 123456.789_ext, 1e6_ext, 2147483646.0_ext}) {
        const distrib::Extended scale = StudentTDistribution(nu).RandomScale();
        const Big truth = trueScale(nu);
        const distrib::Extended relative =
            FromReference(static_cast<Reference>(abs(Big(ToReference(scale)) - truth) / truth));
        EXPECT_LE(relative, statedError) << static_cast<double>(nu);
    }
    // Where both forms are finite they agree (the direct one loses about 13
    // bits to its large powers here).
    const distrib::Extended nu = 4096.5_ext;
    const distrib::Extended direct = distrib::RaisePower(nu - 1.0_ext, (nu - 1.0_ext) / 4.0_ext) *
                                     xmath::sqrt(2.0_ext * nu) /
                                     distrib::RaisePower(nu + 1.0_ext, (nu + 1.0_ext) / 4.0_ext);
    EXPECT_NEAR(static_cast<double>(StudentTDistribution(nu).RandomScale() / direct), 1.0, 1e-14);
    EXPECT_EQ(StudentTDistribution(4000.0_ext).RandomScale(),
              distrib::RaisePower(3999.0_ext, 3999.0_ext / 4.0_ext) * xmath::sqrt(8000.0_ext) /
                  distrib::RaisePower(4001.0_ext, 4001.0_ext / 4.0_ext));
}

// Each branch of RandomValue, replayed from the same uniform stream.
TEST(StudentT, RandomValueTakesTheBranchForItsDegreesOfFreedom) {
    using distrib::SeedUniformRandom;
    using distrib::UniformRandom;
    auto polar = [](distrib::Extended nu) {
        for (;;) {
            const distrib::Extended u1 = 2.0_ext * UniformRandom() - 1.0_ext;
            const distrib::Extended u2 = 2.0_ext * UniformRandom() - 1.0_ext;
            if (u1 * u1 + u2 * u2 <= 1.0_ext)
                return nu == 1.0_ext ? u2 / u1 : xmath::sqrt(3.0_ext) * u2 / (u1 + 1.0_ext);
        }
    };
    auto ratioOfUniforms = [](distrib::Extended nu, distrib::Extended scale) {
        for (;;) {
            const distrib::Extended u = UniformRandom();
            const distrib::Extended x = (2.0_ext * UniformRandom() - 1.0_ext) * scale / u;
            if ((distrib::RaisePower(u, -4.0_ext / (nu + 1.0_ext)) - 1.0_ext) * nu >= x * x)
                return x;
        }
    };
    for (distrib::Extended nu : {1.0_ext, 3.0_ext, 1.0000001_ext, 1.5_ext, 2.9999999_ext, 8.0_ext,
                                 0.5_ext, 0.9999999_ext}) {
        SCOPED_TRACE(static_cast<double>(nu));
        StudentTDistribution t(nu);
        for (int seed = 1; seed <= 5; ++seed) {
            SeedUniformRandom(12345 * seed, 67890 + seed);
            distrib::Extended expected;
            if (nu == 1.0_ext || nu == 3.0_ext) {
                expected = polar(nu);
            } else if (nu > 1.0_ext) {
                expected = ratioOfUniforms(nu, t.RandomScale());
            } else {
                distrib::NormalDistribution normal(0.0_ext, 1.0_ext);
                distrib::GammaDistribution gamma(nu / 2.0_ext, 1.0_ext);
                const distrib::Extended z = normal.RandomValue();
                const distrib::Extended g = gamma.RandomValue();
                expected = z * xmath::sqrt(nu / 2.0_ext) / xmath::sqrt(g);
            }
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
    for (distrib::Extended nu : {0.5_ext, 1.0_ext, 1.5_ext, 3.0_ext, 10.0_ext, 40.0_ext}) {
        SCOPED_TRACE(static_cast<double>(nu));
        distrib::SeedUniformRandom(271828, 314159);
        StudentTDistribution t(nu);
        std::vector<distrib::Extended> sample(n);
        for (auto& x : sample)
            x = t.RandomValue();
        // Fractions below a few points: within 4.5 standard errors.
        for (distrib::Extended x : {-2.0_ext, -0.5_ext, 0.3_ext, 1.5_ext}) {
            distrib::Extended below = 0;
            for (distrib::Extended v : sample)
                below += v <= x;
            const double expected = static_cast<double>(t.Cdf(x));
            EXPECT_NEAR(static_cast<double>(below / n), expected,
                        4.5 * xmath::sqrt(expected * (1 - expected) / n));
        }
        if (nu > 4.0_ext) { // mean and variance with a finite fourth moment
            distrib::Extended sum = 0, squares = 0;
            for (distrib::Extended v : sample) {
                sum += v;
                squares += v * v;
            }
            const distrib::Extended mean = sum / n;
            const distrib::Extended variance = squares / n - mean * mean;
            const double sd = xmath::sqrt(static_cast<double>(t.Variance()));
            EXPECT_NEAR(static_cast<double>(mean), 0.0, 4.5 * sd / xmath::sqrt(n));
            const double kurtosisExcess = 6.0 / (static_cast<double>(nu) - 4.0);
            EXPECT_NEAR(static_cast<double>(variance / t.Variance()), 1.0,
                        4.5 * xmath::sqrt((2.0 + kurtosisExcess) / n));
        }
    }
}

// With ν this small the gamma variate underflows to 0 in most draws: the
// quotient has no finite value, and the draw fails with a floating-point error
// instead of returning NaN.
TEST(StudentT, TinyDegreesOfFreedomNeverGiveNaN) {
    distrib::SeedUniformRandom(11, 13);
    StudentTDistribution t(2e-5_ext);
    int finite = 0, failed = 0;
    for (int i = 0; i < 1000; ++i) {
        try {
            const distrib::Extended x = t.RandomValue();
            ASSERT_TRUE(xmath::isfinite(x));
            ++finite;
        } catch (const distrib::FloatingPointError&) {
            ++failed;
        }
    }
    EXPECT_GT(finite, 0);
    EXPECT_GT(failed, 0);
}

TEST(StudentT, RejectedParametersLeaveThePreviousDegreesOfFreedom) {
    StudentTDistribution t(4.0_ext);
    const distrib::Extended cdf = t.Cdf(1.3_ext), density = t.Density(1.3_ext),
                            scale = t.RandomScale();
    EXPECT_EQ(ArgumentErrorMessage([&] { t.SetParameters(0.0_ext, 0.0_ext, 0.0_ext); }),
              MessageOf(1301, "0"));
    EXPECT_EQ(ArgumentErrorMessage([&] { t.SetParameters(2147483647.0_ext, 0.0_ext, 0.0_ext); }),
              MessageOf(1303, "2147483647"));
    EXPECT_EQ(ArgumentErrorMessage([&] { t.SetParameters(-3.0_ext, 0.0_ext, 0.0_ext); }),
              MessageOf(1301, "0"));
    EXPECT_EQ(t.Parameter(1).Value, -3.0_ext);
    EXPECT_EQ(t.DegreesOfFreedom(), 4.0_ext);
    EXPECT_EQ(t.Cdf(1.3_ext), cdf);
    EXPECT_EQ(t.Density(1.3_ext), density);
    EXPECT_EQ(t.RandomScale(), scale);
    EXPECT_EQ(ArgumentErrorMessage([] { StudentTDistribution bad(0.0_ext); }),
              MessageOf(1301, "0"));
}

// Accuracy against Boost where the Cdf is exact (ν ≤ 1000), and what the
// normal approximation reaches above. The six-term log-gamma series is good to
// about 1e-10 in ln Γ; its errors largely cancel in the normaliser and the
// incomplete beta, which leaves a few 1e-11 relative.
TEST(StudentT, AgreesWithBoost) {
    const distrib::Extended nus[] = {0.3_ext,  1.0_ext,  2.0_ext,   2.5_ext,   5.0_ext,
                                     12.0_ext, 30.0_ext, 117.0_ext, 1000.0_ext};
    const distrib::Extended ts[] = {-300.0_ext, -25.0_ext, -4.0_ext, -1.5_ext, -0.2_ext,
                                    0.05_ext,   0.9_ext,   2.2_ext,  6.0_ext,  80.0_ext};
    double worstCdf = 0, worstDensity = 0;
    for (distrib::Extended nu : nus) {
        boost::math::students_t_distribution<Reference> ref(ToReference(nu));
        StudentTDistribution t(nu);
        for (distrib::Extended x : ts) {
            // The lower tail, where the values are small, is compared relatively.
            const distrib::Extended expected = FromReference(boost::math::cdf(ref, ToReference(x)));
            const double cdfError =
                static_cast<double>(xmath::fabs(t.Cdf(x) - expected) / expected);
            const distrib::Extended expectedDensity =
                FromReference(boost::math::pdf(ref, ToReference(x)));
            const double densityError =
                static_cast<double>(xmath::fabs(t.Density(x) - expectedDensity) / expectedDensity);
            EXPECT_LT(cdfError, 5e-11)
                << "nu " << static_cast<double>(nu) << " t " << static_cast<double>(x);
            EXPECT_LT(densityError, 2e-11)
                << "nu " << static_cast<double>(nu) << " t " << static_cast<double>(x);
            worstCdf = std::max(worstCdf, cdfError);
            worstDensity = std::max(worstDensity, densityError);
        }
    }
    std::printf("Student t vs Boost, nu <= 1000: worst relative error Cdf %.3g, Density %.3g\n",
                worstCdf, worstDensity);

    // Above 1000 degrees of freedom the Cdf is the normal probability: off by
    // O(1/ν) from the t distribution.
    double worstApprox = 0;
    for (distrib::Extended nu : {1001.0_ext, 1e4_ext, 1e6_ext}) {
        boost::math::students_t_distribution<Reference> ref(ToReference(nu));
        StudentTDistribution t(nu);
        for (distrib::Extended x : {-4.0_ext, -1.0_ext, 0.5_ext, 2.0_ext, 3.5_ext}) {
            const double error = static_cast<double>(
                xmath::fabs(t.Cdf(x) - FromReference(boost::math::cdf(ref, ToReference(x)))));
            EXPECT_LT(error, 0.2 / static_cast<double>(nu));
            worstApprox = std::max(worstApprox, error * static_cast<double>(nu));
        }
    }
    std::printf("Student t normal approximation: worst absolute Cdf error %.3g / nu\n",
                worstApprox);
}

} // namespace
