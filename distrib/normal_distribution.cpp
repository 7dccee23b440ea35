// SPDX-License-Identifier: BSD-3-Clause
// Normal distribution.
//
// Cdf(x) = 1/2 (1 + sign(z) P(1/2, z^2/2)) with z the standardised point, P
// the regularized incomplete gamma ratio. Random values by the ratio of
// uniforms (Kinderman and Monahan) with two squeeze tests; two uniforms per
// trial, no state kept between calls.

#include "distrib/normal_distribution.h"
#include "distrib/extended_math.h"

#include <cmath>

namespace distrib {

namespace {
constexpr long double kTwoPi = 6.283185307179586477L;
}

NormalDistribution::NormalDistribution(long double mean, long double variance) {
    parameterCount_ = 2;
    parameters_[0].LowerLimit = -Unbounded;
    parameters_[0].UpperLimit = Unbounded;
    parameters_[0].WholeNumber = false;
    parameters_[1].LowerLimit = 0.0L;
    parameters_[1].UpperLimit = Unbounded;
    parameters_[1].WholeNumber = false;
    parameters_[0].Value = mean;
    parameters_[1].Value = variance;
    SetParameters(mean, variance, 0.0L);
}

void NormalDistribution::SetParameters(long double p1, long double p2, long double p3) {
    Distribution::SetParameters(p1, p2, p3);
    storedMean_ = p1;
    storedVariance_ = p2;
    storedStdDev_ = std::sqrt(p2);
    logNormaliser_ = -(Log(kTwoPi) + Log(p2)) / 2.0L;
    ratioBound_ = std::sqrt(2.0L / Exp(1.0L));
}

long double NormalDistribution::Density(long double x) const {
    if (!InSupport(x)) {
        return 0.0L;
    }
    const long double deviation = x - storedMean_;
    return Exp(logNormaliser_ - deviation * deviation / (2.0L * storedVariance_));
}

long double NormalDistribution::Cdf(long double x) const {
    const long double z = (x - storedMean_) / storedStdDev_;
    if (!InSupport(x)) {
        return Distribution::Cdf(x);
    }
    const long double h = IncompleteGammaRatio(z * z * 0.5L, 0.5L);
    return z >= 0.0L ? 0.5L + 0.5L * h : 0.5L - 0.5L * h;
}

long double NormalDistribution::Mean() const {
    return storedMean_;
}

long double NormalDistribution::Variance() const {
    return storedVariance_;
}

long double NormalDistribution::RandomValue() {
    long double x;
    for (;;) {
        const long double u = UniformRandom();
        const long double v = (2.0L * UniformRandom() - 1.0L) * ratioBound_;
        x = v / u;
        const long double q = x * x;
        if (q <= 6.0L - 8.0L * u + 2.0L * u * u) {
            break; // inside the inner squeeze
        }
        if (q >= 2.0L / u - 2.0L * u) {
            continue; // outside the outer squeeze
        }
        if (q <= -4.0L * Log(u)) {
            break;
        }
    }
    return storedStdDev_ * x + storedMean_;
}

} // namespace distrib
