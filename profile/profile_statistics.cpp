// SPDX-License-Identifier: BSD-3-Clause
#include "profile/profile_statistics.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "dissociation/limits.h"
#include "distrib/chi_square_distribution.h"
#include "distrib/errors.h"
#include "distrib/extended_math.h"
#include "distrib/f_distribution.h"
#include "profile/normal_functions.h"

namespace profile {

namespace {

// Checks a person's scores on several tests against the tests' means, standard deviations and
// correlations, and measures how unusual the whole profile is. Scores become z values, and these
// together with the correlation matrix become one squared distance. ComputeSampleProfile refers
// that distance to F and noncentral F distributions when the norms come from a sample, while
// ComputeNormsProfile uses chi-square and adds each test's deviation from the person's mean.
// CheckProfileInputs has to run first, since the other functions index by the number of means
// without testing sizes.
std::string Whole(std::size_t n) {
    return std::to_string(n);
}

std::string Shortest(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace

void CheckProfileInputs(const ProfileInputs& in) {
    const std::size_t k = in.Means.size();
    if (k < kMinTests || k > kMaxTests)
        throw distrib::ArgumentError("the number of tests must be " + Whole(kMinTests) + " to " +
                                     Whole(kMaxTests));
    if (in.Sds.size() != k || in.Scores.size() != k || in.Correlations.Size() != k)
        throw distrib::ArgumentError("the means, standard deviations, scores and correlations "
                                     "must all be given for " +
                                     Whole(k) + " tests");
    for (std::size_t i = 0; i < k; ++i) {
        if (!xmath::isfinite(in.Means[i]) || !xmath::isfinite(in.Sds[i]) ||
            !xmath::isfinite(in.Scores[i]))
            throw distrib::ArgumentError("every mean, standard deviation and score must be a "
                                         "number");
        if (!(in.Sds[i] > 0))
            throw distrib::ArgumentError("the standard deviation of test " + Whole(i + 1) +
                                         " must be positive");
    }
    if (in.SampleSize && *in.SampleSize <= static_cast<std::int32_t>(k))
        throw distrib::ArgumentError("n = " + std::to_string(*in.SampleSize) +
                                     " is too small for " + Whole(k) +
                                     " tests (needs n >= " + Whole(k + 1) + ")");
    const numerics::MatrixCheck check = numerics::CheckCorrelationMatrix(in.Correlations);
    const std::string where = "row " + Whole(check.Row + 1) + ", column " + Whole(check.Column + 1);
    switch (check.Fault) {
    case numerics::MatrixFault::None:
        return;
    case numerics::MatrixFault::OutsideRange:
        throw distrib::ArgumentError("a correlation lies outside [-1, 1] (" + where + ")");
    case numerics::MatrixFault::DiagonalNotOne:
        throw distrib::ArgumentError("the correlation matrix must have 1 on its diagonal (" +
                                     where + ")");
    case numerics::MatrixFault::NotSymmetric:
        throw distrib::ArgumentError("the correlation matrix is not symmetric (" + where + ")");
    case numerics::MatrixFault::NotPositiveDefinite:
        throw distrib::ArgumentError(
            "the correlation matrix is not positive definite: no population has these "
            "correlations");
    case numerics::MatrixFault::Singular:
        throw distrib::ArgumentError(
            "the correlation matrix is singular: one test is a linear function of the others");
    }
}

std::vector<double> ZScores(const ProfileInputs& in) {
    std::vector<double> z(in.Means.size());
    for (std::size_t i = 0; i < z.size(); ++i)
        z[i] = (in.Scores[i] - in.Means[i]) / in.Sds[i];
    return z;
}

double DistanceIndex(const ProfileInputs& in) {
    return numerics::InverseQuadraticForm(in.Correlations, ZScores(in));
}

distrib::Extended NoncentralityAtProbability(distrib::Extended f0, distrib::Extended d1,
                                             distrib::Extended d2, distrib::Extended probability) {
    if (!(probability > 0.0_ext && probability < 1.0_ext))
        throw distrib::ArgumentError("a probability must lie between 0 and 1");
    // H falls as L grows. Solve on the tail that holds the probability:
    // gap(L) rises with L and is 0 at the root.
    const bool upperTail = probability > 0.5_ext;
    const distrib::Extended target = upperTail ? 1.0_ext - probability : probability;
    struct Point {
        distrib::Extended Gap;
        distrib::Extended Slope;
        distrib::Extended Tail;
    };
    auto at = [&](distrib::Extended L) {
        const distrib::TailWithSlope t = distrib::NoncentralFTailAndSlope(f0, d1, d2, L, upperTail);
        return upperTail ? Point{t.Tail - target, t.SlopeInL, t.Tail}
                         : Point{target - t.Tail, -t.SlopeInL, t.Tail};
    };
    if (at(0.0_ext).Gap >= 0.0_ext)
        return 0.0_ext;
    // Newton's method from where the numerator's mean, d1 + L, meets d1·f0,
    // kept inside a bracket that every step narrows; a step that would leave
    // it bisects instead. Far from the root the step is taken on the probit
    // scale, Φ⁻¹(tail), which is nearly straight in L where the tail itself
    // is an S: a few steps instead of a long crawl from the start. Near it
    // plain Newton, in long double, finishes.
    const double probitTarget = NormalQuantile(static_cast<double>(target));
    distrib::Extended low = 0.0_ext;
    distrib::Extended high = INFINITY;
    distrib::Extended L = xmath::fmax(d1 * f0 - d1, 1.0_ext);
    for (int iteration = 0; iteration < 200; ++iteration) {
        const Point p = at(L);
        if (p.Gap == 0.0_ext)
            return L;
        if (p.Gap < 0.0_ext)
            low = L;
        else
            high = L;
        distrib::Extended next = p.Slope > 0.0_ext ? L - p.Gap / p.Slope : distrib::Extended(NAN);
        const double tail = static_cast<double>(p.Tail);
        if (xmath::fabs(p.Gap) > 1e-6_ext * target && tail > 0.0 && tail < 1.0 &&
            p.Slope != 0.0_ext) {
            const double z = NormalQuantile(tail);
            // d Φ⁻¹(tail)/dL = (d tail/dL)/φ(z); the gap's slope has the
            // tail's sign as the gap has.
            const distrib::Extended slope = (upperTail ? p.Slope : -p.Slope) / NormalDensity(z);
            next = L - static_cast<distrib::Extended>(z - probitTarget) / slope;
        }
        if (!(next > low && next < high))
            next = xmath::isinf(high) ? 2.0_ext * L + 1.0_ext : 0.5_ext * (low + high);
        if (next > 1e12_ext)
            throw distrib::ArgumentError("the noncentrality is too large to be found");
        // The tail is good to some hundred units in the last place of a long
        // double; Newton's steps at that level are noise, and a step this
        // small leaves the double that is reported as it is.
        if (xmath::fabs(next - L) <= 1e-16_ext * next)
            return next;
        L = next;
    }
    return L;
}

SampleProfile ComputeSampleProfile(const ProfileInputs& in) {
    const std::size_t k = in.Means.size();
    const std::int32_t n = *in.SampleSize;
    const distrib::Extended kk = static_cast<distrib::Extended>(k);
    const distrib::Extended nn = n;
    SampleProfile out;
    const std::vector<double> z = ZScores(in);
    const distrib::Extended q = numerics::InverseQuadraticForm(in.Correlations, z);
    // The interval on the noncentrality sums a Poisson mixture whose length
    // grows with n·λ₀; past this distance (a patient hundreds of standard
    // deviations out) a row ran for minutes. Refused before any search.
    if (q > kLargestProfileDistance)
        throw distrib::ArgumentError(
            "scores: the profile lies too far from the controls' means for the interval on its "
            "noncentrality: its squared distance lambda0 = " +
            Shortest(static_cast<double>(q)) + " must be at most " +
            Whole(static_cast<std::size_t>(kLargestProfileDistance)));
    if (static_cast<distrib::Extended>(n) * q > kLargestProfileNoncentrality)
        throw distrib::ArgumentError(
            "n = " + std::to_string(n) +
            " is too large for the interval on the noncentrality with these scores: n*lambda0 "
            "(here " +
            Shortest(static_cast<double>(static_cast<distrib::Extended>(n) * q)) +
            ") must be at most " + Shortest(kLargestProfileNoncentrality) +
            ", which with these scores means n up to " +
            std::to_string(static_cast<long long>(
                xmath::floor(static_cast<distrib::Extended>(kLargestProfileNoncentrality) / q))));
    for (std::size_t i = 0; i < k; ++i)
        dissociation::CheckLimitsReach(
            n, dissociation::DeficitStatistic(in.Scores[i], in.Means[i], in.Sds[i], n));
    out.Lambda0 = static_cast<double>(q);
    out.T2 = static_cast<double>(nn * q / (nn + 1.0_ext));
    const distrib::Extended f = (nn - kk) * (nn * q / (nn + 1.0_ext)) / (kk * (nn - 1.0_ext));
    out.F = static_cast<double>(f);
    out.Df1 = static_cast<std::int32_t>(k);
    out.Df2 = n - static_cast<std::int32_t>(k);
    const distrib::Extended d1 = kk;
    const distrib::Extended d2 = nn - kk;
    out.PF = static_cast<double>(distrib::FUpperTail(f, d1, d2));
    out.PChi = static_cast<double>(distrib::ChiSquareUpperTail(nn * q / (nn - 1.0_ext), kk));
    const distrib::Extended f0 = nn * (nn - kk) * q / (kk * (nn - 1.0_ext));
    out.F0 = static_cast<double>(f0);
    const distrib::Extended median = NoncentralityAtProbability(f0, d1, d2, 0.5_ext);
    const distrib::Extended low = NoncentralityAtProbability(f0, d1, d2, 0.975_ext);
    const distrib::Extended high = NoncentralityAtProbability(f0, d1, d2, 0.025_ext);
    out.NcpMedian = static_cast<double>(median);
    out.NcpLow = static_cast<double>(low);
    out.NcpHigh = static_cast<double>(high);
    out.PD = static_cast<double>(distrib::ChiSquareUpperTail(median / nn, kk));
    out.PDLow = static_cast<double>(distrib::ChiSquareUpperTail(high / nn, kk));
    out.PDHigh = static_cast<double>(distrib::ChiSquareUpperTail(low / nn, kk));
    // Each test on its own, as the two-test analysis tests a deficit.
    for (std::size_t i = 0; i < k; ++i) {
        dissociation::AnalysisInputs single;
        single.MeanX = single.MeanY = in.Means[i];
        single.SdX = single.SdY = in.Sds[i];
        single.CaseX = single.CaseY = in.Scores[i];
        single.CorrelationXY = 0;
        single.SampleSize = n;
        const dissociation::AnalysisResults results = dissociation::ComputeStatistics(single);
        TestDeficit test;
        test.Z = z[i];
        test.Deficit = results.DeficitX;
        const dissociation::PercentLimits limits = dissociation::LimitsFromStatistic(
            n, dissociation::DeficitStatistic(in.Scores[i], in.Means[i], in.Sds[i], n),
            out.Warnings);
        test.Deficit.Lower = limits.Lower;
        test.Deficit.Upper = limits.Upper;
        out.Tests.push_back(test);
    }
    return out;
}

NormsProfile ComputeNormsProfile(const ProfileInputs& in) {
    const std::size_t k = in.Means.size();
    NormsProfile out;
    out.Z = ZScores(in);
    out.D2 = numerics::InverseQuadraticForm(in.Correlations, out.Z);
    out.PD2 =
        static_cast<double>(distrib::ChiSquareUpperTail(out.D2, static_cast<distrib::Extended>(k)));
    double sum = 0;
    for (const double v : out.Z)
        sum += v;
    out.MeanZ = sum / static_cast<double>(k);
    // ḡ: the mean of all k² correlations; r̄ᵢ: the mean of row i.
    double all = 0;
    std::vector<double> rowMean(k, 0.0);
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t j = 0; j < k; ++j)
            rowMean[i] += in.Correlations(i, j);
        all += rowMean[i];
        rowMean[i] /= static_cast<double>(k);
    }
    const double grand = all / static_cast<double>(k * k);
    for (std::size_t i = 0; i < k; ++i) {
        const double d = out.Z[i] - out.MeanZ;
        const double sd = xmath::sqrt(xmath::fmax(1.0 + grand - 2.0 * rowMean[i], 0.0));
        out.Deviation.push_back(d);
        out.StandardDeviation.push_back(sd);
        const double zdev = d / sd;
        out.ZDeviation.push_back(zdev);
        out.DeviationPercent.push_back(100.0 * NormalCdf(-xmath::fabs(zdev)));
    }
    return out;
}

AbnormalCounts CountAbnormal(const std::vector<double>& z, double cutoffPercent) {
    AbnormalCounts counts;
    counts.OneTailedCutoff = NormalQuantile(cutoffPercent / 100.0);
    counts.TwoTailedCutoff = -NormalQuantile(cutoffPercent / 200.0);
    for (const double v : z) {
        counts.OneTailed += v < counts.OneTailedCutoff ? 1 : 0;
        counts.TwoTailed += xmath::fabs(v) > counts.TwoTailedCutoff ? 1 : 0;
    }
    return counts;
}

} // namespace profile
