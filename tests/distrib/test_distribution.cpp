// SPDX-License-Identifier: BSD-3-Clause
// The object model: parameter checks, support handling, interval
// probabilities and the paths of the generic quantile search, on the normal
// distribution and on two small test-only distributions.

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "distrib/distribution.h"
#include "distrib/extended_math.h"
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
    tNoMoments() : normal_(0.0_ext, 1.0_ext) {
        parameterCount_ = 0;
        SetParameters(0.0_ext, 0.0_ext, 0.0_ext);
    }
    distrib::Extended Cdf(distrib::Extended x) const override {
        return InSupport(x) ? normal_.Cdf(x) : Distribution::Cdf(x);
    }
    distrib::Extended Density(distrib::Extended x) const override { return normal_.Density(x); }
    bool HasMean() const override { return false; }
    bool HasVariance() const override { return false; }
    distrib::Extended Mean() const override { return 0.0_ext; }
    distrib::Extended Variance() const override { return 0.0_ext; }

  private:
    NormalDistribution normal_;
};

// A standard normal that reports a density a million times too large, so
// that every Newton step falls short: the refinement creeps towards the root
// by a millionth of the distance per step and would run for millions of
// steps.
class tCreeping : public ContinuousDistribution {
  public:
    tCreeping() : normal_(0.0_ext, 1.0_ext) {
        parameterCount_ = 0;
        SetParameters(0.0_ext, 0.0_ext, 0.0_ext);
    }
    distrib::Extended Cdf(distrib::Extended x) const override {
        return InSupport(x) ? normal_.Cdf(x) : Distribution::Cdf(x);
    }
    distrib::Extended Density(distrib::Extended x) const override {
        return 1e6_ext * normal_.Density(x);
    }
    distrib::Extended Mean() const override { return 0.0_ext; }
    distrib::Extended Variance() const override { return 1.0_ext; }

  private:
    NormalDistribution normal_;
};

// A defective distribution whose Cdf never rises above 0.9: the upward
// expansion reaches the upper support end with Cdf still below p.
class tDefective : public ContinuousDistribution {
  public:
    tDefective() : normal_(0.0_ext, 1.0_ext) {
        parameterCount_ = 0;
        SetParameters(0.0_ext, 0.0_ext, 0.0_ext);
    }
    distrib::Extended Cdf(distrib::Extended x) const override {
        return 0.9_ext * normal_.Cdf(xmath::fmin(xmath::fmax(x, -50.0_ext), 50.0_ext));
    }
    distrib::Extended Density(distrib::Extended x) const override {
        return 0.9_ext * normal_.Density(x);
    }
    distrib::Extended Mean() const override { return 0.0_ext; }
    distrib::Extended Variance() const override { return 1.0_ext; }

  private:
    NormalDistribution normal_;
};

TEST(DistributionModel, SetParametersRejectsOutOfRangeValues) {
    struct Row {
        distrib::Extended mean;
        distrib::Extended variance;
        std::int32_t id;
        const char* bound;
    };
    const Row rows[] = {
        {0.0_ext, 0.0_ext, 1305, "0"},
        {0.0_ext, -1.0_ext, 1305, "0"},
        {0.0_ext, 2147483647.0_ext, 1303, "2147483647"},
        {2147483647.0_ext, 1.0_ext, 1303, "2147483647"},
        {-2147483647.0_ext, 1.0_ext, 1301, "-2147483647"},
        {-2147483647.0_ext, 0.0_ext, 1301, "-2147483647"}, // the first entry is checked first
    };
    for (const Row& row : rows) {
        NormalDistribution normal(10.0_ext, 4.0_ext);
        const std::string message =
            MessageOf([&] { normal.SetParameters(row.mean, row.variance, 7.0_ext); });
        EXPECT_EQ(message, ArgumentErrorText(row.id) + row.bound);
        // The entries hold the rejected values; everything derived from the
        // parameters still describes the last accepted ones.
        EXPECT_EQ(normal.Parameter(1).Value, row.mean);
        EXPECT_EQ(normal.Parameter(2).Value, row.variance);
        EXPECT_EQ(normal.Parameter(3).Value, 7.0_ext);
        EXPECT_EQ(normal.Mean(), 10.0_ext);
        EXPECT_EQ(normal.Variance(), 4.0_ext);
        EXPECT_EQ(normal.StdDev(), 2.0_ext);
        EXPECT_NEAR(static_cast<double>(normal.Density(10.0_ext)), 0.19947114020071635, 1e-15);
        EXPECT_EQ(normal.Cdf(10.0_ext), 0.5_ext);
        EXPECT_EQ(normal.SupportLower(), -Unbounded);
        EXPECT_EQ(normal.SupportUpper(), Unbounded);
        // Valid values make it usable again.
        EXPECT_NO_THROW(normal.SetParameters(0.0_ext, 1.0_ext, 0.0_ext));
        EXPECT_EQ(normal.StdDev(), 1.0_ext);
    }
    EXPECT_EQ(MessageOf([] { NormalDistribution bad(0.0_ext, 0.0_ext); }),
              ArgumentErrorText(1305) + "0");

    const NormalDistribution normal(1.0_ext, 2.0_ext);
    EXPECT_EQ(normal.ParameterCount(), 2);
    EXPECT_EQ(normal.Parameter(1).LowerLimit, -Unbounded);
    EXPECT_EQ(normal.Parameter(2).LowerLimit, 0.0_ext);
    EXPECT_EQ(normal.Parameter(2).UpperLimit, Unbounded);
    EXPECT_FALSE(normal.Parameter(1).WholeNumber);
}

