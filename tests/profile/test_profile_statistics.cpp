// SPDX-License-Identifier: BSD-3-Clause
// The profile's statistics: the normal and bivariate normal routines against
// independent values, the noncentrality search against the distribution it
// inverts, the deviations' standard deviations against the covariance of
// the deviations, and the refusals.

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "distrib/errors.h"
#include "distrib/extended_math.h"
#include "distrib/f_distribution.h"
#include "profile/normal_functions.h"
#include "profile/profile_statistics.h"

namespace {

using numerics::SquareMatrix;

// P(X < a, Y < b) = ∫_{−∞}^{a} φ(x) Φ((b − r x)/√(1 − r²)) dx, by a composite
// Gauss–Legendre rule from −12.
double BivariateByQuadrature(double a, double b, double r) {
    static const double x[] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                               0.9061798459386640};
    static const double w[] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                               0.4786286704993665, 0.2369268850561891};
    const double from = -12.0;
    const int pieces = 4000;
    const double width = (a - from) / pieces;
    const double s = xmath::sqrt((1 - r) * (1 + r));
    double sum = 0;
    for (int p = 0; p < pieces; ++p)
        for (int q = 0; q < 5; ++q) {
            const double t = from + width * (p + 0.5 + 0.5 * x[q]);
            sum += 0.5 * width * w[q] * profile::NormalDensity(t) *
                   profile::NormalCdf((b - r * t) / s);
        }
    return sum;
}

TEST(ProfileNormal, BivariateNormalAgreesWithQuadrature) {
    // Each branch of Genz's method: |r| below 0.3, below 0.75, below 0.925,
    // and beyond, of either sign.
    const double correlations[] = {0.1, -0.2, 0.5, -0.6, 0.8, -0.9, 0.95, -0.97, 0.999};
    const double limits[][2] = {{-1.645, -1.645}, {0.3, -2.0}, {2.5, 1.0}, {-3.2, 0.7}};
    for (const double r : correlations) {
        const profile::BivariateNormal shared(r);
        for (const auto& ab : limits) {
            const double expected = BivariateByQuadrature(ab[0], ab[1], r);
            EXPECT_NEAR(profile::BivariateNormalCdf(ab[0], ab[1], r), expected, 2e-14)
                << "a " << ab[0] << " b " << ab[1] << " r " << r;
            EXPECT_EQ(shared.Cdf(ab[0], ab[1]), profile::BivariateNormalCdf(ab[0], ab[1], r));
        }
    }
    EXPECT_DOUBLE_EQ(profile::BivariateNormalCdf(0.4, INFINITY, 0.3), profile::NormalCdf(0.4));
    EXPECT_EQ(profile::BivariateNormalCdf(-INFINITY, 1.0, 0.3), 0.0);
}

TEST(ProfileNormal, QuantileAndTailsAgreeWithBoost) {
    const boost::math::normal normal;
    for (const double p : {1e-300, 1e-20, 1e-5, 0.025, 0.3, 0.5, 0.7, 0.975, 1 - 1e-12}) {
        const double expected = boost::math::quantile(normal, p);
        EXPECT_NEAR(profile::NormalQuantile(p), expected, 1e-15 * xmath::fabs(expected)) << p;
    }
    // erfc's argument x/√2 is rounded: a relative error growing as x².
    for (const double x : {-30.0, -5.0, -1.0, 0.0, 2.0, 8.0}) {
        const double allowed = 1e-15 * (1 + x * x);
        EXPECT_NEAR(profile::NormalCdf(x), boost::math::cdf(normal, x),
                    allowed * boost::math::cdf(normal, x));
        EXPECT_NEAR(profile::NormalUpper(x), boost::math::cdf(boost::math::complement(normal, x)),
                    allowed * boost::math::cdf(boost::math::complement(normal, x)));
    }
    // Both tails of an interval keep their digits.
    EXPECT_NEAR(profile::NormalInterval(8.0, 9.0),
                boost::math::cdf(boost::math::complement(normal, 8.0)) -
                    boost::math::cdf(boost::math::complement(normal, 9.0)),
                1e-28);
}

