// SPDX-License-Identifier: BSD-3-Clause
// The base rates of abnormal scores: the identities every exact answer must
// satisfy (each column sums to k·c; an identity matrix gives binomial
// tails), the exact values for equal correlations (a one-dimensional
// integral over the common factor) for the integration up to six tests and
// for the simulation beyond, orthant probabilities in closed form, rare
// counts of hard matrices from an independent integration, and the
// simulation's seed and threads.

#include <gtest/gtest.h>

#include <boost/math/distributions/binomial.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "profile/base_rates.h"
#include "profile/normal_functions.h"

namespace {

using numerics::SquareMatrix;

SquareMatrix Equal(std::size_t k, double rho) {
    SquareMatrix r(k);
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = 0; j < k; ++j)
            r(i, j) = i == j ? 1.0 : rho;
    return r;
}

// Percentages with j or more abnormal scores for equal correlations ρ ≥ 0:
// given the common factor f, the tasks are independent, each abnormal with
// probability p(f); integrated over f by a composite Gauss–Legendre rule
// fine enough for 1e-13.
struct Exact {
    std::vector<double> One, Two;
};
Exact EqualCorrelationRates(std::size_t k, double rho, double cutoffPercent) {
    const double c = cutoffPercent / 100.0;
    const double h = profile::NormalQuantile(c);
    const double g = -profile::NormalQuantile(c / 2.0);
    const double a = std::sqrt(rho);
    const double s = std::sqrt(1.0 - rho);
    static const double x[] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                               0.9061798459386640};
    static const double w[] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                               0.4786286704993665, 0.2369268850561891};
    Exact exact{std::vector<double>(k, 0.0), std::vector<double>(k, 0.0)};
    const int pieces = 1200;
    const double from = -10.0;
    const double width = 20.0 / pieces;
    for (int piece = 0; piece < pieces; ++piece) {
        for (int q = 0; q < 5; ++q) {
            const double f = from + width * (piece + 0.5 + 0.5 * x[q]);
            const double weight = 0.5 * width * w[q] * profile::NormalDensity(f);
            const double one = profile::NormalCdf((h - a * f) / s);
            const double two =
                profile::NormalCdf((-g - a * f) / s) + profile::NormalUpper((g - a * f) / s);
            for (std::size_t j = 1; j <= k; ++j) {
                exact.One[j - 1] += weight * 100.0 *
                                    boost::math::cdf(boost::math::complement(
                                        boost::math::binomial(static_cast<double>(k), one),
                                        static_cast<double>(j) - 1.0));
                exact.Two[j - 1] += weight * 100.0 *
                                    boost::math::cdf(boost::math::complement(
                                        boost::math::binomial(static_cast<double>(k), two),
                                        static_cast<double>(j) - 1.0));
            }
        }
    }
    return exact;
}

// The same integral for correlations near 1, where each task's p(f) turns
// from 1 to 0 within √(1 − ρ) of its cut: the rule's pieces crowd around
// every turn (30 widths each side), 200 of them between breaks.
Exact NearOneRates(std::size_t k, double rho, double cutoffPercent) {
    const double c = cutoffPercent / 100.0;
    const double h = profile::NormalQuantile(c);
    const double g = -profile::NormalQuantile(c / 2.0);
    const double a = std::sqrt(rho);
    const double s = std::sqrt(1.0 - rho);
    std::vector<double> breaks = {-10.0, 10.0};
    for (const double turn : {h / a, -g / a, g / a})
        for (const double side : {-30.0, -3.0, 3.0, 30.0})
            breaks.push_back(turn + side * s / a);
    std::sort(breaks.begin(), breaks.end());
    static const double x[] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                               0.9061798459386640};
    static const double w[] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                               0.4786286704993665, 0.2369268850561891};
    Exact exact{std::vector<double>(k, 0.0), std::vector<double>(k, 0.0)};
    for (std::size_t b = 0; b + 1 < breaks.size(); ++b) {
        const int pieces = 200;
        const double width = (breaks[b + 1] - breaks[b]) / pieces;
        for (int piece = 0; piece < pieces; ++piece)
            for (int q = 0; q < 5; ++q) {
                const double f = breaks[b] + width * (piece + 0.5 + 0.5 * x[q]);
                const double weight = 0.5 * width * w[q] * profile::NormalDensity(f);
                const double one = profile::NormalCdf((h - a * f) / s);
                const double two =
                    profile::NormalCdf((-g - a * f) / s) + profile::NormalUpper((g - a * f) / s);
                for (std::size_t j = 1; j <= k; ++j) {
                    exact.One[j - 1] += weight * 100.0 *
                                        boost::math::cdf(boost::math::complement(
                                            boost::math::binomial(static_cast<double>(k), one),
                                            static_cast<double>(j) - 1.0));
                    exact.Two[j - 1] += weight * 100.0 *
                                        boost::math::cdf(boost::math::complement(
                                            boost::math::binomial(static_cast<double>(k), two),
                                            static_cast<double>(j) - 1.0));
                }
            }
    }
    return exact;
}

