// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The controls' task scores given covariates (years of education, age, an
// estimate of premorbid ability): the regression of the tasks on the
// covariates, fitted from the controls' summary statistics and evaluated at
// the patient's covariate values. Every covariate test compares the patient
// with this conditional distribution.

#include <cstddef>
#include <vector>

#include "numerics/symmetric_matrix.h"

namespace covariates {

// The controls' summary statistics, the k tasks first, then the m covariates.
struct ControlSample {
    std::size_t Tasks = 1;               // k
    std::size_t Covariates = 1;          // m
    int SampleSize = 0;                  // n
    std::vector<double> Means;           // k + m
    std::vector<double> Sds;             // k + m, divisor n − 1
    numerics::SquareMatrix Correlations; // (k + m) × (k + m)
};

struct ConditionalModel {
    std::size_t Tasks = 1;
    std::size_t Covariates = 1;
    int SampleSize = 0;
    double DegreesOfFreedom = 0;               // ν = n − m − 1
    std::vector<double> Means;                 // μ̂: the tasks' conditional means at x*
    numerics::SquareMatrix ResidualCovariance; // Σ* = (n − 1)/(n − m − 1)·(S_yy − S_xyᵀS_xx⁻¹S_xy)
    std::vector<double> Sds;                   // √Σ*_jj
    double Correlation = 0;                    // Σ*₁₂/(s₁s₂) when k = 2
    double Leverage = 0;                       // h = 1/n + z_xᵀR_xx⁻¹z_x/(n − 1)
};

// Fits the model for a checked sample (positive standard deviations, a
// positive definite correlation matrix, n > m + 1) at the patient's
// covariates `caseCovariates` (m values).
ConditionalModel FitConditional(const ControlSample& sample,
                                const std::vector<double>& caseCovariates);

} // namespace covariates
