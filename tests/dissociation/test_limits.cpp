// SPDX-License-Identifier: BSD-3-Clause
// The confidence-limit search: known limits, the round trip through an
// independent noncentral t, mirror images, estimates inside their limits,
// large control samples and statistics too extreme to bracket.

#include "dissociation/limits.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <boost/math/distributions/non_central_t.hpp>
#include <gtest/gtest.h>

#include "dissociation/statistics.h"
#include "distrib/errors.h"
#include "distrib/extended_math.h"

namespace dissociation {
namespace {

constexpr distrib::Extended kLowerTarget = 0.975_ext;
constexpr distrib::Extended kUpperTarget = 0.025_ext;

AnalysisInputs FirstExample(DifferenceTest test) {
    return {100, 15, 100, 15, 0.6, 20, 70, 95, test};
}

TEST(FindNoncentrality, AStatisticOfZeroGivesTheNormalQuantiles) {
    // P(T <= 0 | delta) = Phi(-delta) for every df.
    for (distrib::Extended df : {2.0_ext, 19.0_ext, 500.0_ext}) {
        EXPECT_NEAR(static_cast<double>(FindNoncentrality(df, 0, kLowerTarget)), -1.959964, 2e-6)
            << "df " << static_cast<double>(df);
        EXPECT_NEAR(static_cast<double>(FindNoncentrality(df, 0, kUpperTarget)), 1.959964, 2e-6)
            << "df " << static_cast<double>(df);
    }
    WarningList warnings;
    const PercentLimits limits = LimitsFromStatistic(20, 0.0, warnings);
    EXPECT_NEAR(limits.Lower, 33.0598, 1e-4);
    EXPECT_NEAR(limits.Upper, 66.9402, 1e-4);
    EXPECT_NEAR(limits.Lower + limits.Upper, 100.0, 2e-5);
}

// The root lies within 1e-6 of the returned noncentrality: an independent Cdf
// (which falls as delta rises) brackets the target probability there.
TEST(FindNoncentrality, RoundTripsThroughAnIndependentCdf) {
    struct Case {
        double df, t;
    } cases[] = {{19, -8.94427191}, {19, -1.4907}, {19, 0.3},     {29, 5.0},
                 {2, -3.0},         {199, 12.0},   {5999, -40.0}, {4, 0.0}};
    for (const Case& c : cases) {
        for (distrib::Extended p : {kLowerTarget, kUpperTarget}) {
            const double delta = static_cast<double>(FindNoncentrality(c.df, c.t, p));
            const boost::math::non_central_t below(c.df, delta - 1e-6);
            const boost::math::non_central_t above(c.df, delta + 1e-6);
            const double target = static_cast<double>(p);
            EXPECT_GE(boost::math::cdf(below, c.t), target - 1e-12)
                << "df " << c.df << " t " << c.t << " p " << target;
            EXPECT_LE(boost::math::cdf(above, c.t), target + 1e-12)
                << "df " << c.df << " t " << c.t << " p " << target;
        }
    }
}

TEST(LimitsFromStatistic, FirstWorkedExample) {
    struct Case {
        const char* what;
        double statistic;
        double lower, upper;
    } cases[] = {
        {"deficit X", DeficitStatistic(70, 100, 15, 20), 0.2895, 11.0675},
        {"deficit Y", DeficitStatistic(95, 100, 15, 20), 21.7714, 54.8358},
        {"discrepancy", DiscrepancyStatistic(FirstExample(DifferenceTest::Udt)), 0.4830, 13.1119},
    };
    EXPECT_NEAR(cases[0].statistic, -8.944, 5e-4);
    EXPECT_NEAR(cases[1].statistic, -1.4907, 5e-5);
    EXPECT_NEAR(cases[2].statistic, -8.3333, 5e-5);
    for (const Case& c : cases) {
        WarningList warnings;
        const PercentLimits limits = LimitsFromStatistic(20, c.statistic, warnings);
        EXPECT_NEAR(limits.Lower, c.lower, 5e-5) << c.what;
        EXPECT_NEAR(limits.Upper, c.upper, 5e-5) << c.what;
    }
}

TEST(LimitsFromStatistic, APositiveStatisticMirrorsTheNegativeOne) {
    for (double t : {0.3, 1.4907, 3.0, 8.94427191, 25.0}) {
        WarningList warnings;
        const PercentLimits minus = LimitsFromStatistic(20, -t, warnings);
        const PercentLimits plus = LimitsFromStatistic(20, t, warnings);
        EXPECT_NEAR(plus.Lower, 100 - minus.Upper, 2e-5) << "t " << t;
        EXPECT_NEAR(plus.Upper, 100 - minus.Lower, 2e-5) << "t " << t;
    }
}

TEST(FillLimits, EachEstimateLiesBetweenItsLimits) {
    const AnalysisInputs cases[] = {
        FirstExample(DifferenceTest::Udt),
        {50, 10, 20, 5, 0.5, 30, 25, 19, DifferenceTest::Udt},
        {100, 15, 100, 15, 0.6, 20, 40, 70, DifferenceTest::Udt},
        {100, 15, 100, 15, 0.6, 20, 140, 100, DifferenceTest::Udt},
        {100, 15, 100, 15, 0.6, 3, 90, 120, DifferenceTest::Udt},
    };
    for (const AnalysisInputs& in : cases) {
        AnalysisResults r = ComputeStatistics(in);
        FillLimits(in, r);
        for (const DeficitTest* d : {&r.DeficitX, &r.DeficitY}) {
            EXPECT_LT(d->Lower, d->PercentBelow) << "case X " << in.CaseX;
            EXPECT_LT(d->PercentBelow, d->Upper) << "case X " << in.CaseX;
        }
        EXPECT_LT(r.DiscrepancyLower, r.DiscrepancyPercent) << "case X " << in.CaseX;
        EXPECT_LT(r.DiscrepancyPercent, r.DiscrepancyUpper) << "case X " << in.CaseX;
    }
}

TEST(FillLimits, TheStandardizedTestHasNoDiscrepancyLimits) {
    const AnalysisInputs in = FirstExample(DifferenceTest::Rsdt);
    AnalysisResults r = ComputeStatistics(in);
    FillLimits(in, r);
    EXPECT_EQ(r.DiscrepancyLower, 0.0);
    EXPECT_EQ(r.DiscrepancyUpper, 0.0);
    EXPECT_NEAR(r.DeficitX.Lower, 0.2895, 5e-5);
}

// Exact references for large control samples; ours may differ by the
// bisection tolerance, about 2e-5 percentage points.
TEST(FillLimits, LargeControlSamplesMatchExactReferences) {
    struct Case {
        AnalysisInputs in;
        double dLower, dUpper, xLower, xUpper, yLower, yUpper;
    } cases[] = {
        {{100, 15, 100, 15, 0.6, 20000, 85, 100, DifferenceTest::Udt},
         12.804272,
         13.558806,
         15.458496,
         16.279940,
         49.447122,
         50.552878},
        {{100, 15, 100, 15, 0.6, 999999, 70, 95, DifferenceTest::Udt},
         3.097651,
         3.143231,
         2.256748,
         2.293405,
         36.868170,
         37.020155},
        {{50, 10, 20, 5, 0.5, 6000, 25, 19, DifferenceTest::Rsdt},
         0,
         0,
         0.536512,
         0.717108,
         41.077702,
         43.076102},
    };
    for (const Case& c : cases) {
        AnalysisResults r = ComputeStatistics(c.in);
        ASSERT_NO_THROW(FillLimits(c.in, r)) << "N " << c.in.SampleSize;
        EXPECT_NEAR(r.DiscrepancyLower, c.dLower, 2e-5) << "N " << c.in.SampleSize;
        EXPECT_NEAR(r.DiscrepancyUpper, c.dUpper, 2e-5) << "N " << c.in.SampleSize;
        EXPECT_NEAR(r.DeficitX.Lower, c.xLower, 2e-5) << "N " << c.in.SampleSize;
        EXPECT_NEAR(r.DeficitX.Upper, c.xUpper, 2e-5) << "N " << c.in.SampleSize;
        EXPECT_NEAR(r.DeficitY.Lower, c.yLower, 2e-5) << "N " << c.in.SampleSize;
        EXPECT_NEAR(r.DeficitY.Upper, c.yUpper, 2e-5) << "N " << c.in.SampleSize;
    }
}

// A statistic beyond any noncentrality the library accepts ends in its
// argument error rather than a hang or a made-up limit.
TEST(LimitsFromStatistic, AStatisticOutOfReachIsAnArgumentError) {
    WarningList warnings;
    EXPECT_THROW(LimitsFromStatistic(999999, 1e14, warnings), distrib::ArgumentError);
    EXPECT_THROW(LimitsFromStatistic(20, -1e14, warnings), distrib::ArgumentError);
}

} // namespace
} // namespace dissociation

