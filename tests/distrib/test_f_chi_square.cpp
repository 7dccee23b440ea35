// SPDX-License-Identifier: BSD-3-Clause
// The central and noncentral F and chi-square distributions against Boost.Math
// in 50-digit arithmetic: both tails over a table of cases reaching
// noncentralities of thousands and tails far below 1e-8, the quantiles, the
// noncentral F density, and the argument checks.

#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "distrib/chi_square_distribution.h"
#include "distrib/errors.h"
#include "distrib/extended_math.h"
#include "distrib/f_distribution.h"
#include "distrib/precise_ratios.h"
#include "support_reference.h"

namespace {

using testing_reference::FromReference;
using testing_reference::Reference;
using testing_reference::ToReference;

using Big = boost::multiprecision::cpp_bin_float_50;

void ExpectRelative(distrib::Extended mine, const Big& exact, double tolerance,
                    const std::string& what) {
    const distrib::Extended reference = FromReference(static_cast<Reference>(exact));
    const distrib::Extended scale = xmath::fabs(reference);
    EXPECT_LE(xmath::fabs(mine - reference), tolerance * scale)
        << what << ": " << static_cast<double>(mine) << " vs " << static_cast<double>(reference);
}

std::string Describe(const char* name, std::initializer_list<double> values) {
    std::ostringstream text;
    text.precision(17);
    text << name;
    for (const double v : values) {
        text << ' ' << v;
    }
    return text.str();
}

struct FCase {
    double X, D1, D2, L;
};

// Central (L = 0) and noncentral cases; the last ones are the sizes a
// profile's confidence limits reach: noncentralities of 1,600 to 2,800 and
// tails near 3e-8.
const std::vector<FCase> kFCases = {
    {0.5, 2, 10, 0},      {1.0, 1, 1, 0},       {3.2, 5, 20, 0},     {40.0, 3, 30, 0},
    {1e-6, 4, 7, 0},      {2.5, 2.5, 7.5, 0},   {0.8, 3, 12, 0.5},   {2.0, 4, 30, 10},
    {12.0, 6, 50, 40},    {0.2, 6, 50, 40},     {25.0, 2, 8, 3},     {300.0, 5, 195, 2200},
    {12.0, 5, 195, 2200}, {7.5, 6, 94, 1600},   {40.0, 6, 94, 1600}, {20.0, 4, 21, 2800},
    {55.0, 4, 21, 2800},  {140.0, 4, 21, 2800}, {3.0, 10, 4, 25},    {0.05, 10, 40, 0.01},
    {500.0, 3, 1, 60},    {1.0, 2, 1000, 4000}, {2.0, 6, 9, 1e-9},   {9.0, 2, 3, 150}};

TEST(FDistribution, BothTailsAgreeWithBoost) {
    for (const FCase& c : kFCases) {
        const std::string what = Describe("F x d1 d2 L", {c.X, c.D1, c.D2, c.L});
        Big lower, upper;
        if (c.L == 0) {
            boost::math::fisher_f_distribution<Big> f(c.D1, c.D2);
            lower = boost::math::cdf(f, Big(c.X));
            upper = boost::math::cdf(boost::math::complement(f, Big(c.X)));
            ExpectRelative(distrib::FCdf(c.X, c.D1, c.D2), lower, 1e-15, what + " central cdf");
            ExpectRelative(distrib::FUpperTail(c.X, c.D1, c.D2), upper, 1e-15,
                           what + " central upper");
        } else {
            boost::math::non_central_f_distribution<Big> f(c.D1, c.D2, c.L);
            lower = boost::math::cdf(f, Big(c.X));
            upper = boost::math::cdf(boost::math::complement(f, Big(c.X)));
            const distrib::Extended density = distrib::NoncentralFDensity(c.X, c.D1, c.D2, c.L);
            ExpectRelative(density, boost::math::pdf(f, Big(c.X)), 1e-12, what + " density");
        }
        ExpectRelative(distrib::NoncentralFCdf(c.X, c.D1, c.D2, c.L), lower, 1e-14, what + " cdf");
        ExpectRelative(distrib::NoncentralFUpperTail(c.X, c.D1, c.D2, c.L), upper, 1e-14,
                       what + " upper");
    }
}

TEST(FDistribution, QuantileInvertsEitherTail) {
    for (const double p : {1e-12, 0.001, 0.025, 0.5, 0.975, 0.999999}) {
        for (const auto& [d1, d2] : {std::pair{2.0, 10.0}, {5.0, 195.0}, {1.0, 1.0}, {6.5, 3.0}}) {
            boost::math::fisher_f_distribution<Big> f(d1, d2);
            ExpectRelative(distrib::FQuantile(p, d1, d2), boost::math::quantile(f, Big(p)), 1e-15,
                           Describe("F quantile p d1 d2", {p, d1, d2}));
        }
    }
}

struct ChiCase {
    double X, K, L;
};

const std::vector<ChiCase> kChiCases = {
    {0.5, 1, 0},       {3.84, 1, 0},      {30.0, 2, 0}, {1e-8, 3, 0},    {150.0, 6, 0},
    {7.0, 4.5, 0},     {2.0, 3, 0.2},     {20.0, 4, 8}, {1.0, 4, 8},     {1500.0, 6, 1400},
    {1250.0, 6, 1400}, {1800.0, 6, 1400}, {60.0, 2, 3}, {0.3, 10, 1e-6}, {400.0, 5, 4000}};

TEST(ChiSquareDistribution, BothTailsAgreeWithBoost) {
    for (const ChiCase& c : kChiCases) {
        const std::string what = Describe("chi-square x k L", {c.X, c.K, c.L});
        Big lower, upper;
        if (c.L == 0) {
            boost::math::chi_squared_distribution<Big> chi(c.K);
            lower = boost::math::cdf(chi, Big(c.X));
            upper = boost::math::cdf(boost::math::complement(chi, Big(c.X)));
            ExpectRelative(distrib::ChiSquareCdf(c.X, c.K), lower, 1e-15, what + " central cdf");
            ExpectRelative(distrib::ChiSquareUpperTail(c.X, c.K), upper, 1e-15,
                           what + " central upper");
        } else {
            boost::math::non_central_chi_squared_distribution<Big> chi(c.K, c.L);
            lower = boost::math::cdf(chi, Big(c.X));
            upper = boost::math::cdf(boost::math::complement(chi, Big(c.X)));
        }
        ExpectRelative(distrib::NoncentralChiSquareCdf(c.X, c.K, c.L), lower, 1e-14, what + " cdf");
        ExpectRelative(distrib::NoncentralChiSquareUpperTail(c.X, c.K, c.L), upper, 1e-14,
                       what + " upper");
    }
}

TEST(ChiSquareDistribution, QuantileInvertsEitherTail) {
    for (const double p : {1e-15, 0.01, 0.5, 0.95, 1 - 1e-9}) {
        for (const double k : {1.0, 2.0, 6.0, 37.5, 400.0}) {
            boost::math::chi_squared_distribution<Big> chi(k);
            ExpectRelative(distrib::ChiSquareQuantile(p, k), boost::math::quantile(chi, Big(p)),
                           1e-15, Describe("chi-square quantile p k", {p, k}));
        }
    }
}

TEST(PreciseRatios, LogGammaAgreesWithBoost) {
    // Absolute near the zeros at 1 and 2, relative elsewhere.
    for (const double x : {1e-6, 0.5, 1.0, 1.5, 2.0, 2.5, 15.999, 16.0, 123.25, 1e5}) {
        const distrib::Extended exact =
            FromReference(static_cast<Reference>(boost::math::lgamma(Big(x))));
        EXPECT_LE(xmath::fabs(distrib::PreciseLogGamma(x) - exact),
                  1e-17_ext * xmath::fmax(1.0_ext, xmath::fabs(exact)))
            << Describe("lgamma", {x});
    }
}

TEST(FAndChiSquare, RefuseImpossibleArguments) {
    EXPECT_THROW(distrib::FCdf(1, 0, 3), distrib::ArgumentError);
    EXPECT_THROW(distrib::FUpperTail(1, 3, -1), distrib::ArgumentError);
    EXPECT_THROW(distrib::NoncentralFCdf(1, 3, 3, -0.5), distrib::ArgumentError);
    EXPECT_THROW(distrib::FQuantile(1.0, 3, 3), distrib::ArgumentError);
    EXPECT_THROW(distrib::ChiSquareCdf(1, 0), distrib::ArgumentError);
    EXPECT_THROW(distrib::NoncentralChiSquareUpperTail(1, 2, NAN), distrib::ArgumentError);
    EXPECT_THROW(distrib::ChiSquareQuantile(0.0, 2), distrib::ArgumentError);
    // Outside the support the tails are exact.
    EXPECT_EQ(distrib::NoncentralFCdf(-1, 3, 3, 4), 0.0_ext);
    EXPECT_EQ(distrib::NoncentralFUpperTail(0, 3, 3, 4), 1.0_ext);
    EXPECT_EQ(distrib::ChiSquareUpperTail(INFINITY, 3), 0.0_ext);
}

} // namespace
