// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A patient's observed score against the score a regression equation
// predicts: is the discrepancy unusually large? The equation is a published
// one (intercept, slopes, standard error of estimate, with the predictors'
// means, standard deviations and correlations in its sample), one built from a
// sample's summary statistics, or the retest score predicted from the
// baseline score with the test-retest correlation (the built form with one
// predictor). The discrepancy is tested with t = z_op/√(1 + h) on N − k − 1
// degrees of freedom, h the patient's leverage among the sample's predictor
// values; the 95% interval on z_op comes from the noncentral t.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numerics/symmetric_matrix.h"

namespace regression {

enum class EquationSource {
    Published, // the equation's coefficients as given
    Summary,   // built from the criterion's and predictors' summary statistics
    Retest,    // Summary with one predictor: retest predicted from baseline
};

struct Equation {
    double Intercept = 0;
    std::vector<double> Slopes; // one per predictor
    double StandardError = 0;   // of estimate (SEE)
};

struct RegressionCase {
    EquationSource Source = EquationSource::Published;
    std::size_t Predictors = 1;         // k
    std::int64_t SampleSize = 0;        // N, of the sample the equation comes from
    Equation Given;                     // Published only
    std::vector<double> PredictorMeans; // k
    std::vector<double> PredictorSds;   // k, divisor N − 1
    // Published: the predictors' k × k correlations; not read when k = 1.
    numerics::SquareMatrix PredictorCorrelations;
    double CriterionMean = 0; // Summary, Retest
    double CriterionSd = 0;
    // Summary, Retest: (k + 1) × (k + 1), the criterion first.
    numerics::SquareMatrix Correlations;
    std::vector<double> CaseX; // the patient's predictor values (k)
    double CaseY = 0;          // the patient's observed score
};

struct RegressionResult {
    Equation Used;       // as given, or built
    bool Built = false;  // the equation was built from summary statistics
    double RSquared = 0; // built forms only
    double Predicted = 0;
    double Discrepancy = 0; // observed − predicted
    double Leverage = 0;    // h = 1/N + z_xᵀR_xx⁻¹z_x/(N − 1)
    double ZOp = 0;         // discrepancy / SEE
    double T = 0;           // z_op / √(1 + h)
    std::int64_t Df = 0;    // N − k − 1
    double POne = 0;        // one-tailed, in the patient's direction
    double PTwo = 0;
    // Percentage of the population whose discrepancy is more extreme in the
    // patient's direction (below the prediction when t < 0, above it when
    // t > 0), with its 95% limits; and the 95% limits of z_op.
    double Percent = 0;
    double ZLower = 0;
    double ZUpper = 0;
    double PercentLower = 0;
    double PercentUpper = 0;
    // The 95% prediction interval for the patient's score:
    // Ŷ ± t₀.₉₇₅(ν)·SEE·√(1 + h); the observed score lies outside it exactly
    // when the two-tailed p is below 0.05.
    double PredictedLower = 0;
    double PredictedUpper = 0;
};

// Compares the case with its equation. Refuses (distrib::ArgumentError, with a
// message a clinician reads) in this order: a standard error of estimate not
// above 0 (Published); a standard deviation not above 0; N < k + 2; a
// correlation outside [−1, 1]; a correlation matrix without 1 on its
// diagonal, not symmetric, not positive definite, or singular (R² = 1, or
// collinear predictors). Lists of the wrong length are refused first.
RegressionResult CompareWithEquation(const RegressionCase& c);

// The equation built from summary statistics (Summary, Retest) with its R²,
// for a checked case.
Equation BuildEquation(const RegressionCase& c, double& rSquared);

// The standard normal distribution function, accurate in both tails.
double StandardNormalCdf(double z);

// P(T ≤ −|t|) for Student's t with ν degrees of freedom, accurate far in the
// tail and for any ν.
double StudentTLowerTail(double t, double nu);

// The t > 0 with StudentTLowerTail(t, ν) = p, for p in (0, ½).
double StudentTUpperQuantile(double p, double nu);

} // namespace regression