// Matrices of 2 to 6 tests: positive, mixed, negative and strong correlations.
struct MatrixCase {
    std::size_t K;
    std::vector<double> Rows;
};
const std::vector<MatrixCase> kMatrices = {
    {2, {1, 0.62, 0.62, 1}},
    {2, {1, -0.7, -0.7, 1}},
    {3, {1, 0.55, -0.52, 0.55, 1, -0.58, -0.52, -0.58, 1}},
    {3, {1, 0.9, 0.85, 0.9, 1, 0.8, 0.85, 0.8, 1}},
    {4, {1, 0.61, 0.64, 0.45, 0.61, 1, 0.62, 0.52, 0.64, 0.62, 1, 0.51, 0.45, 0.52, 0.51, 1}},
    {5, {1,    0.42, 0.35, 0.28, 0.4,  0.42, 1,    0.46, 0.31, 0.37, 0.35, 0.46, 1,
         0.25, 0.33, 0.28, 0.31, 0.25, 1,    0.44, 0.4,  0.37, 0.33, 0.44, 1}},
    {6, {1,    0.8,  0.72, 0.65, 0.6,  0.55, 0.8,  1,    0.76, 0.7,  0.62, 0.58,
         0.72, 0.76, 1,    0.74, 0.66, 0.6,  0.65, 0.7,  0.74, 1,    0.71, 0.64,
         0.6,  0.62, 0.66, 0.71, 1,    0.69, 0.55, 0.58, 0.6,  0.64, 0.69, 1}},
};

TEST(BaseRates, EachColumnSumsToTheExpectedNumberOfAbnormalScores) {
    for (const MatrixCase& m : kMatrices) {
        for (const double cutoff : {2.0, 5.0, 16.0}) {
            const profile::BaseRates rates =
                profile::IntegrateBaseRates(SquareMatrix::FromRows(m.K, m.Rows), cutoff);
            double one = 0;
            double two = 0;
            for (std::size_t j = 0; j < m.K; ++j) {
                one += rates.OneTailed[j];
                two += rates.TwoTailed[j];
                if (j > 0) {
                    EXPECT_LE(rates.OneTailed[j], rates.OneTailed[j - 1]);
                    EXPECT_LE(rates.TwoTailed[j], rates.TwoTailed[j - 1]);
                }
            }
            const double expected = static_cast<double>(m.K) * cutoff;
            EXPECT_NEAR(one, expected, 1e-6 * expected) << m.K << " tests, cutoff " << cutoff;
            EXPECT_NEAR(two, expected, 1e-6 * expected) << m.K << " tests, cutoff " << cutoff;
        }
    }
}

TEST(BaseRates, IndependentTestsGiveBinomialTails) {
    for (std::size_t k = 2; k <= 6; ++k) {
        for (const double cutoff : {1.0, 5.0, 25.0}) {
            const profile::BaseRates rates =
                profile::IntegrateBaseRates(SquareMatrix::Identity(k), cutoff);
            const boost::math::binomial binomial(static_cast<double>(k), cutoff / 100.0);
            for (std::size_t j = 1; j <= k; ++j) {
                const double expected = 100.0 * boost::math::cdf(boost::math::complement(
                                                    binomial, static_cast<double>(j) - 1.0));
                const double allowed = std::fmax(1e-9 * expected, 1e-14);
                EXPECT_NEAR(rates.OneTailed[j - 1], expected, allowed)
                    << k << " tests, j " << j << ", cutoff " << cutoff;
                EXPECT_NEAR(rates.TwoTailed[j - 1], expected, allowed)
                    << k << " tests, j " << j << ", cutoff " << cutoff;
            }
        }
    }
}

