// SPDX-License-Identifier: BSD-3-Clause
// The generator of the Bayesian estimates against the published known answers
// of Philox4x32-10, its streams, and the samplers' moments (each within 5
// standard errors of its sample mean, at a fixed seed).

#include "montecarlo/bayes_random.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace montecarlo {

namespace {

TEST(BayesPhilox4x32, KnownAnswers) {
    using Words = std::array<std::uint32_t, 4>;
    using Key = std::array<std::uint32_t, 2>;
    const struct {
        Words counter;
        Key key;
        Words expected;
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0}, {0x6627e8d5u, 0xe169c58du, 0xbc57ac4cu, 0x9b00dbd8u}},
        {{0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu},
         {0xffffffffu, 0xffffffffu},
         {0x408f276du, 0x41c83b0eu, 0xa20bc7c6u, 0x6d5451fdu}},
        {{0x243f6a88u, 0x85a308d3u, 0x13198a2eu, 0x03707344u},
         {0xa4093822u, 0x299f31d0u},
         {0xd16cfe09u, 0x94fdccebu, 0x5001e420u, 0x24126ea1u}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Philox4x32(c.counter, c.key), c.expected) << std::hex << c.counter[0];
    }
}

std::vector<double> Uniforms(std::uint64_t seed, std::uint32_t stream, std::uint32_t block,
                             int count) {
    BayesRandom random(seed, stream, block);
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(random.Uniform());
    }
    return values;
}

TEST(BayesRandom, AStreamIsFixedBySeedStreamAndBlock) {
    const std::vector<double> base = Uniforms(42, 1, 0, 64);
    EXPECT_EQ(Uniforms(42, 1, 0, 64), base);
    EXPECT_NE(Uniforms(43, 1, 0, 64), base);
    EXPECT_NE(Uniforms(42, 2, 0, 64), base);
    EXPECT_NE(Uniforms(42, 1, 1, 64), base);
    // Seeds differing only in the high word give other streams too.
    EXPECT_NE(Uniforms(42 + (std::uint64_t{1} << 32), 1, 0, 64), base);
}

// Mean and variance of `count` draws, and the standard errors of both.
struct Moments {
    double Mean = 0;
    double Variance = 0;
    double MeanError = 0;
    double VarianceError = 0;
};

template <typename Draw> Moments MomentsOf(Draw draw, int count) {
    std::vector<double> x(static_cast<std::size_t>(count));
    for (double& v : x) {
        v = draw();
    }
    Moments m;
    for (double v : x) {
        m.Mean += v;
    }
    m.Mean /= count;
    double m4 = 0;
    for (double v : x) {
        const double d2 = (v - m.Mean) * (v - m.Mean);
        m.Variance += d2;
        m4 += d2 * d2;
    }
    m.Variance /= count - 1;
    m4 /= count;
    m.MeanError = std::sqrt(m.Variance / count);
    m.VarianceError = std::sqrt((m4 - m.Variance * m.Variance) / count);
    return m;
}

void ExpectMoments(const Moments& m, double mean, double variance, const std::string& what) {
    EXPECT_NEAR(m.Mean, mean, 5 * m.MeanError) << what;
    EXPECT_NEAR(m.Variance, variance, 5 * m.VarianceError) << what;
}

TEST(BayesRandom, SamplersHaveTheirDistributionsMoments) {
    constexpr int kDraws = 200000;
    BayesRandom random(7, 1, 0);
    double low = 1;
    double high = 0;
    ExpectMoments(MomentsOf(
                      [&] {
                          const double u = random.Uniform();
                          low = std::min(low, u);
                          high = std::max(high, u);
                          return u;
                      },
                      kDraws),
                  0.5, 1.0 / 12, "uniform");
    EXPECT_GT(low, 0.0);
    EXPECT_LT(high, 1.0);
    ExpectMoments(MomentsOf([&] { return random.Normal(); }, kDraws), 0, 1, "normal");
    // Chi-square(k): mean k, variance 2k; below 2 degrees of freedom the gamma
    // shape is below 1 and takes the other branch.
    for (double df : {1.0, 1.5, 3.0, 19.0, 9999.0}) {
        ExpectMoments(MomentsOf([&] { return random.ChiSquare(df); }, kDraws), df, 2 * df,
                      "chi-square " + std::to_string(df));
    }
}

TEST(BayesInverseWishart2, MeanIsTheScaleOverDfMinusThree) {
    const Symmetric2 scale{4 * 17, -1.2 * 17, 9 * 17};
    const InverseWishart2 wishart(20, scale);
    ASSERT_TRUE(wishart.Valid());
    BayesRandom random(11, 3, 5);
    std::vector<Symmetric2> draws;
    for (int i = 0; i < 100000; ++i) {
        draws.push_back(wishart.Draw(random));
    }
    std::size_t next = 0;
    const auto component = [&](double Symmetric2::*member, double expected, const char* name) {
        next = 0;
        const Moments m = MomentsOf([&] { return draws[next++].*member; }, 100000);
        EXPECT_NEAR(m.Mean, expected, 5 * m.MeanError) << name;
    };
    component(&Symmetric2::A11, 4, "A11");
    component(&Symmetric2::A12, -1.2, "A12");
    component(&Symmetric2::A22, 9, "A22");
    for (const Symmetric2& s : draws) {
        ASSERT_GT(s.A11 * s.A22 - s.A12 * s.A12, 0);
    }
}

TEST(BayesInverseWishart2, RefusesWhatHasNoDraws) {
    EXPECT_FALSE(InverseWishart2(1, Symmetric2{1, 0, 1}).Valid());          // df - 1 = 0
    EXPECT_FALSE(InverseWishart2(10, Symmetric2{1, 1, 1}).Valid());         // singular
    EXPECT_FALSE(InverseWishart2(10, Symmetric2{1, 2, 1}).Valid());         // not positive definite
    EXPECT_FALSE(InverseWishart2(10, Symmetric2{-1, 0, 1}).Valid());        // negative variance
    EXPECT_FALSE(InverseWishart2(10, Symmetric2{1e300, 0, 1e300}).Valid()); // determinant overflows
    EXPECT_TRUE(InverseWishart2(2, Symmetric2{1, 0.5, 1}).Valid());
}

} // namespace
} // namespace montecarlo
