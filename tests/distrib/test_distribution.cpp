// SPDX-License-Identifier: BSD-3-Clause
// The object model: parameter checks, support handling, interval
// probabilities and the paths of the generic quantile search, on the normal
// distribution and on two small test-only distributions.

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "distrib/distribution.h"
#include "distrib/normal_distribution.h"

namespace distrib {
namespace {

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ArgumentError& error) {
        return error.what();
    }
    return "(no error)";
}

// A standard normal that claims to have neither mean nor variance.
class tNoMoments : public ContinuousDistribution {
  public:
    tNoMoments() : normal_(0.0L, 1.0L) {
        parameterCount_ = 0;
        SetParameters(0.0L, 0.0L, 0.0L);
    }
    long double Cdf(long double x) const override {
        return InSupport(x) ? normal_.Cdf(x) : Distribution::Cdf(x);
    }
    long double Density(long double x) const override { return normal_.Density(x); }
    bool HasMean() const override { return false; }
    bool HasVariance() const override { return false; }
    long double Mean() const override { return 0.0L; }
    long double Variance() const override { return 0.0L; }

  private:
    NormalDistribution normal_;
};

// A standard normal that reports a density a million times too large, so
// that every Newton step falls short: the refinement creeps towards the root
// by a millionth of the distance per step and would run for millions of
// steps.
class tCreeping : public ContinuousDistribution {
  public:
    tCreeping() : normal_(0.0L, 1.0L) {
        parameterCount_ = 0;
        SetParameters(0.0L, 0.0L, 0.0L);
    }
    long double Cdf(long double x) const override {
        return InSupport(x) ? normal_.Cdf(x) : Distribution::Cdf(x);
    }
    long double Density(long double x) const override { return 1e6L * normal_.Density(x); }
    long double Mean() const override { return 0.0L; }
    long double Variance() const override { return 1.0L; }

  private:
    NormalDistribution normal_;
};

// A defective distribution whose Cdf never rises above 0.9: the upward
// expansion reaches the upper support end with Cdf still below p.
class tDefective : public ContinuousDistribution {
  public:
    tDefective() : normal_(0.0L, 1.0L) {
        parameterCount_ = 0;
        SetParameters(0.0L, 0.0L, 0.0L);
    }
    long double Cdf(long double x) const override {
        return 0.9L * normal_.Cdf(std::fmin(std::fmax(x, -50.0L), 50.0L));
    }
    long double Density(long double x) const override { return 0.9L * normal_.Density(x); }
    long double Mean() const override { return 0.0L; }
    long double Variance() const override { return 1.0L; }

  private:
    NormalDistribution normal_;
};

TEST(DistributionModel, SetParametersRejectsOutOfRangeValues) {
    struct Row {
        long double mean;
        long double variance;
        std::int32_t id;
        const char* bound;
    };
    const Row rows[] = {
        {0.0L, 0.0L, 1305, "0"},
        {0.0L, -1.0L, 1305, "0"},
        {0.0L, 2147483647.0L, 1303, "2147483647"},
        {2147483647.0L, 1.0L, 1303, "2147483647"},
        {-2147483647.0L, 1.0L, 1301, "-2147483647"},
        {-2147483647.0L, 0.0L, 1301, "-2147483647"}, // the first entry is checked first
    };
    for (const Row& row : rows) {
        NormalDistribution normal(10.0L, 4.0L);
        const std::string message =
            MessageOf([&] { normal.SetParameters(row.mean, row.variance, 7.0L); });
        EXPECT_EQ(message, ArgumentErrorText(row.id) + row.bound);
        // The entries hold the rejected values; everything derived from the
        // parameters still describes the last accepted ones.
        EXPECT_EQ(normal.Parameter(1).Value, row.mean);
        EXPECT_EQ(normal.Parameter(2).Value, row.variance);
        EXPECT_EQ(normal.Parameter(3).Value, 7.0L);
        EXPECT_EQ(normal.Mean(), 10.0L);
        EXPECT_EQ(normal.Variance(), 4.0L);
        EXPECT_EQ(normal.StdDev(), 2.0L);
        EXPECT_NEAR(static_cast<double>(normal.Density(10.0L)), 0.19947114020071635, 1e-15);
        EXPECT_EQ(normal.Cdf(10.0L), 0.5L);
        EXPECT_EQ(normal.SupportLower(), -Unbounded);
        EXPECT_EQ(normal.SupportUpper(), Unbounded);
        // Valid values make it usable again.
        EXPECT_NO_THROW(normal.SetParameters(0.0L, 1.0L, 0.0L));
        EXPECT_EQ(normal.StdDev(), 1.0L);
    }
    EXPECT_EQ(MessageOf([] { NormalDistribution bad(0.0L, 0.0L); }), ArgumentErrorText(1305) + "0");

    const NormalDistribution normal(1.0L, 2.0L);
    EXPECT_EQ(normal.ParameterCount(), 2);
    EXPECT_EQ(normal.Parameter(1).LowerLimit, -Unbounded);
    EXPECT_EQ(normal.Parameter(2).LowerLimit, 0.0L);
    EXPECT_EQ(normal.Parameter(2).UpperLimit, Unbounded);
    EXPECT_FALSE(normal.Parameter(1).WholeNumber);
}