TEST(BaseRates, EqualCorrelationsMatchTheOneDimensionalIntegral) {
    for (std::size_t k = 3; k <= 6; ++k) {
        for (const double rho : {0.3, 0.75, 0.9}) {
            const double cutoff = 5.0;
            const Exact exact = EqualCorrelationRates(k, rho, cutoff);
            const profile::BaseRates rates = profile::IntegrateBaseRates(Equal(k, rho), cutoff);
            for (std::size_t j = 0; j < k; ++j) {
                EXPECT_NEAR(rates.OneTailed[j], exact.One[j], 1e-6 * exact.One[j])
                    << k << " tests, rho " << rho << ", j " << j + 1;
                EXPECT_NEAR(rates.TwoTailed[j], exact.Two[j], 1e-6 * exact.Two[j])
                    << k << " tests, rho " << rho << ", j " << j + 1;
            }
        }
    }
}

// Three tests at the median: every probability is an orthant of the normal
// distribution, in closed form whatever the signs of the correlations,
// P(Zi < 0, Zj < 0) = 1/4 + asin(rij)/2π and P(all three < 0) = 1/8 +
// Σ asin(rij)/4π; the count's tails follow, and by symmetry P(N ≥ 1) =
// 1 − P(all three < 0).
TEST(BaseRates, ThreeTestsAtTheMedianMatchTheOrthantFormulas) {
    const double pi = 3.14159265358979323846;
    for (const std::vector<double>& r : std::vector<std::vector<double>>{
             {0.3, 0.5, 0.4}, {-0.45, -0.4, -0.3}, {0.85, -0.6, -0.7}, {-0.2, 0.9, -0.1}}) {
        const SquareMatrix m =
            SquareMatrix::FromRows(3, {1, r[0], r[1], r[0], 1, r[2], r[1], r[2], 1});
        const double all = 0.125 + (std::asin(r[0]) + std::asin(r[1]) + std::asin(r[2])) / (4 * pi);
        double pairs = 0;
        for (const double rij : r)
            pairs += 0.25 + std::asin(rij) / (2 * pi);
        const std::vector<double> expected = {100 * (1 - all), 100 * (pairs - 2 * all), 100 * all};
        const profile::BaseRates rates = profile::IntegrateBaseRates(m, 50.0);
        for (std::size_t j = 0; j < 3; ++j)
            EXPECT_NEAR(rates.OneTailed[j], expected[j], 1e-7 * expected[j])
                << "correlations " << r[0] << ", " << r[1] << ", " << r[2] << ", j " << j + 1;
    }
}

// Rare counts where a quadrature sized by the steepest loading alone falls
// short: six tests with weak negative correlations (several low scores at
// once are rarer than for independent tests, and the integrand's weight lies
// far from the density's bulk) and six with strong correlations of mixed
// signs. The values come from an independent integration (the distribution
// of the count carried down one tree over all pieces, at very high orders),
// exact to about 1e-12.
TEST(BaseRates, RareCountsOfHardMatricesMatchAnIndependentIntegration) {
    const SquareMatrix weak = [] {
        SquareMatrix r(6);
        for (std::size_t i = 0; i < 6; ++i)
            for (std::size_t j = 0; j < 6; ++j)
                r(i, j) = i == j ? 1.0 : -0.18;
        return r;
    }();
    const std::vector<double> upper = {0.203886,  -0.239134, 0.159844,  -0.578397, 0.373624,
                                       -0.615890, 0.631809,  -0.638444, -0.615600, -0.797585,
                                       0.258048,  0.326292,  -0.281480, -0.386614, 0.141155};
    const SquareMatrix mixed = [&] {
        SquareMatrix r(6);
        std::size_t at = 0;
        for (std::size_t i = 0; i < 6; ++i) {
            r(i, i) = 1.0;
            for (std::size_t j = i + 1; j < 6; ++j)
                r(i, j) = r(j, i) = upper[at++];
        }
        return r;
    }();
    struct Row {
        const SquareMatrix* R;
        double Cutoff;
        bool TwoTailed;
        std::size_t J;
        double Percent;
    };
    const std::vector<Row> rows = {
        {&weak, 16, false, 5, 1.0281043683867173e-06},
        {&weak, 25, false, 5, 0.00048465423359181218},
        {&weak, 25, true, 6, 0.039597667119680692},
        {&weak, 50, false, 6, 0.010248713338267181},
        {&weak, 50, true, 5, 11.523606796054464},
        {&mixed, 0.5, false, 3, 0.003245719658909877},
        {&mixed, 1, false, 4, 7.9220360836961606e-08},
        {&mixed, 0.5, true, 4, 0.0099524970683892156},
        {&mixed, 0.5, true, 5, 0.00070040376723901857},
        {&mixed, 1, true, 5, 0.0029481448680136711},
        {&mixed, 1, true, 6, 1.1910606830082958e-05},
    };
    for (const Row& row : rows) {
        const profile::BaseRates rates = profile::IntegrateBaseRates(*row.R, row.Cutoff);
        const double value = (row.TwoTailed ? rates.TwoTailed : rates.OneTailed)[row.J - 1];
        EXPECT_NEAR(value, row.Percent, std::fmax(1e-6 * row.Percent, 1e-10))
            << (row.R == &weak ? "weak negative" : "mixed") << ", cutoff " << row.Cutoff
            << (row.TwoTailed ? ", two-tailed" : ", one-tailed") << ", j " << row.J;
    }
}

