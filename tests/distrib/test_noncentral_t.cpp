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

#include "distrib/noncentral_t_distribution.h"
#include "distrib/special_functions.h"
#include "distrib/student_t_distribution.h"
#include "support_noncentral_t.h"

namespace {

using distrib::ArgumentError;
using distrib::NoncentralTDistribution;
using BoostNct = boost::math::non_central_t_distribution<long double>;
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
        long double nu, delta, t, cdf, tolerance;
    };
    // Values computed at high precision; the six-term log-gamma series limits
    // the Cdf to a few 1e-11, and the series stops on an absolute tolerance.
    const Row rows[] = {
        {10.0L, 1.0L, 2.0L, 0.80761156253037526L, 5e-11L},
        {5.0L, 2.0L, -1.0L, 0.0023163756540751190L, 5e-11L},
        {4.0L, 3.0L, 5.0L, 0.80061754807258895L, 5e-11L},
        {19.0L, 1.0L, -8.94427191L, 2.0519299856008751e-10L, 5e-12L},
        {200.0L, 42.0L, 40.0L, 0.17929226542613979L, 5e-11L},
        {290.68212890625L, 581.3642578125L, 609.58770751953125L, 0.86356828777690423L, 5e-11L},
        {20.0L, -1.5L, 3.0L, 0.99997646693770L, 5e-11L},
        // Φ(−10) is lost to cancellation in 1 − P(½, 50): the series gives
        // 2.10708e-19 against the exact 2.10715e-19.
        {30.0L, 10.0L, 1.0L, 2.1071537473145975e-19L, 1e-23L},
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
        long double nu, delta, t;
        double density, tolerance;
    };
    const Row rows[] = {
        {10.0L, 1.0L, 2.0L, 0.225424, 5e-7},      {5.0L, 2.0L, -1.0L, 0.00506968, 5e-9},
        {20.0L, -1.5L, 3.0L, 6.94580e-05, 5e-10}, {4.0L, 3.0L, 5.0L, 0.104214, 5e-7},
        {7.0L, 1.2L, 0.0L, 0.187395, 5e-7},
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
    for (long double nu : {1.0L, 3.0L, 25.0L, 5000.0L}) {
        SCOPED_TRACE(static_cast<double>(nu));
        EXPECT_NEAR(static_cast<double>(NoncentralTDistribution(nu, 1.0L).Cdf(0.0L)),
                    0.15865525393145705, 3e-12);
        EXPECT_NEAR(static_cast<double>(NoncentralTDistribution(nu, -1.0L).Cdf(0.0L)),
                    0.84134474606854295, 3e-12);
        for (long double delta : {-3.0L, 0.5L, 1.2L, 12.0L}) {
            NoncentralTDistribution d(nu, delta);
            const long double expected =
                std::exp(-delta * delta / 2.0L) * d.CentralT().Density(0.0L);
            EXPECT_NEAR(static_cast<double>(d.Density(0.0L) / expected), 1.0, 2e-11);
        }
    }
}

TEST(NoncentralT, ReflectionIdentities) {
    for (long double nu : {2.5L, 19.0L, 400.0L}) {
        for (long double delta : {0.2L, 1.0L, 8.9L, 60.0L}) {
            NoncentralTDistribution positive(nu, delta), negative(nu, -delta);
            for (long double t : {-70.0L, -9.0L, -1.0L, 0.0L, 0.4L, 3.0L, 9.5L, 64.0L}) {
                EXPECT_EQ(negative.Cdf(t), 1.0L - positive.Cdf(-t)) << Where(nu, delta, t);
                EXPECT_EQ(negative.Density(t), positive.Density(-t)) << Where(nu, delta, t);
            }
        }
    }
}

