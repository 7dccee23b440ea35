// SPDX-License-Identifier: BSD-3-Clause
// Noncentral t distribution: reference values, identities, the hand-over to
// the central t, parameter handling, moments, the series start factors, and
// accuracy against Boost.Math over a grid.

#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/beta.hpp>

#include <cmath>
#include <cstdio>
#include <string>

#include "distrib/extended_math.h"
#include "distrib/noncentral_t_distribution.h"
#include "distrib/special_functions.h"
#include "distrib/student_t_distribution.h"
#include "support_noncentral_t.h"
#include "support_reference.h"

namespace {

using testing_reference::FromReference;
using testing_reference::Reference;
using testing_reference::ToReference;

using distrib::ArgumentError;
using distrib::NoncentralTDistribution;
using BoostNct = boost::math::non_central_t_distribution<Reference>;
using distrib_test::Where;

template <typename F> std::string ArgumentErrorMessage(F&& f) {
    try {
        f();
    } catch (const ArgumentError& e) {
        return e.what();
    }
    return "<no ArgumentError>";
}

TEST(NoncentralT, CdfReferenceValues) {
    struct Row {
        distrib::Extended nu, delta, t, cdf, tolerance;
    };
    // Values computed at high precision; the six-term log-gamma series limits
    // the Cdf to a few 1e-11, and the series stops on an absolute tolerance.
    const Row rows[] = {
        {10.0_ext, 1.0_ext, 2.0_ext, 0.80761156253037526_ext, 5e-11_ext},
        {5.0_ext, 2.0_ext, -1.0_ext, 0.0023163756540751190_ext, 5e-11_ext},
        {4.0_ext, 3.0_ext, 5.0_ext, 0.80061754807258895_ext, 5e-11_ext},
        {19.0_ext, 1.0_ext, -8.94427191_ext, 2.0519299856008751e-10_ext, 5e-12_ext},
        {200.0_ext, 42.0_ext, 40.0_ext, 0.17929226542613979_ext, 5e-11_ext},
        {290.68212890625_ext, 581.3642578125_ext, 609.58770751953125_ext, 0.86356828777690423_ext,
         5e-11_ext},
        {20.0_ext, -1.5_ext, 3.0_ext, 0.99997646693770_ext, 5e-11_ext},
        // Φ(−10) is lost to cancellation in 1 − P(½, 50): the series gives
        // 2.10708e-19 against the exact 2.10715e-19.
        {30.0_ext, 10.0_ext, 1.0_ext, 2.1071537473145975e-19_ext, 1e-23_ext},
    };
    for (const Row& r : rows) {
        NoncentralTDistribution d(r.nu, r.delta);
        EXPECT_NEAR(static_cast<double>(d.Cdf(r.t)), static_cast<double>(r.cdf),
                    static_cast<double>(r.tolerance))
            << Where(r.nu, r.delta, r.t);
    }
}

TEST(NoncentralT, DensityReferenceValues) {
    struct Row {
        distrib::Extended nu, delta, t;
        double density, tolerance;
    };
    const Row rows[] = {
        {10.0_ext, 1.0_ext, 2.0_ext, 0.225424, 5e-7},
        {5.0_ext, 2.0_ext, -1.0_ext, 0.00506968, 5e-9},
        {20.0_ext, -1.5_ext, 3.0_ext, 6.94580e-05, 5e-10},
        {4.0_ext, 3.0_ext, 5.0_ext, 0.104214, 5e-7},
        {7.0_ext, 1.2_ext, 0.0_ext, 0.187395, 5e-7},
    };
    for (const Row& r : rows) {
        NoncentralTDistribution d(r.nu, r.delta);
        EXPECT_NEAR(static_cast<double>(d.Density(r.t)), r.density, r.tolerance)
            << Where(r.nu, r.delta, r.t);
    }
}

// Within the accuracy of the incomplete gamma ratio (its series stops at 5e-12
// relative) and of the log-gamma series (ln Γ(1) is not exactly 0).
TEST(NoncentralT, AtZeroTheCdfIsPhiOfMinusDeltaAndTheDensityIsScaledCentral) {
    for (distrib::Extended nu : {1.0_ext, 3.0_ext, 25.0_ext, 5000.0_ext}) {
        SCOPED_TRACE(static_cast<double>(nu));
        EXPECT_NEAR(static_cast<double>(NoncentralTDistribution(nu, 1.0_ext).Cdf(0.0_ext)),
                    0.15865525393145705, 3e-12);
        EXPECT_NEAR(static_cast<double>(NoncentralTDistribution(nu, -1.0_ext).Cdf(0.0_ext)),
                    0.84134474606854295, 3e-12);
        for (distrib::Extended delta : {-3.0_ext, 0.5_ext, 1.2_ext, 12.0_ext}) {
            NoncentralTDistribution d(nu, delta);
            const distrib::Extended expected =
                xmath::exp(-delta * delta / 2.0_ext) * d.CentralT().Density(0.0_ext);
            EXPECT_NEAR(static_cast<double>(d.Density(0.0_ext) / expected), 1.0, 2e-11);
        }
    }
}

TEST(NoncentralT, ReflectionIdentities) {
    for (distrib::Extended nu : {2.5_ext, 19.0_ext, 400.0_ext}) {
        for (distrib::Extended delta : {0.2_ext, 1.0_ext, 8.9_ext, 60.0_ext}) {
            NoncentralTDistribution positive(nu, delta), negative(nu, -delta);
            for (distrib::Extended t :
                 {-70.0_ext, -9.0_ext, -1.0_ext, 0.0_ext, 0.4_ext, 3.0_ext, 9.5_ext, 64.0_ext}) {
                EXPECT_EQ(negative.Cdf(t), 1.0_ext - positive.Cdf(-t)) << Where(nu, delta, t);
                EXPECT_EQ(negative.Density(t), positive.Density(-t)) << Where(nu, delta, t);
            }
        }
    }
}

TEST(NoncentralT, ZeroNoncentralityIsHandedToTheCentralT) {
    for (distrib::Extended nu : {0.7_ext, 6.0_ext, 1500.0_ext}) {
        for (distrib::Extended delta : {0.0_ext, 4.9e-12_ext, -4.9e-12_ext}) {
            NoncentralTDistribution d(nu, delta);
            for (distrib::Extended t : {-3.0_ext, 0.0_ext, 1.7_ext}) {
                EXPECT_EQ(d.Cdf(t), d.CentralT().Cdf(t)) << Where(nu, delta, t);
                EXPECT_EQ(d.Density(t), d.CentralT().Density(t)) << Where(nu, delta, t);
            }
        }
        // Just above the tolerance the series runs: exact even where the central
        // t takes its normal approximation (ν > 1000).
        NoncentralTDistribution d(nu, 1e-11_ext);
        const boost::math::students_t_distribution<Reference> central(ToReference(nu));
        for (distrib::Extended t : {-3.0_ext, 1.7_ext}) {
            EXPECT_NE(d.Cdf(t), d.CentralT().Cdf(t)) << Where(nu, 1e-11_ext, t);
            EXPECT_NEAR(static_cast<double>(d.Cdf(t)),
                        static_cast<double>(boost::math::cdf(central, ToReference(t))), 1e-11);
            EXPECT_NEAR(static_cast<double>(d.Density(t)),
                        static_cast<double>(boost::math::pdf(central, ToReference(t))), 1e-11);
        }
    }
}

TEST(NoncentralT, SupportEnds) {
    for (distrib::Extended delta : {-30.0_ext, 2.0_ext}) {
        NoncentralTDistribution d(9.0_ext, delta);
        EXPECT_EQ(d.Cdf(-2147483648.0_ext), 0.0_ext);
        EXPECT_EQ(d.Cdf(2147483648.0_ext), 1.0_ext);
        EXPECT_EQ(d.Density(-2147483648.0_ext), 0.0_ext);
        EXPECT_EQ(d.Density(2147483648.0_ext), 0.0_ext);
    }
}

TEST(NoncentralT, RejectedParametersLeaveTheDistributionAsItWas) {
    NoncentralTDistribution d(12.0_ext, -2.5_ext);
    const distrib::Extended cdf = d.Cdf(-1.0_ext), density = d.Density(-1.0_ext);
    struct Row {
        distrib::Extended nu, delta;
        std::string message;
    };
    const Row rows[] = {
        {12.0_ext, 2147483647.0_ext, distrib::ArgumentErrorText(1303) + "2147483647"},
        {12.0_ext, -2147483647.0_ext, distrib::ArgumentErrorText(1305) + "-2147483647"},
        {0.0_ext, 1.0_ext, distrib::ArgumentErrorText(1301) + "0"},
        {2147483647.0_ext, 1.0_ext, distrib::ArgumentErrorText(1303) + "2147483647"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ArgumentErrorMessage([&] { d.SetParameters(r.nu, r.delta, 0.0_ext); }),
                  r.message);
        EXPECT_EQ(d.DegreesOfFreedom(), 12.0_ext);
        EXPECT_EQ(d.Noncentrality(), -2.5_ext);
        EXPECT_EQ(d.CentralT().DegreesOfFreedom(), 12.0_ext);
        EXPECT_EQ(d.Cdf(-1.0_ext), cdf);
        EXPECT_EQ(d.Density(-1.0_ext), density);
    }
}

// Beyond |δ| ≈ 65536 the term indices would leave 32 bits: the parameters are
// accepted, but Cdf and Density refuse with an argument error.
TEST(NoncentralT, NoncentralityTooLargeForTheSeries) {
    NoncentralTDistribution d(50.0_ext, 1.0_ext);
    for (distrib::Extended delta : {65536.0_ext, -65536.0_ext, 1e6_ext}) {
        EXPECT_NO_THROW(d.SetParameters(50.0_ext, delta, 0.0_ext));
        EXPECT_EQ(d.Noncentrality(), delta);
        EXPECT_THROW(d.Cdf(delta), ArgumentError);
        EXPECT_THROW(d.Density(delta), ArgumentError);
        EXPECT_THROW(d.Density(0.0_ext), ArgumentError);
    }
    // Just inside the limit the series still runs (about 1.1 million terms),
    // and ends although rounding in the remaining Poisson mass keeps its
    // stopping test from passing.
    d.SetParameters(50.0_ext, 65535.0_ext, 0.0_ext);
    const distrib::Extended mean = d.Mean();
    // With δ this large, T ≈ δ·√(ν/V) for V chi-square: F(t) ≈ P(V ≥ ν·δ²/t²)
    // to within the relative spread of the normal part, 1/δ.
    const boost::math::chi_squared_distribution<Reference> chiSquare(ToReference(50.0_ext));
    const distrib::Extended sd = d.StdDev();
    for (distrib::Extended t : {mean - 2.0_ext * sd, mean, mean + sd}) {
        const distrib::Extended v = 50.0_ext * 65535.0_ext * 65535.0_ext / (t * t);
        EXPECT_NEAR(static_cast<double>(d.Cdf(t)),
                    static_cast<double>(boost::math::cdf(complement(chiSquare, ToReference(v)))),
                    1e-4);
    }
}

TEST(NoncentralT, Moments) {
    struct Row {
        distrib::Extended nu, delta;
        double mean, variance;
    };
    const Row rows[] = {{3.0_ext, 1.0_ext, 1.381977, 4.090141},
                        {10.0_ext, 2.0_ext, 2.167445, 1.552184}};
    for (const Row& r : rows) {
        NoncentralTDistribution d(r.nu, r.delta);
        EXPECT_NEAR(static_cast<double>(d.Mean()), r.mean, 5e-7);
        EXPECT_NEAR(static_cast<double>(d.Variance()), r.variance, 5e-7);
        EXPECT_NEAR(static_cast<double>(d.StdDev()), xmath::sqrt(r.variance), 5e-7);
    }
    NoncentralTDistribution one(1.0_ext, 2.0_ext);
    EXPECT_FALSE(one.HasMean());
    EXPECT_EQ(ArgumentErrorMessage([&] { one.Mean(); }), distrib::ArgumentErrorText(1362));
    NoncentralTDistribution two(2.0_ext, 2.0_ext);
    EXPECT_TRUE(two.HasMean());
    EXPECT_FALSE(two.HasVariance());
    EXPECT_EQ(ArgumentErrorMessage([&] { two.Variance(); }), distrib::ArgumentErrorText(1363));
    EXPECT_EQ(ArgumentErrorMessage([&] { two.StdDev(); }), distrib::ArgumentErrorText(1363));
    EXPECT_TRUE(NoncentralTDistribution(2.0001_ext, 2.0_ext).HasVariance());
}

// The start factors keep their direct form (coefficient times two powers)
// wherever it is finite, and switch to logarithms where it overflowed.
TEST(NoncentralT, SeriesStartFactor) {
    using distrib::RaisePower;
    using distrib::detail::SeriesStartFactor;
    struct Ordinary {
        distrib::Extended logCoefficient, y, a, b;
    };
    const Ordinary ordinary[] = {
        {3.1_ext, 0.3_ext, 0.5_ext, 5.0_ext},
        {250.0_ext, 0.6_ext, 400.5_ext, 61.0_ext},
        {-2.0_ext, 0.999_ext, 3.0_ext, 0.25_ext},
        {11000.0_ext, 0.5_ext, 8000.5_ext, 8000.0_ext},
    };
    for (const Ordinary& o : ordinary) {
        const distrib::Extended c = xmath::exp(o.logCoefficient);
        const distrib::Extended yRaised = RaisePower(o.y, o.a),
                                complementRaised = RaisePower(1.0_ext - o.y, o.b);
        EXPECT_EQ(SeriesStartFactor(o.logCoefficient, c, o.y, 1.0_ext - o.y, o.a, o.b, yRaised,
                                    complementRaised),
                  c * yRaised * complementRaised);
    }

    // ν 19999, δ ≈ −141 (λ near 9940), t near the mean: Γ(a+b)/(Γ(a+1)Γ(b)) alone
    // is far beyond the 80-bit range while the step of the incomplete beta is modest.
    const distrib::Extended a = 9940.5_ext, b = 19999.0_ext / 2.0_ext, t = 141.0_ext,
                            y = t * t / (t * t + 19999.0_ext);
    const distrib::Extended logCoefficient =
        distrib::LogGamma(a + b) - distrib::LogGamma(a + 1.0_ext) - distrib::LogGamma(b);
    ASSERT_TRUE(xmath::isinf(xmath::exp(logCoefficient)));
    const distrib::Extended factor =
        SeriesStartFactor(logCoefficient, xmath::exp(logCoefficient), y, 1.0_ext - y, a, b,
                          RaisePower(y, a), RaisePower(1.0_ext - y, b));
    const distrib::Extended expected = FromReference(boost::math::ibeta_derivative(
                                           ToReference(a), ToReference(b), ToReference(y))) *
                                       y * (1.0_ext - y) / a;
    EXPECT_NEAR(static_cast<double>(factor / expected), 1.0, 1e-9);
    // A zero power base with a positive power gives 0 in either form.
    EXPECT_EQ(SeriesStartFactor(logCoefficient, xmath::exp(logCoefficient), 0.0_ext, 1.0_ext, a, b,
                                0.0_ext, 1.0_ext),
              0.0_ext);
}

// Density as the derivative of the Cdf: a Richardson-extrapolated central difference.
distrib::Extended CdfSlope(const NoncentralTDistribution& d, distrib::Extended t,
                           distrib::Extended h) {
    const distrib::Extended wide = (d.Cdf(t + h) - d.Cdf(t - h)) / (2.0_ext * h);
    const distrib::Extended narrow = (d.Cdf(t + h / 2.0_ext) - d.Cdf(t - h / 2.0_ext)) / h;
    return (4.0_ext * narrow - wide) / 3.0_ext;
}

// Boost.Math (1.74) as the independent reference. Its density is unreliable far
// in the tails (it halves the true value at ν 30, δ 10, t 1): densities are
// compared with Boost only in the bulk, elsewhere with the slope of our Cdf.
// Tolerances: the six-term log-gamma series is good to about 1e-10 in ln Γ,
// which carries into the Poisson weights and so into the Cdf; the density's
// series stops when one odd term falls below 5e-12 absolute, which for large
// λ leaves up to about 1e-5 relative in the bulk, and in the upper tail for
// large ν can end before the terms that matter (density values there are far
// below 1e-6 and are checked only absolutely).
TEST(NoncentralT, AgreesWithBoostOverAGrid) {
    const distrib::Extended nus[] = {2.0_ext,   3.5_ext,    10.0_ext,   30.0_ext,
                                     150.0_ext, 1000.0_ext, 10000.0_ext};
    const distrib::Extended deltas[] = {-200.0_ext, -41.0_ext, -8.9_ext, -1.0_ext, 0.3_ext,
                                        2.0_ext,    9.5_ext,   60.0_ext, 200.0_ext};
    const distrib::Extended zs[] = {-12.0_ext, -6.0_ext, -3.0_ext, -1.0_ext, 0.0_ext,
                                    0.7_ext,   2.0_ext,  5.0_ext,  12.0_ext};
    double worstCdf = 0, worstDensity = 0, worstSlope = 0;
    std::string worstCdfAt, worstDensityAt, worstSlopeAt;
    for (distrib::Extended nu : nus) {
        for (distrib::Extended delta : deltas) {
            NoncentralTDistribution d(nu, delta);
            const BoostNct ref(ToReference(nu), ToReference(delta));
            // A spread that works also where the variance does not exist.
            const distrib::Extended spread =
                1.0_ext + xmath::fabs(delta) / xmath::sqrt(2.0_ext * nu);
            for (distrib::Extended z : zs) {
                const distrib::Extended t = delta + z * spread;
                const double cdfError = static_cast<double>(
                    xmath::fabs(d.Cdf(t) - FromReference(boost::math::cdf(ref, ToReference(t)))));
                EXPECT_LT(cdfError, 2e-10) << Where(nu, delta, t);
                if (cdfError > worstCdf) {
                    worstCdf = cdfError;
                    worstCdfAt = Where(nu, delta, t);
                }
                const distrib::Extended density = d.Density(t);
                const distrib::Extended cdf = d.Cdf(t);
                if (cdf > 0.01_ext && cdf < 0.99_ext) {
                    const distrib::Extended expected =
                        FromReference(boost::math::pdf(ref, ToReference(t)));
                    const double error =
                        static_cast<double>(xmath::fabs(density - expected) / expected);
                    EXPECT_LT(error, 2e-5) << Where(nu, delta, t);
                    if (error > worstDensity) {
                        worstDensity = error;
                        worstDensityAt = Where(nu, delta, t);
                    }
                } else {
                    const distrib::Extended slope = CdfSlope(d, t, 1e-3_ext * spread);
                    const double error = static_cast<double>(xmath::fabs(density - slope));
                    EXPECT_LT(error, 1e-6) << Where(nu, delta, t);
                    if (error > worstSlope) {
                        worstSlope = error;
                        worstSlopeAt = Where(nu, delta, t);
                    }
                }
            }
        }
    }
    std::printf("Noncentral t vs Boost: worst absolute Cdf error %.3g at %s\n", worstCdf,
                worstCdfAt.c_str());
    std::printf("  worst relative density error (bulk) %.3g at %s\n", worstDensity,
                worstDensityAt.c_str());
    std::printf("  worst density - Cdf slope (tails) %.3g at %s\n", worstSlope,
                worstSlopeAt.c_str());
}

// Large control samples: ν 19999 and 99999 with |δ| up to 2000, where the
// start factors go through logarithms.
TEST(NoncentralT, LargeDegreesOfFreedomStayFiniteAndAgreeWithBoost) {
    double worstCdf = 0, worstDensity = 0;
    std::string worstCdfAt, worstDensityAt;
    for (distrib::Extended nu : {19999.0_ext, 99999.0_ext}) {
        for (distrib::Extended delta :
             {-2000.0_ext, -512.0_ext, -141.4_ext, -8.9_ext, 128.0_ext, 700.0_ext, 2000.0_ext}) {
            NoncentralTDistribution d(nu, delta);
            const BoostNct ref(ToReference(nu), ToReference(delta));
            const distrib::Extended mean = d.Mean(), sd = d.StdDev();
            for (distrib::Extended z : {-40.0_ext, -8.0_ext, -2.0_ext, -0.5_ext, 0.0_ext, 1.0_ext,
                                        3.0_ext, 8.0_ext, 40.0_ext}) {
                const distrib::Extended t = mean + z * sd;
                const distrib::Extended cdf = d.Cdf(t), density = d.Density(t);
                ASSERT_TRUE(xmath::isfinite(cdf) && xmath::isfinite(density))
                    << Where(nu, delta, t);
                EXPECT_GE(cdf, -2e-10_ext);
                EXPECT_LE(cdf, 1.0_ext + 2e-10_ext);
                if (xmath::fabs(z) > 3.0_ext)
                    continue;
                const double cdfError = static_cast<double>(
                    xmath::fabs(cdf - FromReference(boost::math::cdf(ref, ToReference(t)))));
                EXPECT_LT(cdfError, 2e-10) << Where(nu, delta, t);
                if (cdfError > worstCdf) {
                    worstCdf = cdfError;
                    worstCdfAt = Where(nu, delta, t);
                }
                // The density's series stops on an absolute 5e-12 per term.
                const distrib::Extended expected =
                    FromReference(boost::math::pdf(ref, ToReference(t)));
                const double densityError =
                    static_cast<double>(xmath::fabs(density - expected) / expected);
                EXPECT_LT(densityError, 2e-5) << Where(nu, delta, t);
                if (densityError > worstDensity) {
                    worstDensity = densityError;
                    worstDensityAt = Where(nu, delta, t);
                }
            }
            for (distrib::Extended t : {-1e6_ext, -1.0_ext, 0.0_ext, 1.0_ext, 1e6_ext}) {
                ASSERT_TRUE(xmath::isfinite(d.Cdf(t)) && xmath::isfinite(d.Density(t)))
                    << Where(nu, delta, t);
            }
        }
    }
    std::printf("Large nu vs Boost: worst absolute Cdf error %.3g at %s\n", worstCdf,
                worstCdfAt.c_str());
    std::printf("  worst relative density error %.3g at %s\n", worstDensity,
                worstDensityAt.c_str());
}

} // namespace