// The working orders against much higher ones on hard matrices (strong and
// alternating correlations; rare and common cutoffs): a difference
// well inside the tolerance of 1e-5 of a percentage (1e-9 for a tiny one)
// leaves the printed figures a wide margin.
TEST(BaseRates, WorkingOrdersAgreeWithHighOrders) {
    const std::vector<MatrixCase> hard = {
        kMatrices[6],
        {6,
         {1,   0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 1,   0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 1,   0.9, 0.9, 0.9,
          0.9, 0.9, 0.9, 1,   0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 1,   0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 1}},
        {5, {1,    -0.9, 0.81,   -0.729, 0.6561, -0.9, 1,    -0.9,   0.81,   -0.729, 0.81, -0.9, 1,
             -0.9, 0.81, -0.729, 0.81,   -0.9,   1,    -0.9, 0.6561, -0.729, 0.81,   -0.9, 1}},
    };
    profile::BaseRateQuadrature high;
    high.BaseNodes = 8.0;
    high.NodesPerSd = 16.0;
    high.NodesPerSteepness = 8.0;
    high.LeastSteepness = 0.8;
    for (const MatrixCase& m : hard) {
        const SquareMatrix r = SquareMatrix::FromRows(m.K, m.Rows);
        for (const double cutoff : {1.0, 25.0}) {
            const profile::BaseRates working = profile::IntegrateBaseRates(r, cutoff);
            const profile::BaseRates reference = profile::IntegrateBaseRates(r, cutoff, 2, high);
            for (std::size_t j = 0; j < m.K; ++j) {
                for (const auto& [value, exact] :
                     {std::pair{working.OneTailed[j], reference.OneTailed[j]},
                      std::pair{working.TwoTailed[j], reference.TwoTailed[j]}})
                    EXPECT_NEAR(value, exact, 1e-6 * std::fmax(exact, 1e-4))
                        << m.K << " tests, first correlation " << m.Rows[1] << ", cutoff " << cutoff
                        << ", j " << j + 1;
            }
        }
    }
}

TEST(BaseRates, SimulationBeyondSixTestsLiesWithinFourStandardErrors) {
    for (std::size_t k = 7; k <= 10; ++k) {
        const double rho = 0.5;
        const double cutoff = 5.0;
        profile::BaseRateSettings settings;
        settings.Iterations = 400000;
        settings.Seed = 20 + k;
        settings.Threads = 2;
        const profile::BaseRates rates = profile::ComputeBaseRates(Equal(k, rho), cutoff, settings);
        ASSERT_TRUE(rates.Simulated);
        EXPECT_EQ(rates.Iterations, settings.Iterations);
        const Exact exact = EqualCorrelationRates(k, rho, cutoff);
        for (std::size_t j = 0; j < k; ++j) {
            const double p1 = exact.One[j] / 100.0;
            const double p2 = exact.Two[j] / 100.0;
            const double se1 = 100.0 * std::sqrt(p1 * (1 - p1) / settings.Iterations);
            const double se2 = 100.0 * std::sqrt(p2 * (1 - p2) / settings.Iterations);
            EXPECT_LE(std::fabs(rates.OneTailed[j] - exact.One[j]), 4 * se1 + 1e-12)
                << k << " tests, j " << j + 1;
            EXPECT_LE(std::fabs(rates.TwoTailed[j] - exact.Two[j]), 4 * se2 + 1e-12)
                << k << " tests, j " << j + 1;
            // The printed standard error is the estimate's own.
            const double q = rates.OneTailed[j] / 100.0;
            EXPECT_DOUBLE_EQ(rates.OneTailedError[j],
                             100.0 * std::sqrt(q * (1 - q) / settings.Iterations));
        }
    }
}

