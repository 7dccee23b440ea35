// SPDX-License-Identifier: BSD-3-Clause
// The single-case tests on the worked examples, as the report prints them
// (t and z to 3 decimals, p to 5, percentages to 6), the verdict boundary and
// large control samples.

#include "dissociation/statistics.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "dissociation/probability.h"
#include "dissociation/report.h"
#include "distrib/extended_math.h"

namespace dissociation {
namespace {

AnalysisInputs Inputs(double mx, double sx, double my, double sy, double r, int n, double cx,
                      double cy, DifferenceTest test) {
    AnalysisInputs in;
    in.MeanX = mx;
    in.SdX = sx;
    in.MeanY = my;
    in.SdY = sy;
    in.CorrelationXY = r;
    in.SampleSize = n;
    in.CaseX = cx;
    in.CaseY = cy;
    in.Test = test;
    return in;
}

// Printed values of one worked example; an empty text is not checked.
struct Printed {
    const char* name;
    AnalysisInputs in;
    const char *zx, *zy, *t, *p, *pct;
    const char *xt, *xp, *xpct;
    const char *yt, *yp, *ypct;
    DissociationVerdict verdict;
};

std::string F3(double v) {
    return numerics::FormatFixed(v, 3, '.');
}
std::string F5(double v) {
    return numerics::FormatFixed(v, 5, '.');
}
std::string F6(double v) {
    return numerics::FormatFixed(v, 6, '.');
}

void ExpectPrinted(const char* expected, const std::string& actual, const char* what,
                   const char* name) {
    if (*expected != '\0') {
        EXPECT_EQ(actual, expected) << name << ": " << what;
    }
}

TEST(ComputeStatistics, WorkedExamplesPrintAsPublished) {
    using T = DifferenceTest;
    using V = DissociationVerdict;
    const Printed cases[] = {
        {"first, Rsdt", Inputs(100, 15, 100, 15, 0.6, 20, 70, 95, T::Rsdt), "-2.000", "-0.333",
         "1.737", "0.09854", "4.926792", "-1.952", "0.03293", "3.293011", "-0.325", "0.37425",
         "37.425447", V::Neither},
        {"first, Udt", Inputs(100, 15, 100, 15, 0.6, 20, 70, 95, T::Udt), "-2.000", "-0.333",
         "-1.818", "0.08479", "4.239544", "-1.952", "0.03293", "3.293011", "-0.325", "0.37425",
         "37.425447", V::Neither},
        {"classical, Rsdt", Inputs(50, 10, 20, 5, 0.5, 30, 25, 19, T::Rsdt), "", "", "2.200",
         "0.03590", "1.795107", "-2.459", "0.01006", "", "-0.197", "0.42270", "", V::Classical},
        {"classical, Udt", Inputs(50, 10, 20, 5, 0.5, 30, 25, 19, T::Udt), "", "", "-2.726",
         "0.01075", "0.537649", "-2.459", "0.01006", "", "-0.197", "0.42270", "", V::Classical},
        {"strong, Udt", Inputs(100, 15, 100, 15, 0.6, 20, 40, 70, T::Udt), "", "", "-2.182",
         "0.04186", "", "", "", "", "", "", "", V::Strong},
        {"not significant, Rsdt", Inputs(100, 15, 100, 15, 0.6, 20, 40, 70, T::Rsdt), "", "",
         "2.082", "0.05106", "", "", "", "", "", "", "", V::Neither},
        {"at the means, Rsdt", Inputs(100, 15, 100, 15, 0.6, 20, 100, 100, T::Rsdt), "0.000",
         "0.000", "0.000", "1.00000", "50.000000", "0.000", "0.50000", "50.000000", "0.000",
         "0.50000", "50.000000", V::Neither},
        {"at the means, Udt", Inputs(100, 15, 100, 15, 0.6, 20, 100, 100, T::Udt), "0.000", "0.000",
         "0.000", "1.00000", "50.000000", "0.000", "0.50000", "50.000000", "0.000", "0.50000",
         "50.000000", V::Neither},
        {"deficit on Y", Inputs(100, 15, 100, 15, 0.6, 20, 100, 60, T::Rsdt), "", "", "2.769",
         "0.01222", "", "", "", "", "-2.602", "0.00875", "0.874769", V::Classical},
        {"mirror: high X is no deficit", Inputs(100, 15, 100, 15, 0.6, 20, 140, 100, T::Rsdt), "",
         "", "2.769", "0.01222", "", "2.602", "0.00875", "99.125231", "", "", "", V::Neither},
    };
    for (const Printed& c : cases) {
        const AnalysisResults r = ComputeStatistics(c.in);
        EXPECT_EQ(r.TestDf, c.in.SampleSize - 1) << c.name;
        ExpectPrinted(c.zx, F3(r.ZScoreX), "z X", c.name);
        ExpectPrinted(c.zy, F3(r.ZScoreY), "z Y", c.name);
        ExpectPrinted(c.t, F3(r.DifferenceT), "difference t", c.name);
        ExpectPrinted(c.p, F5(r.DifferenceP), "difference p", c.name);
        ExpectPrinted(c.pct, F6(r.DiscrepancyPercent), "discrepancy %", c.name);
        ExpectPrinted(c.xt, F3(r.DeficitX.T), "deficit X t", c.name);
        ExpectPrinted(c.xp, F5(r.DeficitX.P), "deficit X p", c.name);
        ExpectPrinted(c.xpct, F6(r.DeficitX.PercentBelow), "deficit X %", c.name);
        ExpectPrinted(c.yt, F3(r.DeficitY.T), "deficit Y t", c.name);
        ExpectPrinted(c.yp, F5(r.DeficitY.P), "deficit Y p", c.name);
        ExpectPrinted(c.ypct, F6(r.DeficitY.PercentBelow), "deficit Y %", c.name);
        EXPECT_EQ(r.Verdict, c.verdict) << c.name;
        // The standardized statistic has no sign; p and the percentage agree.
        if (c.in.Test == DifferenceTest::Rsdt) {
            EXPECT_GE(r.DifferenceT, 0.0) << c.name;
        }
        EXPECT_DOUBLE_EQ(r.DifferenceP, r.DiscrepancyPercent / 50) << c.name;
    }
}

TEST(ComputeStatistics, SwappingTheTasksKeepsTheStandardizedStatistic) {
    const AnalysisResults a =
        ComputeStatistics(Inputs(100, 15, 100, 15, 0.6, 20, 70, 95, DifferenceTest::Rsdt));
    const AnalysisResults b =
        ComputeStatistics(Inputs(100, 15, 100, 15, 0.6, 20, 95, 70, DifferenceTest::Rsdt));
    EXPECT_EQ(a.DifferenceT, b.DifferenceT);
    const AnalysisResults u =
        ComputeStatistics(Inputs(100, 15, 100, 15, 0.6, 20, 95, 70, DifferenceTest::Udt));
    EXPECT_EQ(F3(u.DifferenceT), "1.818");
}

TEST(ClassifyDissociation, TheThresholdIsTheExtendedPrecisionFivePercent) {
    const double at = 0.05; // the double nearest 0.05, just above 0.05 itself
    const double below = xmath::nextafter(at, 0.0);
    const DeficitTest deficit{-3.0, 0.001, 0.1, 0, 0};
    using V = DissociationVerdict;
    // Y's p exactly at the double 0.05: not a deficit, yet within normal limits.
    EXPECT_EQ(ClassifyDissociation(deficit, DeficitTest{-1.7, at, 5, 0, 0}, 0.01), V::Classical);
    EXPECT_EQ(ClassifyDissociation(deficit, DeficitTest{-1.7, below, 5, 0, 0}, 0.01), V::Strong);
    // The difference test at the double 0.05 is not significant.
    EXPECT_EQ(ClassifyDissociation(deficit, DeficitTest{-0.5, 0.3, 30, 0, 0}, at), V::Neither);
    EXPECT_EQ(ClassifyDissociation(deficit, DeficitTest{-0.5, 0.3, 30, 0, 0}, below), V::Classical);
    // The mirror: a task well above the mean is no deficit for either pattern.
    EXPECT_EQ(ClassifyDissociation(DeficitTest{3.0, 0.001, 99.9, 0, 0},
                                   DeficitTest{-0.5, 0.3, 30, 0, 0}, 0.01),
              V::Neither);
    EXPECT_EQ(ClassifyDissociation(DeficitTest{-3.0, 0.001, 0.1, 0, 0},
                                   DeficitTest{3.0, 0.001, 99.9, 0, 0}, 0.01),
              V::Neither);
}

TEST(ComputeStatistics, LargeSamplesFollowTheFormulasWithoutWrapping) {
    // As N grows the standardized statistic tends to |zX - zY| / sqrt(2 (1 - r))
    // and the unstandardized one to D / sD; an integer product of N would wrap
    // long before these sizes.
    for (int n : {50000, 300000, 999999}) {
        const AnalysisResults rsdt =
            ComputeStatistics(Inputs(100, 15, 100, 15, 0.6, n, 70, 95, DifferenceTest::Rsdt));
        const double dz = -2.0 - (-1.0 / 3.0);
        EXPECT_NEAR(rsdt.DifferenceT, xmath::fabs(dz) / xmath::sqrt(2 * 0.4), 2e-4 * 50000 / n)
            << "N " << n;
        EXPECT_EQ(rsdt.TestDf, n - 1);
        const AnalysisResults udt =
            ComputeStatistics(Inputs(100, 15, 100, 15, 0.6, n, 70, 95, DifferenceTest::Udt));
        EXPECT_NEAR(udt.DifferenceT, -25.0 / xmath::sqrt(450 - 270.0), 1e-4 * 50000 / n)
            << "N " << n;
    }
}

// Percentages for large samples against exact references (the deficit and
// discrepancy percentages are exact-math values; ours differ only by the
// rounded constants).
TEST(ComputeStatistics, LargeSamplePercentagesMatchExactReferences) {
    struct Case {
        AnalysisInputs in;
        double discrepancy, belowX, belowY;
        DissociationVerdict verdict;
    };
    const Case cases[] = {
        {Inputs(100, 15, 100, 15, 0.6, 20000, 85, 100, DifferenceTest::Udt), 13.178892, 15.866735,
         50.0, DissociationVerdict::Neither},
        {Inputs(100, 15, 100, 15, 0.6, 999999, 70, 95, DifferenceTest::Udt), 3.120392, 2.275032,
         36.944144, DissociationVerdict::Neither},
        {Inputs(50, 10, 20, 5, 0.5, 6000, 25, 19, DifferenceTest::Rsdt), 1.075479, 0.622657,
         42.075020, DissociationVerdict::Classical},
    };
    for (const Case& c : cases) {
        const AnalysisResults r = ComputeStatistics(c.in);
        EXPECT_NEAR(r.DiscrepancyPercent, c.discrepancy, 2e-6) << "N " << c.in.SampleSize;
        EXPECT_NEAR(r.DeficitX.PercentBelow, c.belowX, 2e-6) << "N " << c.in.SampleSize;
        EXPECT_NEAR(r.DeficitY.PercentBelow, c.belowY, 2e-6) << "N " << c.in.SampleSize;
        EXPECT_EQ(r.Verdict, c.verdict) << "N " << c.in.SampleSize;
    }
}

} // namespace
} // namespace dissociation