TEST(DistributionModel, SupportCdfAndIntervalProbability) {
    const NormalDistribution normal(0.0_ext, 1.0_ext);
    EXPECT_TRUE(normal.InSupport(-Unbounded));
    EXPECT_TRUE(normal.InSupport(Unbounded));
    EXPECT_FALSE(normal.InSupport(xmath::nextafter(Unbounded, 3e9_ext)));
    EXPECT_EQ(normal.Cdf(-3e9_ext), 0.0_ext);
    EXPECT_EQ(normal.Cdf(3e9_ext), 1.0_ext);
    EXPECT_EQ(normal.Density(3e9_ext), 0.0_ext);
    EXPECT_EQ(normal.PointProbability(0.0_ext), 0.0_ext);

    struct Row {
        distrib::Extended a;
        distrib::Extended b;
        distrib::Extended expected;
    };
    const Row rows[] = {
        {1.0_ext, -1.0_ext, 0.0_ext}, // reversed ends
        {-1.0_ext, 1.0_ext, normal.Cdf(1.0_ext) - normal.Cdf(-1.0_ext)},
        {1.5_ext, 2147483647.0_ext, 1.0_ext - normal.Cdf(1.5_ext)},
        {1.5_ext, 5e9_ext, 1.0_ext - normal.Cdf(1.5_ext)}, // clipped to the support
        {-2147483647.0_ext, 0.7_ext, normal.Cdf(0.7_ext)},
        {-5e9_ext, 0.7_ext, normal.Cdf(0.7_ext)},
        {2.0_ext, 2.0_ext, 0.0_ext},
    };
    for (const Row& row : rows) {
        const distrib::Extended r = normal.IntervalProbability(row.a, row.b);
        EXPECT_EQ(r, row.expected)
            << static_cast<double>(row.a) << " " << static_cast<double>(row.b);
        EXPECT_GE(r, 0.0_ext);
        EXPECT_LE(r, 1.0_ext);
    }
    // The whole support asks for the normal's Cdf at -2147483647, which lies
    // inside the support but too far out for the incomplete gamma ratio.
    EXPECT_EQ(MessageOf([&] { normal.IntervalProbability(-5e9_ext, 5e9_ext); }),
              ArgumentErrorText(1361));
}

TEST(DistributionModel, StdDevNeedsAVariance) {
    const tNoMoments none;
    EXPECT_EQ(MessageOf([&] { none.StdDev(); }), ArgumentErrorText(1363));
}

TEST(Quantile, ArgumentChecksAndSupportEnds) {
    const NormalDistribution normal(0.0_ext, 1.0_ext);
    EXPECT_EQ(MessageOf([&] { normal.Quantile(-0.1_ext); }), ArgumentErrorText(1302) + "0");
    EXPECT_EQ(MessageOf([&] { normal.Quantile(1.5_ext); }), ArgumentErrorText(1315) + "1");
    // The sign checks come before the tolerance tests.
    EXPECT_EQ(MessageOf([&] { normal.Quantile(-4.9e-12_ext); }), ArgumentErrorText(1302) + "0");
    EXPECT_EQ(MessageOf([&] { normal.Quantile(1.0_ext + 4.9e-12_ext); }),
              ArgumentErrorText(1315) + "1");

    struct Row {
        distrib::Extended p;
        distrib::Extended expected;
    };
    const Row rows[] = {
        {0.0_ext, -Unbounded}, {4.9e-12_ext, -Unbounded},          {1e-300_ext, -Unbounded},
        {1.0_ext, Unbounded},  {1.0_ext - 4.9e-12_ext, Unbounded},
    };
    for (const Row& row : rows) {
        QuantileTrace trace;
        EXPECT_EQ(normal.TracedQuantile(row.p, trace), row.expected) << static_cast<double>(row.p);
        EXPECT_EQ(trace.Refinements, 0);
    }
}