TEST(BaseRates, SimulationIsFixedByItsSeedWhateverTheThreads) {
    profile::BaseRateSettings settings;
    settings.Iterations = 50000;
    settings.Seed = 7;
    settings.Threads = 1;
    const SquareMatrix r = Equal(8, 0.4);
    const profile::BaseRates alone = profile::SimulateBaseRates(r, 5.0, settings);
    settings.Threads = 3;
    const profile::BaseRates shared = profile::SimulateBaseRates(r, 5.0, settings);
    EXPECT_EQ(alone.OneTailed, shared.OneTailed);
    EXPECT_EQ(alone.TwoTailed, shared.TwoTailed);
    settings.Seed = 8;
    EXPECT_NE(profile::SimulateBaseRates(r, 5.0, settings).OneTailed, alone.OneTailed);
}

TEST(BaseRates, ExactThreadsChangeNoBit) {
    const MatrixCase& m = kMatrices[5];
    const SquareMatrix r = SquareMatrix::FromRows(m.K, m.Rows);
    const profile::BaseRates alone = profile::IntegrateBaseRates(r, 5.0, 1);
    const profile::BaseRates shared = profile::IntegrateBaseRates(r, 5.0, 2);
    EXPECT_EQ(alone.OneTailed, shared.OneTailed);
    EXPECT_EQ(alone.TwoTailed, shared.TwoTailed);
}

// Near-singular matrices (every correlation near 1, or the weak negative
// edge of positive definiteness) leave the alternating sum of moments at the
// mercy of rounding; the percentages still fall with j and stay within what
// any population allows: P(N >= j) <= E[N]/j, so all k abnormal is at most
// as common as one given task abnormal.
TEST(ExactBaseRates, FallWithJAndStayWithinTheCountsAtAnyCorrelations) {
    struct Case {
        std::size_t K;
        double Rho;
    };
    for (const Case& c : std::vector<Case>{{3, 0.999999},
                                           {4, 0.99999999},
                                           {5, 0.9999},
                                           {3, 0.999999999999},
                                           {6, -0.1999999},
                                           {4, -0.3333333}}) {
        SquareMatrix r(c.K);
        for (std::size_t i = 0; i < c.K; ++i)
            for (std::size_t j = 0; j < c.K; ++j)
                r(i, j) = i == j ? 1.0 : c.Rho;
        for (const double cutoff : {5.0, 1.0, 25.0}) {
            const profile::BaseRates rates = profile::IntegrateBaseRates(r, cutoff);
            for (const std::vector<double>* tail : {&rates.OneTailed, &rates.TwoTailed}) {
                for (std::size_t j = 1; j <= c.K; ++j) {
                    const double percent = (*tail)[j - 1];
                    EXPECT_LE(percent, std::min(100.0, cutoff * c.K / j) * (1 + 1e-12))
                        << c.K << " " << c.Rho << " " << cutoff << " j " << j;
                    if (j > 1) {
                        EXPECT_LE(percent, (*tail)[j - 2])
                            << c.K << " " << c.Rho << " " << cutoff << " j " << j;
                    }
                }
                EXPECT_LE(tail->back(), cutoff * (1 + 1e-12)) << c.K << " " << c.Rho;
            }
        }
    }
}

// Correlations near 1: every task turns from abnormal to normal within
// √(1 − ρ) of the others, too sharp for one Gauss rule over the piece (the
// integration once gave 5.0174, 4.9826, 4.99996 at k = 3, ρ = 0.999999,
// where the truth is 5.0087, 5.0000, 4.9913). Each turn is integrated on its
// own width, and the percentages keep the accuracy of ordinary matrices.
TEST(ExactBaseRates, CorrelationsNearOneMatchTheOneDimensionalIntegral) {
    for (const std::size_t k : {3, 4, 6}) {
        for (const double rho : {0.999, 0.99999, 0.999999, 0.99999999}) {
            for (const double cutoff : {5.0, 1.0}) {
                const Exact exact = NearOneRates(k, rho, cutoff);
                const profile::BaseRates rates = profile::IntegrateBaseRates(Equal(k, rho), cutoff);
                for (std::size_t j = 0; j < k; ++j) {
                    EXPECT_NEAR(rates.OneTailed[j], exact.One[j], 2e-7 * exact.One[j])
                        << k << " tests, rho " << rho << ", cutoff " << cutoff << ", j " << j + 1;
                    EXPECT_NEAR(rates.TwoTailed[j], exact.Two[j], 2e-7 * exact.Two[j])
                        << k << " tests, rho " << rho << ", cutoff " << cutoff << ", j " << j + 1;
                }
            }
        }
    }
}

} // namespace