namespace dissociation {
namespace {

// Side by side or one after the other, the limits are the same bits and an
// error is the same error (the lower search's, when both would fail).
TEST(LimitsFromStatistic, ConcurrentSearchesGiveTheSameLimitsAndErrors) {
    const struct {
        std::int32_t n;
        double t;
    } cases[] = {{20, -8.94427191}, {20, 700.0},    {100, -2683.3},    {500, 26832.8},
                 {20, 44721.36},    {3, -173203.0}, {999999, -65000.0}};
    for (const auto& c : cases) {
        std::string plainError, concurrentError;
        PercentLimits plain{}, concurrent{};
        WarningList plainWarnings, concurrentWarnings;
        try {
            plain = LimitsFromStatistic(c.n, c.t, plainWarnings, SearchMethod::Fast, false);
        } catch (const std::exception& e) {
            plainError = e.what();
        }
        try {
            concurrent =
                LimitsFromStatistic(c.n, c.t, concurrentWarnings, SearchMethod::Fast, true);
        } catch (const std::exception& e) {
            concurrentError = e.what();
        }
        EXPECT_EQ(concurrentError, plainError) << "N " << c.n << " t " << c.t;
        EXPECT_EQ(concurrentWarnings, plainWarnings) << "N " << c.n << " t " << c.t;
        if (plainError.empty() && concurrentError.empty()) {
            EXPECT_EQ(std::memcmp(&concurrent, &plain, sizeof plain), 0)
                << "N " << c.n << " t " << c.t;
        }
    }
}

} // namespace
// Limits whose search must pass the noncentral t series' range are refused
// up front, naming n and the n that works; wherever the search could still
// succeed (below a million controls, or short of the edge) it runs.
TEST(LimitsReach, RefusesOnlySearchesThatCannotSucceed) {
    struct Case {
        std::int32_t N;
        double T;
        std::int32_t From;
        bool Refused;
    };
    for (const Case& c : std::vector<Case>{{400000000, -40000, kLimitsCheckedFrom, true},
                                           {2147483647, -92681, kLimitsCheckedFrom, true},
                                           {1000000000, 63245, kLimitsCheckedFrom, true},
                                           {200000000, -28284, kLimitsCheckedFrom, false},
                                           {268000000, -32740, kLimitsCheckedFrom, false},
                                           {999999, -60000, kLimitsCheckedFrom, false},
                                           {30000, -54772, 0, true},
                                           {30, 40000, 0, true},
                                           {30, -32760, 0, false}}) {
        if (c.Refused) {
            try {
                CheckLimitsReach(c.N, c.T, c.From);
                ADD_FAILURE() << c.N << " " << c.T << " not refused";
            } catch (const distrib::ArgumentError& e) {
                const std::string message = e.what();
                EXPECT_EQ(message.rfind("n = " + std::to_string(c.N) + " is too large", 0), 0u)
                    << message;
                EXPECT_NE(message.find("n below "), std::string::npos) << message;
            }
        } else {
            EXPECT_NO_THROW(CheckLimitsReach(c.N, c.T, c.From)) << c.N << " " << c.T;
        }
    }
    // A statistic that no number of controls brings within reach is refused
    // as such, its digits written whole however many (past a long long's).
    try {
        CheckLimitsReach(84782012, -3.5665074299910652e20, 0);
        ADD_FAILURE() << "a statistic of 3.6e20 not refused";
    } catch (const distrib::ArgumentError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("the patient's scores are too far from the controls' means", 0), 0u)
            << message;
        EXPECT_NE(message.find("(here 356650742999106519040)"), std::string::npos) << message;
        EXPECT_NE(message.find("no number of controls allows"), std::string::npos) << message;
    }
    // What the check refuses, the search cannot do either.
    WarningList warnings;
    EXPECT_THROW(LimitsFromStatistic(30, 33000, warnings), distrib::ArgumentError);
    EXPECT_THROW(LimitsFromStatistic(30, -33000, warnings), distrib::ArgumentError);
}

} // namespace dissociation
