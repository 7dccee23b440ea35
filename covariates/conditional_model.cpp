// SPDX-License-Identifier: BSD-3-Clause
#include "covariates/conditional_model.h"

#include <cmath>

namespace covariates {

using numerics::SquareMatrix;

ConditionalModel FitConditional(const ControlSample& sample,
                                const std::vector<double>& caseCovariates) {
    const std::size_t k = sample.Tasks;
    const std::size_t m = sample.Covariates;
    const double n = sample.SampleSize;
    const SquareMatrix s = numerics::CovarianceFrom(sample.Correlations, sample.Sds);

    std::vector<std::size_t> covariateIndices(m);
    for (std::size_t i = 0; i < m; ++i)
        covariateIndices[i] = k + i;
    const SquareMatrix sxx = numerics::SubMatrix(s, covariateIndices);
    const SquareMatrix rxx = numerics::SubMatrix(sample.Correlations, covariateIndices);

    ConditionalModel model;
    model.Tasks = k;
    model.Covariates = m;
    model.SampleSize = sample.SampleSize;
    model.DegreesOfFreedom = n - static_cast<double>(m) - 1;

    // B = S_xx⁻¹S_xy, one column per task.
    std::vector<std::vector<double>> slopes(k);
    for (std::size_t j = 0; j < k; ++j) {
        std::vector<double> sxy(m);
        for (std::size_t i = 0; i < m; ++i)
            sxy[i] = s(k + i, j);
        slopes[j] = numerics::SolvePositiveDefinite(sxx, sxy);
    }
    model.Means.resize(k);
    for (std::size_t j = 0; j < k; ++j) {
        double mean = sample.Means[j];
        for (std::size_t i = 0; i < m; ++i)
            mean += slopes[j][i] * (caseCovariates[i] - sample.Means[k + i]);
        model.Means[j] = mean;
    }
    model.ResidualCovariance = SquareMatrix(k);
    const double inflation = (n - 1) / model.DegreesOfFreedom;
    for (std::size_t a = 0; a < k; ++a)
        for (std::size_t b = 0; b < k; ++b) {
            // S_ab − S_xaᵀ·B_b
            double explained = 0;
            for (std::size_t i = 0; i < m; ++i)
                explained += s(k + i, a) * slopes[b][i];
            model.ResidualCovariance(a, b) = inflation * (s(a, b) - explained);
        }
    for (std::size_t a = 0; a < k; ++a)
        for (std::size_t b = a + 1; b < k; ++b)
            model.ResidualCovariance(a, b) = model.ResidualCovariance(b, a) =
                (model.ResidualCovariance(a, b) + model.ResidualCovariance(b, a)) / 2;
    model.Sds.resize(k);
    for (std::size_t j = 0; j < k; ++j)
        model.Sds[j] = std::sqrt(model.ResidualCovariance(j, j));
    if (k == 2)
        model.Correlation = model.ResidualCovariance(0, 1) / (model.Sds[0] * model.Sds[1]);

    std::vector<double> zx(m);
    for (std::size_t i = 0; i < m; ++i)
        zx[i] = (caseCovariates[i] - sample.Means[k + i]) / sample.Sds[k + i];
    model.Leverage = 1 / n + numerics::InverseQuadraticForm(rxx, zx) / (n - 1);
    return model;
}

} // namespace covariates