TEST(DistributionModel, SupportCdfAndIntervalProbability) {
    const NormalDistribution normal(0.0L, 1.0L);
    EXPECT_TRUE(normal.InSupport(-Unbounded));
    EXPECT_TRUE(normal.InSupport(Unbounded));
    EXPECT_FALSE(normal.InSupport(std::nextafter(Unbounded, 3e9L)));
    EXPECT_EQ(normal.Cdf(-3e9L), 0.0L);
    EXPECT_EQ(normal.Cdf(3e9L), 1.0L);
    EXPECT_EQ(normal.Density(3e9L), 0.0L);
    EXPECT_EQ(normal.PointProbability(0.0L), 0.0L);

    struct Row {
        long double a;
        long double b;
        long double expected;
    };
    const Row rows[] = {
        {1.0L, -1.0L, 0.0L}, // reversed ends
        {-1.0L, 1.0L, normal.Cdf(1.0L) - normal.Cdf(-1.0L)},
        {1.5L, 2147483647.0L, 1.0L - normal.Cdf(1.5L)},
        {1.5L, 5e9L, 1.0L - normal.Cdf(1.5L)}, // clipped to the support
        {-2147483647.0L, 0.7L, normal.Cdf(0.7L)},
        {-5e9L, 0.7L, normal.Cdf(0.7L)},
        {2.0L, 2.0L, 0.0L},
    };
    for (const Row& row : rows) {
        const long double r = normal.IntervalProbability(row.a, row.b);
        EXPECT_EQ(r, row.expected)
            << static_cast<double>(row.a) << " " << static_cast<double>(row.b);
        EXPECT_GE(r, 0.0L);
        EXPECT_LE(r, 1.0L);
    }
    // The whole support asks for the normal's Cdf at -2147483647, which lies
    // inside the support but too far out for the incomplete gamma ratio.
    EXPECT_EQ(MessageOf([&] { normal.IntervalProbability(-5e9L, 5e9L); }), ArgumentErrorText(1361));
}

TEST(DistributionModel, StdDevNeedsAVariance) {
    const tNoMoments none;
    EXPECT_EQ(MessageOf([&] { none.StdDev(); }), ArgumentErrorText(1363));
}

TEST(Quantile, ArgumentChecksAndSupportEnds) {
    const NormalDistribution normal(0.0L, 1.0L);
    EXPECT_EQ(MessageOf([&] { normal.Quantile(-0.1L); }), ArgumentErrorText(1302) + "0");
    EXPECT_EQ(MessageOf([&] { normal.Quantile(1.5L); }), ArgumentErrorText(1315) + "1");
    // The sign checks come before the tolerance tests.
    EXPECT_EQ(MessageOf([&] { normal.Quantile(-4.9e-12L); }), ArgumentErrorText(1302) + "0");
    EXPECT_EQ(MessageOf([&] { normal.Quantile(1.0L + 4.9e-12L); }), ArgumentErrorText(1315) + "1");

    struct Row {
        long double p;
        long double expected;
    };
    const Row rows[] = {
        {0.0L, -Unbounded}, {4.9e-12L, -Unbounded},       {1e-300L, -Unbounded},
        {1.0L, Unbounded},  {1.0L - 4.9e-12L, Unbounded},
    };
    for (const Row& row : rows) {
        QuantileTrace trace;
        EXPECT_EQ(normal.TracedQuantile(row.p, trace), row.expected) << static_cast<double>(row.p);
        EXPECT_EQ(trace.Refinements, 0);
    }
}