TEST(NoncentralT, ZeroNoncentralityIsHandedToTheCentralT) {
    for (long double nu : {0.7L, 6.0L, 1500.0L}) {
        for (long double delta : {0.0L, 4.9e-12L, -4.9e-12L}) {
            NoncentralTDistribution d(nu, delta);
            for (long double t : {-3.0L, 0.0L, 1.7L}) {
                EXPECT_EQ(d.Cdf(t), d.CentralT().Cdf(t)) << Where(nu, delta, t);
                EXPECT_EQ(d.Density(t), d.CentralT().Density(t)) << Where(nu, delta, t);
            }
        }
        // Just above the tolerance the series runs: exact even where the central
        // t takes its normal approximation (ν > 1000).
        NoncentralTDistribution d(nu, 1e-11L);
        const boost::math::students_t_distribution<long double> central(nu);
        for (long double t : {-3.0L, 1.7L}) {
            EXPECT_NE(d.Cdf(t), d.CentralT().Cdf(t)) << Where(nu, 1e-11L, t);
            EXPECT_NEAR(static_cast<double>(d.Cdf(t)),
                        static_cast<double>(boost::math::cdf(central, t)), 1e-11);
            EXPECT_NEAR(static_cast<double>(d.Density(t)),
                        static_cast<double>(boost::math::pdf(central, t)), 1e-11);
        }
    }
}

TEST(NoncentralT, SupportEnds) {
    for (long double delta : {-30.0L, 2.0L}) {
        NoncentralTDistribution d(9.0L, delta);
        EXPECT_EQ(d.Cdf(-2147483648.0L), 0.0L);
        EXPECT_EQ(d.Cdf(2147483648.0L), 1.0L);
        EXPECT_EQ(d.Density(-2147483648.0L), 0.0L);
        EXPECT_EQ(d.Density(2147483648.0L), 0.0L);
    }
}

TEST(NoncentralT, RejectedParametersLeaveTheDistributionAsItWas) {
    NoncentralTDistribution d(12.0L, -2.5L);
    const long double cdf = d.Cdf(-1.0L), density = d.Density(-1.0L);
    struct Row {
        long double nu, delta;
        std::string message;
    };
    const Row rows[] = {
        {12.0L, 2147483647.0L, distrib::ArgumentErrorText(1303) + "2147483647"},
        {12.0L, -2147483647.0L, distrib::ArgumentErrorText(1305) + "-2147483647"},
        {0.0L, 1.0L, distrib::ArgumentErrorText(1301) + "0"},
        {2147483647.0L, 1.0L, distrib::ArgumentErrorText(1303) + "2147483647"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ArgumentErrorMessage([&] { d.SetParameters(r.nu, r.delta, 0.0L); }), r.message);
        EXPECT_EQ(d.DegreesOfFreedom(), 12.0L);
        EXPECT_EQ(d.Noncentrality(), -2.5L);
        EXPECT_EQ(d.CentralT().DegreesOfFreedom(), 12.0L);
        EXPECT_EQ(d.Cdf(-1.0L), cdf);
        EXPECT_EQ(d.Density(-1.0L), density);
    }
}

// Beyond |δ| ≈ 65536 the term indices would leave 32 bits: the parameters are
// accepted, but Cdf and Density refuse with an argument error.
TEST(NoncentralT, NoncentralityTooLargeForTheSeries) {
    NoncentralTDistribution d(50.0L, 1.0L);
    for (long double delta : {65536.0L, -65536.0L, 1e6L}) {
        EXPECT_NO_THROW(d.SetParameters(50.0L, delta, 0.0L));
        EXPECT_EQ(d.Noncentrality(), delta);
        EXPECT_THROW(d.Cdf(delta), ArgumentError);
        EXPECT_THROW(d.Density(delta), ArgumentError);
        EXPECT_THROW(d.Density(0.0L), ArgumentError);
    }
    // Just inside the limit the series still runs (about 1.1 million terms),
    // and ends although rounding in the remaining Poisson mass keeps its
    // stopping test from passing.
    d.SetParameters(50.0L, 65535.0L, 0.0L);
    const long double mean = d.Mean();
    // With δ this large, T ≈ δ·√(ν/V) for V chi-square: F(t) ≈ P(V ≥ ν·δ²/t²)
    // to within the relative spread of the normal part, 1/δ.
    const boost::math::chi_squared_distribution<long double> chiSquare(50.0L);
    const long double sd = d.StdDev();
    for (long double t : {mean - 2.0L * sd, mean, mean + sd}) {
        const long double v = 50.0L * 65535.0L * 65535.0L / (t * t);
        EXPECT_NEAR(static_cast<double>(d.Cdf(t)),
                    static_cast<double>(boost::math::cdf(complement(chiSquare, v))), 1e-4);
    }
}

