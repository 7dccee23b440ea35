// The confidence-limit search: for an observed statistic t, the noncentrality
// values at which t is the 97.5th and the 2.5th percentile of the noncentral t
// distribution. The quantile rises with the noncentrality, so the search
// brackets by doubling and then bisects.

#include "analysis/limits.h"

#include <cmath>
#include <memory>
#include <string>

#include "analysis/probability.h"
#include "distrib/errors.h"
#include "distrib/tnon_central_t_distribution.h"

namespace analysis {

namespace {

using Real = long double;

constexpr Real kLowerTarget = 0.975L;
constexpr Real kUpperTarget = 0.025L;
constexpr Real kBisectionTolerance = 1e-6L;

// Doubling from 1 passes the library's largest noncentrality (2^31 - 1) after
// 31 steps; the caps only guard against a quantile that misbehaves.
constexpr int kMaxBracketSteps = 64;
// From the widest possible bracket (2^31) to 1e-6 takes 51 halvings.
constexpr int kMaxBisectionSteps = 200;

[[noreturn]] void OutOfReach(Real t) {
    throw distrib::EArgumentError("The observed statistic " +
                                  std::to_string(static_cast<double>(t)) +
                                  " is too extreme for the confidence-limit search");
}

} // namespace

long double FindNoncentrality(long double df, long double t, long double p) {
    Real lo = -1;
    Real hi = 1;
    auto distribution = std::make_unique<distrib::tNon_central_t_distribution>(df, hi);

    int steps = 0;
    while (t > distribution->Quantile(p)) {
        if (++steps > kMaxBracketSteps) {
            OutOfReach(t);
        }
        lo = hi;
        hi = 2 * hi;
        distribution->SetParameters(df, hi, 0);
    }
    if (lo < 0) {
        distribution->SetParameters(df, -1, 0);
        steps = 0;
        while (t < distribution->Quantile(p)) {
            if (++steps > kMaxBracketSteps) {
                OutOfReach(t);
            }
            hi = lo;
            lo = 2 * lo;
            distribution->SetParameters(df, lo, 0);
        }
    }

    Real mid;
    steps = 0;
    do {
        if (++steps > kMaxBisectionSteps) {
            OutOfReach(t);
        }
        mid = (hi + lo) / 2;
        distribution->SetParameters(df, mid, 0);
        if (t <= distribution->Quantile(p)) {
            hi = mid;
        } else {
            lo = mid;
        }
    } while (hi - lo >= kBisectionTolerance);
    return mid;
}

PercentLimits LimitsFromStatistic(std::int32_t n, double t) {
    const Real df = static_cast<Real>(n) - 1;
    const double deltaLower = static_cast<double>(FindNoncentrality(df, t, kLowerTarget));
    const double deltaUpper = static_cast<double>(FindNoncentrality(df, t, kUpperTarget));
    const Real rootN = std::sqrt(static_cast<Real>(n));
    PercentLimits limits;
    limits.Upper = static_cast<double>(
        100.0L * NormalCdf(static_cast<double>(static_cast<Real>(deltaUpper) / rootN)));
    limits.Lower = static_cast<double>(
        100.0L * NormalCdf(static_cast<double>(static_cast<Real>(deltaLower) / rootN)));
    return limits;
}

double DiscrepancyStatistic(const AnalysisInputs& in) {
    const Real sx = in.SdX;
    const Real sy = in.SdY;
    const Real r = in.CorrelationXY;
    const double d = static_cast<double>((static_cast<Real>(in.CaseX) - in.MeanX) -
                                         (static_cast<Real>(in.CaseY) - in.MeanY));
    const double sd = static_cast<double>(std::sqrt(sx * sx + sy * sy - 2 * sx * sy * r));
    return static_cast<double>(-std::sqrt(static_cast<Real>(in.SampleSize)) *
                               std::fabs(static_cast<Real>(d)) / sd);
}

double DeficitStatistic(double score, double mean, double sd, std::int32_t n) {
    return static_cast<double>(std::sqrt(static_cast<Real>(n)) * (static_cast<Real>(score) - mean) /
                               sd);
}

void FillLimits(const AnalysisInputs& in, AnalysisResults& results) {
    const std::int32_t n = in.SampleSize;
    if (in.Test == DifferenceTest::Udt) {
        const PercentLimits d = LimitsFromStatistic(n, DiscrepancyStatistic(in));
        results.DiscrepancyLower = d.Lower;
        results.DiscrepancyUpper = d.Upper;
    }
    const PercentLimits x = LimitsFromStatistic(n, DeficitStatistic(in.CaseX, in.MeanX, in.SdX, n));
    results.DeficitX.Lower = x.Lower;
    results.DeficitX.Upper = x.Upper;
    const PercentLimits y = LimitsFromStatistic(n, DeficitStatistic(in.CaseY, in.MeanY, in.SdY, n));
    results.DeficitY.Lower = y.Lower;
    results.DeficitY.Upper = y.Upper;
}

} // namespace analysis