namespace dissociation {
namespace {

// Far in the tail of a very large sample the t series' rounded terms carry
// the cumulative probability a hair past 1; the deficit's p must still not
// go below 0 (it used to be -1.7e-14 here and print as -0.00000).
TEST(ComputeStatistics, ProbabilitiesStayWithinZeroAndOne) {
    EXPECT_LE(StudentTCdf(703562, 7.9166610322144075), 1.0);
    EXPECT_GE(StudentTCdf(703562, -7.9166610322144075), 0.0);
    const AnalysisInputs in{100,
                            15,
                            95,
                            12,
                            0,
                            703563,
                            7.4492440587386509e-68,
                            9.5000000000000004e-08,
                            DifferenceTest::Rsdt};
    const AnalysisResults r = ComputeStatistics(in);
    EXPECT_EQ(r.DeficitY.P, 0.0);
    EXPECT_EQ(r.DeficitY.PercentBelow, 0.0);
    EXPECT_GE(r.DeficitX.P, 0.0);
}

// The revised standardized test's t at huge samples: the root of its
// quadratic by an independent long double Newton solve on the same rounded
// coefficients, and the limit |z_x − z_y|/√(2(1 − r)) it approaches from
// below as n grows. The plain steps lost the root's digits to cancellation
// (1.86339, 1.86329, 1.86316 at 10⁷, 10⁸, 2·10⁸).
TEST(RevisedStandardizedTest, ConvergesToItsLimitAtHugeSamples) {
    const double limit = (2.0 - 1.0 / 3.0) / xmath::sqrt(2.0 * 0.4);
    double before = 0;
    for (const int n : {1000001, 10000000, 100000000, 200000000, 2147483647}) {
        const TestStatistics t =
            ComputeTestStatistics(Inputs(100, 15, 100, 15, 0.6, n, 70, 95, DifferenceTest::Rsdt));
        const distrib::Extended r = 0.6_ext, m = n - 1.0_ext, nn = n;
        const distrib::Extended a = static_cast<double>((1 - r * r) * (1 + r));
        const distrib::Extended b =
            static_cast<double>((1 - r) * (4 * (1 + r) * m + 4 * m * m + (1 + r) * (5 + r)));
        const distrib::Extended dz = static_cast<distrib::Extended>(t.ZScoreX) - t.ZScoreY;
        const distrib::Extended c = static_cast<double>(-2 * dz * dz * (m * m) * nn / (nn + 1));
        distrib::Extended u = -c / b;
        for (int i = 0; i < 20; ++i)
            u -= (a * u * u + b * u + c) / (2 * a * u + b);
        EXPECT_NEAR(t.DifferenceT, xmath::sqrt(static_cast<double>(u)), 1e-14) << n;
        EXPECT_LT(t.DifferenceT, limit) << n;
        EXPECT_GT(t.DifferenceT, before) << n;
        before = t.DifferenceT;
    }
    EXPECT_NEAR(before, limit, 2e-9); // t² falls short by about (1 + r)/n
}

// Up to a million controls the root keeps the steps that have always given
// its bits (the worked example as the batch command printed it).
TEST(RevisedStandardizedTest, KeepsItsBitsUpToAMillionControls) {
    EXPECT_EQ(ComputeStatistics(Inputs(100, 15, 100, 15, 0.6, 20, 70, 95, DifferenceTest::Rsdt))
                  .DifferenceT,
              1.7372016982486473);
    const AnalysisResults whole =
        ComputeStatistics(Inputs(100, 15, 100, 15, 0.6, 1000000, 70, 95, DifferenceTest::Rsdt));
    const TestStatistics alone =
        ComputeTestStatistics(Inputs(100, 15, 100, 15, 0.6, 1000000, 70, 95, DifferenceTest::Rsdt));
    EXPECT_EQ(whole.DifferenceT, alone.DifferenceT);
    EXPECT_EQ(whole.DeficitX.T, alone.DeficitTX);
    EXPECT_EQ(whole.DeficitY.T, alone.DeficitTY);
}

} // namespace
} // namespace dissociation