TEST(NoncentralT, Moments) {
    struct Row {
        long double nu, delta;
        double mean, variance;
    };
    const Row rows[] = {{3.0L, 1.0L, 1.381977, 4.090141}, {10.0L, 2.0L, 2.167445, 1.552184}};
    for (const Row& r : rows) {
        NoncentralTDistribution d(r.nu, r.delta);
        EXPECT_NEAR(static_cast<double>(d.Mean()), r.mean, 5e-7);
        EXPECT_NEAR(static_cast<double>(d.Variance()), r.variance, 5e-7);
        EXPECT_NEAR(static_cast<double>(d.StdDev()), std::sqrt(r.variance), 5e-7);
    }
    NoncentralTDistribution one(1.0L, 2.0L);
    EXPECT_FALSE(one.HasMean());
    EXPECT_EQ(ArgumentErrorMessage([&] { one.Mean(); }), distrib::ArgumentErrorText(1362));
    NoncentralTDistribution two(2.0L, 2.0L);
    EXPECT_TRUE(two.HasMean());
    EXPECT_FALSE(two.HasVariance());
    EXPECT_EQ(ArgumentErrorMessage([&] { two.Variance(); }), distrib::ArgumentErrorText(1363));
    EXPECT_EQ(ArgumentErrorMessage([&] { two.StdDev(); }), distrib::ArgumentErrorText(1363));
    EXPECT_TRUE(NoncentralTDistribution(2.0001L, 2.0L).HasVariance());
}

// The start factors keep their direct form (coefficient times two powers)
// wherever it is finite, and switch to logarithms where it overflowed.
TEST(NoncentralT, SeriesStartFactor) {
    using distrib::RaisePower;
    using distrib::detail::SeriesStartFactor;
    struct Ordinary {
        long double logCoefficient, y, a, b;
    };
    const Ordinary ordinary[] = {
        {3.1L, 0.3L, 0.5L, 5.0L},
        {250.0L, 0.6L, 400.5L, 61.0L},
        {-2.0L, 0.999L, 3.0L, 0.25L},
        {11000.0L, 0.5L, 8000.5L, 8000.0L},
    };
    for (const Ordinary& o : ordinary) {
        const long double c = std::exp(o.logCoefficient);
        const long double yRaised = RaisePower(o.y, o.a),
                          complementRaised = RaisePower(1.0L - o.y, o.b);
        EXPECT_EQ(SeriesStartFactor(o.logCoefficient, c, o.y, 1.0L - o.y, o.a, o.b, yRaised,
                                    complementRaised),
                  c * yRaised * complementRaised);
    }

    // ν 19999, δ ≈ −141 (λ near 9940), t near the mean: Γ(a+b)/(Γ(a+1)Γ(b)) alone
    // is far beyond the 80-bit range while the step of the incomplete beta is modest.
    const long double a = 9940.5L, b = 19999.0L / 2.0L, t = 141.0L, y = t * t / (t * t + 19999.0L);
    const long double logCoefficient =
        distrib::LogGamma(a + b) - distrib::LogGamma(a + 1.0L) - distrib::LogGamma(b);
    ASSERT_TRUE(std::isinf(std::exp(logCoefficient)));
    const long double factor =
        SeriesStartFactor(logCoefficient, std::exp(logCoefficient), y, 1.0L - y, a, b,
                          RaisePower(y, a), RaisePower(1.0L - y, b));
    const long double expected = boost::math::ibeta_derivative(a, b, y) * y * (1.0L - y) / a;
    EXPECT_NEAR(static_cast<double>(factor / expected), 1.0, 1e-9);
    // A zero power base with a positive power gives 0 in either form.
    EXPECT_EQ(
        SeriesStartFactor(logCoefficient, std::exp(logCoefficient), 0.0L, 1.0L, a, b, 0.0L, 1.0L),
        0.0L);
}