TEST(ProfileStatistics, NoncentralityReachesItsProbability) {
    struct Case {
        distrib::Extended F0, D1, D2, P;
    };
    // Sizes of the limits: noncentralities from a few to thousands.
    const Case cases[] = {{358.022833747775_ext, 6, 114, 0.5_ext},
                          {358.022833747775_ext, 6, 114, 0.975_ext},
                          {358.022833747775_ext, 6, 114, 0.025_ext},
                          {95.609497697583_ext, 3, 12, 0.025_ext},
                          {43.58_ext, 2, 23, 0.975_ext},
                          {0.659_ext, 5, 1, 0.025_ext}};
    for (const Case& c : cases) {
        const distrib::Extended L = profile::NoncentralityAtProbability(c.F0, c.D1, c.D2, c.P);
        ASSERT_GT(L, 0.0_ext);
        const distrib::Extended reached =
            c.P <= 0.5_ext ? distrib::NoncentralFCdf(c.F0, c.D1, c.D2, L)
                           : 1.0_ext - distrib::NoncentralFUpperTail(c.F0, c.D1, c.D2, L);
        EXPECT_NEAR(static_cast<double>(reached), static_cast<double>(c.P), 1e-15)
            << static_cast<double>(c.F0) << " " << static_cast<double>(c.P);
    }
    // Already at or below the probability without noncentrality: 0.
    EXPECT_EQ(profile::NoncentralityAtProbability(0.0973_ext, 4, 8, 0.5_ext), 0.0_ext);
    EXPECT_THROW(profile::NoncentralityAtProbability(2.0_ext, 4, 8, 1.0_ext),
                 distrib::ArgumentError);
}

profile::ProfileInputs Norms(const std::vector<double>& rows, const std::vector<double>& scores) {
    const std::size_t k = scores.size();
    profile::ProfileInputs in;
    in.Means.assign(k, 100);
    in.Sds.assign(k, 15);
    in.Scores = scores;
    in.Correlations = SquareMatrix::FromRows(k, rows);
    return in;
}

TEST(ProfileStatistics, DeviationStandardDeviationIsThatOfTheDeviation) {
    // Var(zᵢ − z̄) = (C R Cᵀ)ᵢᵢ with C = I − J/k: computed here directly.
    const std::vector<double> rows = {1,    0.5, -0.2, 0.3, 0.5, 1,   0.1, 0.4,
                                      -0.2, 0.1, 1,    0.6, 0.3, 0.4, 0.6, 1};
    const profile::ProfileInputs in = Norms(rows, {112, 90, 75, 104});
    const profile::NormsProfile out = profile::ComputeNormsProfile(in);
    const std::size_t k = 4;
    for (std::size_t i = 0; i < k; ++i) {
        double variance = 0;
        for (std::size_t a = 0; a < k; ++a)
            for (std::size_t b = 0; b < k; ++b) {
                const double ca = (a == i ? 1.0 : 0.0) - 1.0 / k;
                const double cb = (b == i ? 1.0 : 0.0) - 1.0 / k;
                variance += ca * cb * in.Correlations(a, b);
            }
        EXPECT_NEAR(out.StandardDeviation[i], xmath::sqrt(variance), 1e-14);
        EXPECT_NEAR(out.ZDeviation[i] * out.StandardDeviation[i], out.Deviation[i], 1e-14);
    }
    double sum = 0;
    for (const double d : out.Deviation)
        sum += d;
    EXPECT_NEAR(sum, 0.0, 1e-14);
}

