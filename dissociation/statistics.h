// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The single-case test statistics: z scores, the chosen difference test, the
// deficit test on each task and the dissociation verdict.

#include <cstdint>
#include <string>
#include <vector>

namespace dissociation {

enum class DifferenceTest { Rsdt, Udt };

enum class DissociationVerdict { Strong, Classical, Neither };

struct AnalysisInputs {
    double MeanX = 0;
    double SdX = 0;
    double MeanY = 0;
    double SdY = 0;
    double CorrelationXY = 0;
    std::int32_t SampleSize = 0;
    double CaseX = 0;
    double CaseY = 0;
    DifferenceTest Test = DifferenceTest::Rsdt;
};

struct DeficitTest {
    double T = 0;
    double P = 0;
    double PercentBelow = 0;
    double Lower = 0;
    double Upper = 0;
};

struct AnalysisResults {
    double ZScoreX = 0;
    double ZScoreY = 0;
    std::int32_t TestDf = 0;
    double DifferenceT = 0;
    double DifferenceP = 0;
    double DiscrepancyPercent = 0;
    double DiscrepancyLower = 0;
    double DiscrepancyUpper = 0;
    DeficitTest DeficitX;
    DeficitTest DeficitY;
    DissociationVerdict Verdict = DissociationVerdict::Neither;
    // What the computation warns of, in the order it arose (the limits'
    // "Too many steps", one per integration that used all its stages).
    std::vector<std::string> Warnings;
};

// Every field but the limits. No side effects.
AnalysisResults ComputeStatistics(const AnalysisInputs& inputs);

// The statistics alone, before any p value: the z scores, the difference
// test's t (for the revised standardized test its positive root) and the two
// deficit tests' t, the same bits as ComputeStatistics gives them. For the
// simulations, which compare each study's statistics with critical values.
struct TestStatistics {
    double ZScoreX = 0;
    double ZScoreY = 0;
    double DifferenceT = 0;
    double DeficitTX = 0;
    double DeficitTY = 0;
};
TestStatistics ComputeTestStatistics(const AnalysisInputs& inputs);

// Beyond this many controls the revised standardized test's t is the root of
// its quadratic by the form without cancellation; up to it, by the steps that
// have always given its bits.
inline constexpr std::int32_t kLargestSampleOfPlainRoot = 1000000;

// The verdict from the two deficit tests and the difference test's two-tailed
// p value. The threshold 0.05 is held in extended precision and each
// comparison is strict, so a p value equal to the double nearest 0.05 counts
// as above it.
DissociationVerdict ClassifyDissociation(const DeficitTest& x, const DeficitTest& y,
                                         double differenceP);

// The contour of the controls' bivariate normal distribution, in z units with
// correlation r, that holds `coverage` (0 < coverage < 1) of the controls: an
// ellipse centred on the means whose axes lie along the identity line and
// across it. A picture draws it; the geometry is the statistics'.
struct ControlContour {
    double Coverage = 0;
    double AlongIdentity = 0;  // semi-axis along z_y = z_x: sqrt(c (1 + r))
    double AcrossIdentity = 0; // semi-axis across it: sqrt(c (1 - r))
};
// c is the chi-square quantile with two degrees of freedom, -2 ln(1 - coverage).
ControlContour ControlContourOf(double r, double coverage);

} // namespace dissociation
