// SPDX-License-Identifier: BSD-3-Clause
// The single-case tests: z scores, the revised standardized or the
// unstandardized difference test, a deficit test on each task and the
// dissociation verdict.
//
// Arithmetic within one formula runs in long double; each named quantity is
// rounded to double as it is computed and later formulas use the rounded
// value. Products of N are formed in floating point so that they never wrap.

#include "dissociation/statistics.h"

#include <cmath>

#include "dissociation/probability.h"
#include "distrib/extended_math.h"

namespace dissociation {

namespace {

using Real = distrib::Extended;

// The significance threshold, held in extended precision: the double nearest
// to 0.05 lies above it and so does not count as significant.
constexpr Real kAlpha = 0.05_ext;

bool Below(double p) {
    return static_cast<Real>(p) < kAlpha;
}
bool Above(double p) {
    return static_cast<Real>(p) > kAlpha;
}

double Rounded(Real value) {
    return static_cast<double>(value);
}

double DeficitT(double score, double mean, double sd, std::int32_t n) {
    const Real nn = n;
    return Rounded((static_cast<Real>(score) - mean) / (sd * xmath::sqrt((nn + 1) / nn)));
}

DeficitTest Deficit(double t, std::int32_t df) {
    DeficitTest result;
    result.T = t;
    result.P = Rounded(1.0_ext - StudentTCdf(df, xmath::fabs(result.T)));
    if (result.T >= 0) {
        result.PercentBelow = Rounded(100.0_ext * (1.0_ext - result.P));
    } else {
        result.PercentBelow = Rounded(100.0_ext * result.P);
    }
    return result;
}

} // namespace

TestStatistics ComputeTestStatistics(const AnalysisInputs& in) {
    TestStatistics out;
    const std::int32_t n = in.SampleSize;
    const Real nn = n;
    const Real r = in.CorrelationXY;

    out.ZScoreX = Rounded((static_cast<Real>(in.CaseX) - in.MeanX) / in.SdX);
    out.ZScoreY = Rounded((static_cast<Real>(in.CaseY) - in.MeanY) / in.SdY);

    if (in.Test == DifferenceTest::Udt) {
        const double d = Rounded((static_cast<Real>(in.CaseX) - in.MeanX) -
                                 (static_cast<Real>(in.CaseY) - in.MeanY));
        const Real sx = in.SdX;
        const Real sy = in.SdY;
        const double root =
            Rounded(xmath::sqrt((sx * sx + sy * sy - 2 * sx * sy * r) * (nn + 1) / nn));
        out.DifferenceT = Rounded(static_cast<Real>(d) / root);
    } else {
        // The positive root of a*u^2 + b*u + c = 0 in u = t^2.
        const Real m = nn - 1;
        const double a = Rounded((1 - r * r) * (1 + r));
        const double b = Rounded((1 - r) * (4 * (1 + r) * m + 4 * m * m + (1 + r) * (5 + r)));
        const Real dz = static_cast<Real>(out.ZScoreX) - out.ZScoreY;
        const double c = Rounded(-2 * dz * dz * (m * m) * nn / (nn + 1));
        const Real aa = a;
        const Real bb = b;
        const Real cc = c;
        // Where 4ac is tiny beside b² (a correlation near -1, a large sample)
        // the root's digits come from the rounding of these steps: each is
        // rounded as the 80-bit real rounds it, on every platform.
        using distrib::AsX87;
        const Real discriminant = AsX87(AsX87(bb * bb) - AsX87(AsX87(4 * aa) * cc));
        if (n > kLargestSampleOfPlainRoot) {
            // b grows as n² and 4ac only as n, so √(b² − 4ac) − b loses
            // every digit that b² has beyond 4ac: at n = 10⁸ the root kept
            // four. The same root as 2|c|/(b + √(b² − 4ac)) subtracts
            // nothing and keeps its digits at any n.
            const Real denominator = AsX87(bb + AsX87(xmath::sqrt(discriminant)));
            out.DifferenceT = Rounded(AsX87(xmath::sqrt(AsX87(AsX87(-2 * cc) / denominator))));
        } else {
            const Real numerator = AsX87(AsX87(xmath::sqrt(discriminant)) - bb);
            out.DifferenceT = Rounded(AsX87(xmath::sqrt(AsX87(numerator / AsX87(2 * aa)))));
        }
    }
    out.DeficitTX = DeficitT(in.CaseX, in.MeanX, in.SdX, n);
    out.DeficitTY = DeficitT(in.CaseY, in.MeanY, in.SdY, n);
    return out;
}

AnalysisResults ComputeStatistics(const AnalysisInputs& in) {
    const TestStatistics statistics = ComputeTestStatistics(in);
    AnalysisResults out;
    out.ZScoreX = statistics.ZScoreX;
    out.ZScoreY = statistics.ZScoreY;
    out.TestDf = in.SampleSize - 1;
    out.DifferenceT = statistics.DifferenceT;

    const Real q = 1.0_ext - StudentTCdf(out.TestDf, xmath::fabs(out.DifferenceT));
    out.DifferenceP = Rounded(2 * q);
    out.DiscrepancyPercent = Rounded(100 * q);

    out.DeficitX = Deficit(statistics.DeficitTX, out.TestDf);
    out.DeficitY = Deficit(statistics.DeficitTY, out.TestDf);

    out.Verdict = ClassifyDissociation(out.DeficitX, out.DeficitY, out.DifferenceP);
    return out;
}

DissociationVerdict ClassifyDissociation(const DeficitTest& x, const DeficitTest& y,
                                         double differenceP) {
    const bool differs = Below(differenceP);
    if (Below(x.P) && Below(y.P) && differs && x.T < 0 && y.T < 0) {
        return DissociationVerdict::Strong;
    }
    if ((Below(y.P) && Above(x.P) && differs && y.T < 0) ||
        (Below(x.P) && Above(y.P) && differs && x.T < 0)) {
        return DissociationVerdict::Classical;
    }
    return DissociationVerdict::Neither;
}

ControlContour ControlContourOf(double r, double coverage) {
    const double c = -2 * xmath::log1p(-coverage);
    return {coverage, xmath::sqrt(c * (1 + r)), xmath::sqrt(c * (1 - r))};
}

} // namespace dissociation