TEST(ProfileStatistics, UnusableInputsAreRefusedWithTheirReason) {
    const std::vector<double> r3 = {1, 0.5, 0.4, 0.5, 1, 0.3, 0.4, 0.3, 1};
    struct Case {
        const char* What;
        profile::ProfileInputs Inputs;
        const char* Message;
    };
    std::vector<Case> cases;
    {
        profile::ProfileInputs in = Norms({1}, {70});
        cases.push_back({"one test", in, "the number of tests must be 2 to 10"});
    }
    {
        profile::ProfileInputs in = Norms(r3, {80, 85, 90});
        in.Sds[1] = 0;
        cases.push_back({"a zero sd", in, "the standard deviation of test 2 must be positive"});
    }
    {
        profile::ProfileInputs in = Norms(r3, {80, 85, 90});
        in.SampleSize = 3;
        cases.push_back({"n = k", in, "n = 3 is too small for 3 tests (needs n >= 4)"});
    }
    {
        profile::ProfileInputs in = Norms({1, 0.9, 0.9, 0.9, 1, 0.2, 0.9, 0.2, 1}, {80, 85, 90});
        cases.push_back({"not positive definite", in, "not positive definite"});
    }
    {
        profile::ProfileInputs in = Norms({1, 1, 0.5, 1, 1, 0.5, 0.5, 0.5, 1}, {80, 85, 90});
        cases.push_back({"singular", in, "singular"});
    }
    {
        profile::ProfileInputs in = Norms(r3, {80, 85, 90});
        in.Scores.pop_back();
        cases.push_back({"a short list", in, "must all be given for 3 tests"});
    }
    for (const Case& c : cases) {
        try {
            profile::CheckProfileInputs(c.Inputs);
            ADD_FAILURE() << c.What << ": not refused";
        } catch (const distrib::ArgumentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
                << c.What << ": " << e.what();
        }
    }
    EXPECT_NO_THROW(profile::CheckProfileInputs(Norms(r3, {80, 85, 90})));
}

TEST(ProfileStatistics, CountsUseTheCutoffOnEachSide) {
    const profile::AbnormalCounts counts =
        profile::CountAbnormal({-1.7, -1.6, 1.97, -2.5, 0.0}, 5.0);
    EXPECT_EQ(counts.OneTailed, 2); // below −1.645
    EXPECT_EQ(counts.TwoTailed, 2); // beyond ±1.960
    EXPECT_NEAR(counts.OneTailedCutoff, -1.6448536269514722, 1e-15);
    EXPECT_NEAR(counts.TwoTailedCutoff, 1.959963984540054, 1e-15);
}

// Samples whose noncentrality searches would run for minutes are refused
// before any search, naming the column at fault and the range that works:
// a profile hundreds of SDs out (scores), and a sample so large that the
// deficit limits pass the noncentral t series (n). Just inside, they run.
TEST(ProfileStatistics, RefusesSamplesBeyondTheSearchesReachNamingTheColumn) {
    const std::vector<double> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::vector<double> r3 = {1, 0.78, 0.42, 0.78, 1, 0.47, 0.42, 0.47, 1};
    struct Case {
        std::vector<double> Rows;
        std::vector<double> Scores; // in SDs from 100
        std::int32_t N;
        const char* Message; // empty: computed
    };
    for (const Case& c : std::vector<Case>{
             {identity, {-3000, 0, 0}, 30, "scores: the profile lies too far"},
             {identity, {-1000000, -1, -1}, 30, "must be at most 100000"},
             {identity, {-310, 0, 0}, 30, ""},
             {r3, {-1.8, -0.7, -0.1}, 1000000000, "n = 1000000000 is too large"},
             {r3, {-1.8, -0.7, -0.1}, 100000, ""},
             {identity, {-173, 0, 0}, 10000, "n*lambda0 (here 2.9929e+08) must be at most 1e+07"},
             {identity, {-31, 0, 0}, 1000000, "which with these scores means n up to 10405"},
             {identity, {-31, 0, 0}, 10406, "which with these scores means n up to 10405"},
             {identity, {-31, 0, 0}, 10405, ""},
             {identity, {-316, 0, 0}, 30000, "is too large"}}) {
        std::vector<double> scores;
        for (const double z : c.Scores)
            scores.push_back(100 + 15 * z);
        profile::ProfileInputs in = Norms(c.Rows, scores);
        in.SampleSize = c.N;
        if (*c.Message == 0) {
            EXPECT_NO_THROW(profile::ComputeSampleProfile(in)) << c.N;
            continue;
        }
        try {
            profile::ComputeSampleProfile(in);
            ADD_FAILURE() << c.Message << ": not refused";
        } catch (const distrib::ArgumentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
    // Every correlation at the weak negative edge and every score one SD
    // low: the profile is millions of units out along the matrix's thin side.
    std::vector<double> edge(36, -0.1999999);
    for (std::size_t i = 0; i < 6; ++i)
        edge[i * 7] = 1;
    profile::ProfileInputs in = Norms(edge, std::vector<double>(6, 85));
    in.SampleSize = 30;
    EXPECT_THROW(profile::ComputeSampleProfile(in), distrib::ArgumentError);
}

} // namespace
