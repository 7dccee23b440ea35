// SPDX-License-Identifier: BSD-3-Clause
#include "covariates/exact_tests.h"

#include <cmath>

#include "distrib/extended_math.h"
#include "distrib/special_functions.h"
#include "numerics/noncentrality_root.h"

namespace covariates {

namespace {

// The test on one conditional score: the patient's deviation from the
// conditional mean in conditional standard deviations.
ExactResult OnOneScore(double deviation, double sd, const ConditionalModel& model) {
    ExactResult r;
    const double h = model.Leverage;
    r.Df = model.DegreesOfFreedom;
    r.Z = deviation / sd;
    r.T = r.Z / xmath::sqrt(1 + h);
    r.POne = StudentTCdf(-xmath::fabs(r.T), r.Df);
    r.PTwo = 2 * r.POne;
    const numerics::EffectInterval limits = numerics::EffectLimits(r.Z, h, r.Df);
    r.ZLo = limits.Lower;
    r.ZHi = limits.Upper;
    return r;
}

} // namespace

double NormalCdf(double x) {
    return 0.5 * xmath::erfc(-x / xmath::sqrt(2.0));
}

double StudentTCdf(double t, double nu) {
    // The incomplete beta ratio for every ν (no normal stand-in for large ν),
    // its small tail computed directly.
    const distrib::Extended n = nu;
    const distrib::Extended tail =
        distrib::IncompleteBetaRatio(n / (n + static_cast<distrib::Extended>(t) * t), n / 2,
                                     0.5_ext) /
        2;
    return static_cast<double>(t < 0 ? tail : 1 - tail);
}

ExactResult ExactDeficit(const ConditionalModel& model, double caseTask) {
    ExactResult r = OnOneScore(caseTask - model.Means[0], model.Sds[0], model);
    r.Pct = 100 * StudentTCdf(r.T, r.Df);
    r.PctLo = 100 * NormalCdf(r.ZLo);
    r.PctHi = 100 * NormalCdf(r.ZHi);
    return r;
}

ExactResult ExactRawDifference(const ConditionalModel& model,
                               const std::vector<double>& caseTasks) {
    const numerics::SquareMatrix& s = model.ResidualCovariance;
    const double sd = xmath::sqrt(s(0, 0) + s(1, 1) - 2 * s(0, 1));
    const double deviation = (caseTasks[0] - caseTasks[1]) - (model.Means[0] - model.Means[1]);
    ExactResult r = OnOneScore(deviation, sd, model);
    r.Pct = 100 * r.POne;
    if (r.Z < 0) {
        r.PctLo = 100 * NormalCdf(r.ZLo);
        r.PctHi = 100 * NormalCdf(r.ZHi);
    } else {
        r.PctLo = 100 * NormalCdf(-r.ZHi);
        r.PctHi = 100 * NormalCdf(-r.ZLo);
    }
    return r;
}

} // namespace covariates