// Density as the derivative of the Cdf: a Richardson-extrapolated central difference.
long double CdfSlope(const NoncentralTDistribution& d, long double t, long double h) {
    const long double wide = (d.Cdf(t + h) - d.Cdf(t - h)) / (2.0L * h);
    const long double narrow = (d.Cdf(t + h / 2.0L) - d.Cdf(t - h / 2.0L)) / h;
    return (4.0L * narrow - wide) / 3.0L;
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
    const long double nus[] = {2.0L, 3.5L, 10.0L, 30.0L, 150.0L, 1000.0L, 10000.0L};
    const long double deltas[] = {-200.0L, -41.0L, -8.9L, -1.0L, 0.3L, 2.0L, 9.5L, 60.0L, 200.0L};
    const long double zs[] = {-12.0L, -6.0L, -3.0L, -1.0L, 0.0L, 0.7L, 2.0L, 5.0L, 12.0L};
    double worstCdf = 0, worstDensity = 0, worstSlope = 0;
    std::string worstCdfAt, worstDensityAt, worstSlopeAt;
    for (long double nu : nus) {
        for (long double delta : deltas) {
            NoncentralTDistribution d(nu, delta);
            const BoostNct ref(nu, delta);
            // A spread that works also where the variance does not exist.
            const long double spread = 1.0L + std::fabs(delta) / std::sqrt(2.0L * nu);
            for (long double z : zs) {
                const long double t = delta + z * spread;
                const double cdfError =
                    static_cast<double>(std::fabs(d.Cdf(t) - boost::math::cdf(ref, t)));
                EXPECT_LT(cdfError, 2e-10) << Where(nu, delta, t);
                if (cdfError > worstCdf) {
                    worstCdf = cdfError;
                    worstCdfAt = Where(nu, delta, t);
                }
                const long double density = d.Density(t);
                const long double cdf = d.Cdf(t);
                if (cdf > 0.01L && cdf < 0.99L) {
                    const long double expected = boost::math::pdf(ref, t);
                    const double error =
                        static_cast<double>(std::fabs(density - expected) / expected);
                    EXPECT_LT(error, 2e-5) << Where(nu, delta, t);
                    if (error > worstDensity) {
                        worstDensity = error;
                        worstDensityAt = Where(nu, delta, t);
                    }
                } else {
                    const long double slope = CdfSlope(d, t, 1e-3L * spread);
                    const double error = static_cast<double>(std::fabs(density - slope));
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
    for (long double nu : {19999.0L, 99999.0L}) {
        for (long double delta : {-2000.0L, -512.0L, -141.4L, -8.9L, 128.0L, 700.0L, 2000.0L}) {
            NoncentralTDistribution d(nu, delta);
            const BoostNct ref(nu, delta);
            const long double mean = d.Mean(), sd = d.StdDev();
            for (long double z : {-40.0L, -8.0L, -2.0L, -0.5L, 0.0L, 1.0L, 3.0L, 8.0L, 40.0L}) {
                const long double t = mean + z * sd;
                const long double cdf = d.Cdf(t), density = d.Density(t);
                ASSERT_TRUE(std::isfinite(cdf) && std::isfinite(density)) << Where(nu, delta, t);
                EXPECT_GE(cdf, -2e-10L);
                EXPECT_LE(cdf, 1.0L + 2e-10L);
                if (std::fabs(z) > 3.0L)
                    continue;
                const double cdfError =
                    static_cast<double>(std::fabs(cdf - boost::math::cdf(ref, t)));
                EXPECT_LT(cdfError, 2e-10) << Where(nu, delta, t);
                if (cdfError > worstCdf) {
                    worstCdf = cdfError;
                    worstCdfAt = Where(nu, delta, t);
                }
                // The density's series stops on an absolute 5e-12 per term.
                const long double expected = boost::math::pdf(ref, t);
                const double densityError =
                    static_cast<double>(std::fabs(density - expected) / expected);
                EXPECT_LT(densityError, 2e-5) << Where(nu, delta, t);
                if (densityError > worstDensity) {
                    worstDensity = densityError;
                    worstDensityAt = Where(nu, delta, t);
                }
            }
            for (long double t : {-1e6L, -1.0L, 0.0L, 1.0L, 1e6L}) {
                ASSERT_TRUE(std::isfinite(d.Cdf(t)) && std::isfinite(d.Density(t)))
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
