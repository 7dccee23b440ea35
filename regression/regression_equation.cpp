// SPDX-License-Identifier: BSD-3-Clause
// The regression-based comparison. A built equation: β = R_xx⁻¹·r_xy,
// R² = r_xyᵀβ, b_j = β_j·s_y/s_xj, b₀ = ȳ − Σb_j·x̄_j,
// SEE = s_y·√((1 − R²)(N − 1)/(N − k − 1)). The test: Ŷ = b₀ + Σb_j·x*_j,
// z_op = (y* − Ŷ)/SEE, h = 1/N + z_xᵀR_xx⁻¹z_x/(N − 1), t = z_op/√(1 + h) on
// N − k − 1 degrees of freedom; the limits of z_op are √h·λ with
// G(z_op/√h; ν, λ) = 0.975 and 0.025 (numerics::EffectLimits).

#include "regression/regression_equation.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "distrib/errors.h"
#include "distrib/extended_math.h"
#include "distrib/special_functions.h"
#include "numerics/noncentrality_root.h"

namespace regression {

namespace {

using numerics::MatrixCheck;
using numerics::MatrixFault;
using numerics::SquareMatrix;

[[noreturn]] void Refuse(const std::string& message) {
    throw distrib::ArgumentError(message);
}

std::string Place(std::size_t row, std::size_t column) {
    return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

std::string PredictorName(std::size_t index, std::size_t count) {
    return count == 1 ? std::string("the predictor's")
                      : "predictor " + std::to_string(index + 1) + "'s";
}

// The matrix's entries first (all within [−1, 1]) ...
void CheckRange(const SquareMatrix& r, const char* what) {
    for (std::size_t i = 0; i < r.Size(); ++i)
        for (std::size_t j = 0; j < r.Size(); ++j)
            if (!(r(i, j) >= -1 && r(i, j) <= 1))
                Refuse(std::string("correlation outside [-1, 1]: ") + Place(i, j) + " of " + what);
}

// ... then its shape. `predictorsFrom` is the first row of the predictors
// (1 when the criterion comes first, 0 for the predictors' own matrix), so
// that a singular matrix can say whether the predictors are collinear or
// give the criterion exactly.
void CheckShape(const SquareMatrix& r, const char* what, std::size_t predictorsFrom) {
    const MatrixCheck check = numerics::CheckCorrelationMatrix(r);
    switch (check.Fault) {
    case MatrixFault::None:
        return;
    case MatrixFault::OutsideRange:
        Refuse(std::string("correlation outside [-1, 1]: ") + Place(check.Row, check.Column) +
               " of " + what);
    case MatrixFault::DiagonalNotOne:
        Refuse(std::string("a correlation matrix holds 1 on its diagonal: ") +
               Place(check.Row, check.Column) + " of " + what + " does not");
    case MatrixFault::NotSymmetric:
        Refuse(std::string("correlation matrix is not symmetric: ") +
               Place(check.Row, check.Column) + " and " + Place(check.Column, check.Row) + " of " +
               what + " differ");
    case MatrixFault::NotPositiveDefinite:
        Refuse(std::string("correlation matrix is not positive definite (") + what +
               "): no sample has these correlations together");
    case MatrixFault::Singular:
        break;
    }
    if (predictorsFrom > 0) {
        std::vector<std::size_t> predictors;
        for (std::size_t i = predictorsFrom; i < r.Size(); ++i)
            predictors.push_back(i);
        if (numerics::CheckCorrelationMatrix(numerics::SubMatrix(r, predictors)).Fault ==
            MatrixFault::None)
            Refuse("R^2 = 1: the predictors give the criterion exactly (standard error of "
                   "estimate 0)");
    }
    Refuse(std::string("the predictors are collinear: ") + what +
           " is singular (one predictor is a linear function of the others)");
}

} // namespace

double StandardNormalCdf(double z) {
    return 0.5 * xmath::erfc(-z / xmath::sqrt(2.0));
}

double StudentTLowerTail(double t, double nu) {
    // P(T ≤ −|t|) = ½·I_x(ν/2, ½) with x = ν/(ν + t²): no cancellation in
    // the tail, and exact for any ν (no normal approximation for large ν).
    const distrib::Extended n = nu;
    const distrib::Extended tt = static_cast<distrib::Extended>(t) * t;
    if (xmath::isinf(tt))
        return 0;
    return static_cast<double>(distrib::IncompleteBetaRatio(n / (n + tt), n / 2, 0.5_ext) / 2);
}

double StudentTUpperQuantile(double p, double nu) {
    if (!(p > 0 && p < 0.5))
        throw std::domain_error("StudentTUpperQuantile: p must lie in (0, 1/2)");
    // The tail falls as t grows. Start from the normal quantile with its
    // Cornish-Fisher corrections for ν, widen a narrow bracket about it until
    // the sign changes, then a bracketed secant (Anderson-Björck) to a few
    // ulps.
    const auto excess = [&](double t) { return StudentTLowerTail(t, nu) - p; };
    double z = 0;
    for (double low = 0, high = 40, i = 0; i < 60; ++i) { // Φ(−z) = p by halving
        z = (low + high) / 2;
        (StandardNormalCdf(-z) > p ? low : high) = z;
    }
    const double z2 = z * z;
    const double guess =
        z + z * (z2 + 1) / (4 * nu) + z * ((5 * z2 + 16) * z2 + 3) / (96 * nu * nu);
    double step = 1e-3 * guess;
    double a = xmath::fmax(guess - step, 0.0);
    double fa = a > 0 ? excess(a) : 0.5 - p;
    double b = guess + step;
    double fb = excess(b);
    while (fa < 0) { // a is beyond the root
        b = a;
        fb = fa;
        step *= 4;
        a = xmath::fmax(a - step, 0.0);
        fa = a > 0 ? excess(a) : 0.5 - p;
    }
    while (fb > 0) { // b is short of it
        a = b;
        fa = fb;
        step *= 4;
        b += step;
        fb = excess(b);
    }
    for (int iteration = 0; iteration < 200 && b - a > 4e-16 * b; ++iteration) {
        double c = (a * fb - b * fa) / (fb - fa);
        if (!(c > a && c < b))
            c = (a + b) / 2;
        const double fc = excess(c);
        if (fc == 0)
            return c;
        if (fc > 0) {
            const double scale = 1 - fc / fa;
            fb *= scale > 0 ? scale : 0.5;
            a = c;
            fa = fc;
        } else {
            const double scale = 1 - fc / fb;
            fa *= scale > 0 ? scale : 0.5;
            b = c;
            fb = fc;
        }
    }
    return xmath::fabs(fa) < xmath::fabs(fb) ? a : b;
}

Equation BuildEquation(const RegressionCase& c, double& rSquared) {
    const std::size_t k = c.Predictors;
    std::vector<std::size_t> predictors(k);
    std::vector<double> rxy(k);
    for (std::size_t j = 0; j < k; ++j) {
        predictors[j] = j + 1;
        rxy[j] = c.Correlations(0, j + 1);
    }
    const SquareMatrix rxx = numerics::SubMatrix(c.Correlations, predictors);
    const std::vector<double> beta = numerics::SolvePositiveDefinite(rxx, rxy);
    rSquared = 0;
    for (std::size_t j = 0; j < k; ++j)
        rSquared += rxy[j] * beta[j];
    Equation e;
    e.Slopes.resize(k);
    e.Intercept = c.CriterionMean;
    for (std::size_t j = 0; j < k; ++j) {
        e.Slopes[j] = beta[j] * c.CriterionSd / c.PredictorSds[j];
        e.Intercept -= e.Slopes[j] * c.PredictorMeans[j];
    }
    const double n = static_cast<double>(c.SampleSize);
    e.StandardError =
        c.CriterionSd * xmath::sqrt((1 - rSquared) * (n - 1) / (n - static_cast<double>(k) - 1));
    return e;
}

RegressionResult CompareWithEquation(const RegressionCase& c) {
    const std::size_t k = c.Predictors;
    const bool published = c.Source == EquationSource::Published;
    if (k < 1)
        Refuse("an equation needs at least one predictor");
    if (c.PredictorMeans.size() != k || c.PredictorSds.size() != k || c.CaseX.size() != k ||
        (published && c.Given.Slopes.size() != k))
        Refuse("the predictors' lists must hold one value per predictor");
    if (published && k > 1 && c.PredictorCorrelations.Size() != k)
        Refuse("the predictors' correlations must form a k x k matrix");
    if (!published && c.Correlations.Size() != k + 1)
        Refuse("the correlations must form a (k + 1) x (k + 1) matrix");

    if (published && !(c.Given.StandardError > 0))
        Refuse("standard error of estimate must be positive");
    if (!published && !(c.CriterionSd > 0))
        Refuse("standard deviation must be positive: the criterion's is not");
    for (std::size_t j = 0; j < k; ++j)
        if (!(c.PredictorSds[j] > 0))
            Refuse("standard deviation must be positive: " + PredictorName(j, k) + " is not");
    if (c.SampleSize < static_cast<std::int64_t>(k) + 2)
        Refuse("N = " + std::to_string(c.SampleSize) + " is too small for " + std::to_string(k) +
               (k == 1 ? " predictor" : " predictors") + " (needs N >= " + std::to_string(k + 2) +
               ")");

    // The predictors' correlations: their own matrix, or the lower right
    // block of the full one.
    SquareMatrix rxx = SquareMatrix::Identity(k);
    if (published) {
        if (k > 1) {
            CheckRange(c.PredictorCorrelations, "the predictors' correlations");
            CheckShape(c.PredictorCorrelations, "the predictors' correlations", 0);
            rxx = c.PredictorCorrelations;
        }
    } else {
        CheckRange(c.Correlations, "the correlations");
        CheckShape(c.Correlations, "the correlations", 1);
        std::vector<std::size_t> predictors(k);
        for (std::size_t j = 0; j < k; ++j)
            predictors[j] = j + 1;
        rxx = numerics::SubMatrix(c.Correlations, predictors);
    }

    RegressionResult r;
    r.Built = !published;
    r.Used = published ? c.Given : BuildEquation(c, r.RSquared);
    if (!(r.Used.StandardError > 0))
        Refuse("R^2 = 1: the predictors give the criterion exactly (standard error of estimate 0)");

    const double n = static_cast<double>(c.SampleSize);
    r.Predicted = r.Used.Intercept;
    std::vector<double> zx(k);
    for (std::size_t j = 0; j < k; ++j) {
        r.Predicted += r.Used.Slopes[j] * c.CaseX[j];
        zx[j] = (c.CaseX[j] - c.PredictorMeans[j]) / c.PredictorSds[j];
    }
    r.Discrepancy = c.CaseY - r.Predicted;
    r.Leverage = 1 / n + numerics::InverseQuadraticForm(rxx, zx) / (n - 1);
    r.Df = c.SampleSize - static_cast<std::int64_t>(k) - 1;
    const double nu = static_cast<double>(r.Df);
    r.ZOp = r.Discrepancy / r.Used.StandardError;
    r.T = r.ZOp / xmath::sqrt(1 + r.Leverage);
    if (!xmath::isfinite(r.T))
        throw distrib::FloatingPointError("the discrepancy is too large to test (t is not finite)");
    r.POne = StudentTLowerTail(r.T, nu);
    r.PTwo = 2 * r.POne;
    r.Percent = 100 * r.POne;
    numerics::EffectInterval limits;
    try {
        limits = numerics::EffectLimits(r.ZOp, r.Leverage, nu);
    } catch (const distrib::Error&) {
        // The noncentral t has no series this far out (z_op/√h beyond
        // 65536): say what that means for this case.
        Refuse("the discrepancy is too extreme for its 95% confidence limits to be computed");
    }
    r.ZLower = limits.Lower;
    r.ZUpper = limits.Upper;
    if (r.T > 0) {
        r.PercentLower = 100 * StandardNormalCdf(-r.ZUpper);
        r.PercentUpper = 100 * StandardNormalCdf(-r.ZLower);
    } else {
        r.PercentLower = 100 * StandardNormalCdf(r.ZLower);
        r.PercentUpper = 100 * StandardNormalCdf(r.ZUpper);
    }
    const double margin =
        StudentTUpperQuantile(0.025, nu) * r.Used.StandardError * xmath::sqrt(1 + r.Leverage);
    r.PredictedLower = r.Predicted - margin;
    r.PredictedUpper = r.Predicted + margin;
    return r;
}

} // namespace regression