TEST(Quantile, SearchPaths) {
    const NormalDistribution standard(0.0L, 1.0L);
    struct Row {
        long double p;
        long double expected;
        double tolerance;
        int up;
        int down;
        long double lo;
        long double hi;
    };
    const Row rows[] = {
        {0.5L, 0.0L, 0.0, 0, 0, -2.0L, 2.0L},
        {0.975L, 1.959963984540054L, 5e-10, 0, 0, -2.0L, 2.0L},
        {0.000001L, -4.753424308822899L, 1e-9, 0, 1, -16.0L, -2.0L},
        {0.999999L, 4.753424308822899L, 1e-9, 1, 0, 2.0L, 16.0L},
        {0.3L, -0.5244005127080407L, 5e-10, 0, 0, -2.0L, 2.0L},
    };
    for (const Row& row : rows) {
        QuantileTrace trace;
        const long double x = standard.TracedQuantile(row.p, trace);
        EXPECT_EQ(x, standard.Quantile(row.p));
        EXPECT_NEAR(static_cast<double>(x), static_cast<double>(row.expected), row.tolerance)
            << static_cast<double>(row.p);
        EXPECT_EQ(trace.UpwardExpansions, row.up);
        EXPECT_EQ(trace.DownwardExpansions, row.down);
        EXPECT_EQ(trace.StartLo, row.lo);
        EXPECT_EQ(trace.StartHi, row.hi);
    }
    // Cdf(0) is exactly 0.5, so the first refinement lands on 0 and stops.
    QuantileTrace atHalf;
    EXPECT_EQ(standard.TracedQuantile(0.5L, atHalf), 0.0L);
    EXPECT_EQ(atHalf.Refinements, 1);
    EXPECT_EQ(std::round(standard.Quantile(0.975L) * 1e9L) / 1e9L,
              std::round(1.959963985L * 1e9L) / 1e9L);

    const NormalDistribution shifted(10.0L, 4.0L);
    EXPECT_EQ(shifted.StdDev(), 2.0L);
    EXPECT_NEAR(static_cast<double>(shifted.Quantile(0.5L)), 10.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(shifted.Quantile(0.975L)), 13.91992797, 1e-8);

    // Without a mean and a variance the search starts at the middle of the
    // support with step 8.
    const tNoMoments none;
    QuantileTrace middle;
    EXPECT_NEAR(static_cast<double>(none.TracedQuantile(0.975L, middle)), 1.959963984540054, 5e-10);
    EXPECT_EQ(middle.StartLo, -8.0L);
    EXPECT_EQ(middle.StartHi, 8.0L);
}

TEST(Quantile, FarFromZeroTheDownwardSearchStillRuns) {
    // At 1e9 the spacing of 80-bit values (about 1e-10) exceeds the tolerance:
    // the bracket's width cannot be compared with 2s to 5e-12, yet the
    // downward expansion must still happen.
    const NormalDistribution narrow(1e9L, 1e-6L);
    QuantileTrace trace;
    const long double x = narrow.TracedQuantile(0.000001L, trace);
    EXPECT_EQ(trace.DownwardExpansions, 1);
    EXPECT_NEAR(static_cast<double>(x - 1e9L), -4.753424308822899e-3, 1e-9);
}

TEST(Quantile, EveryLoopEnds) {
    // A refinement that would creep for millions of steps stops at its cap
    // and returns the current x, inside the bracket.
    const tCreeping creeping;
    QuantileTrace trace;
    const long double x = creeping.TracedQuantile(0.975L, trace);
    EXPECT_EQ(trace.Refinements, 2000);
    EXPECT_GT(x, 0.0L);
    EXPECT_LT(x, 2.0L);

    // A probability the Cdf never reaches stops the expansion at the upper
    // support end instead of spinning on a collapsed bracket.
    const tDefective defective;
    QuantileTrace collapsed;
    const long double top = defective.TracedQuantile(0.95L, collapsed);
    EXPECT_EQ(collapsed.StartHi, Unbounded);
    EXPECT_LT(collapsed.StartLo, Unbounded);
    EXPECT_NEAR(static_cast<double>(top), static_cast<double>(Unbounded), 1e-6);
}

TEST(DistributionModel, RandomValueByInversion) {
    // A class without its own generator keeps the inherited RandomValue: the quantile of the
    // next uniform value, never a support end.
    const tNoMoments reference;
    tNoMoments none;
    SeedUniformRandom(12345, 67890);
    const long double u = UniformRandom();
    SeedUniformRandom(12345, 67890);
    EXPECT_EQ(none.RandomValue(), reference.Quantile(u));
    for (int i = 0; i < 200; ++i) {
        const long double x = none.RandomValue();
        EXPECT_GT(x, -Unbounded);
        EXPECT_LT(x, Unbounded);
    }
}

} // namespace
} // namespace distrib