TEST(Quantile, SearchPaths) {
    const NormalDistribution standard(0.0_ext, 1.0_ext);
    struct Row {
        distrib::Extended p;
        distrib::Extended expected;
        double tolerance;
        int up;
        int down;
        distrib::Extended lo;
        distrib::Extended hi;
    };
    const Row rows[] = {
        {0.5_ext, 0.0_ext, 0.0, 0, 0, -2.0_ext, 2.0_ext},
        {0.975_ext, 1.959963984540054_ext, 5e-10, 0, 0, -2.0_ext, 2.0_ext},
        {0.000001_ext, -4.753424308822899_ext, 1e-9, 0, 1, -16.0_ext, -2.0_ext},
        {0.999999_ext, 4.753424308822899_ext, 1e-9, 1, 0, 2.0_ext, 16.0_ext},
        {0.3_ext, -0.5244005127080407_ext, 5e-10, 0, 0, -2.0_ext, 2.0_ext},
    };
    for (const Row& row : rows) {
        QuantileTrace trace;
        const distrib::Extended x = standard.TracedQuantile(row.p, trace);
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
    EXPECT_EQ(standard.TracedQuantile(0.5_ext, atHalf), 0.0_ext);
    EXPECT_EQ(atHalf.Refinements, 1);
    EXPECT_EQ(xmath::round(standard.Quantile(0.975_ext) * 1e9_ext) / 1e9_ext,
              xmath::round(1.959963985_ext * 1e9_ext) / 1e9_ext);

    const NormalDistribution shifted(10.0_ext, 4.0_ext);
    EXPECT_EQ(shifted.StdDev(), 2.0_ext);
    EXPECT_NEAR(static_cast<double>(shifted.Quantile(0.5_ext)), 10.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(shifted.Quantile(0.975_ext)), 13.91992797, 1e-8);

    // Without a mean and a variance the search starts at the middle of the
    // support with step 8.
    const tNoMoments none;
    QuantileTrace middle;
    EXPECT_NEAR(static_cast<double>(none.TracedQuantile(0.975_ext, middle)), 1.959963984540054,
                5e-10);
    EXPECT_EQ(middle.StartLo, -8.0_ext);
    EXPECT_EQ(middle.StartHi, 8.0_ext);
}

TEST(Quantile, FarFromZeroTheDownwardSearchStillRuns) {
    // At 1e9 the spacing of 80-bit values (about 1e-10) exceeds the tolerance:
    // the bracket's width cannot be compared with 2s to 5e-12, yet the
    // downward expansion must still happen.
    const NormalDistribution narrow(1e9_ext, 1e-6_ext);
    QuantileTrace trace;
    const distrib::Extended x = narrow.TracedQuantile(0.000001_ext, trace);
    EXPECT_EQ(trace.DownwardExpansions, 1);
    EXPECT_NEAR(static_cast<double>(x - 1e9_ext), -4.753424308822899e-3, 1e-9);
}

TEST(Quantile, EveryLoopEnds) {
    // A refinement that would creep for millions of steps stops at its cap
    // and returns the current x, inside the bracket.
    const tCreeping creeping;
    QuantileTrace trace;
    const distrib::Extended x = creeping.TracedQuantile(0.975_ext, trace);
    EXPECT_EQ(trace.Refinements, 2000);
    EXPECT_GT(x, 0.0_ext);
    EXPECT_LT(x, 2.0_ext);

    // A probability the Cdf never reaches stops the expansion at the upper
    // support end instead of spinning on a collapsed bracket.
    const tDefective defective;
    QuantileTrace collapsed;
    const distrib::Extended top = defective.TracedQuantile(0.95_ext, collapsed);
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
    const distrib::Extended u = UniformRandom();
    SeedUniformRandom(12345, 67890);
    EXPECT_EQ(none.RandomValue(), reference.Quantile(u));
    for (int i = 0; i < 200; ++i) {
        const distrib::Extended x = none.RandomValue();
        EXPECT_GT(x, -Unbounded);
        EXPECT_LT(x, Unbounded);
    }
}

} // namespace
} // namespace distrib
