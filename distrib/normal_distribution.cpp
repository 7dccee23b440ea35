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
constexpr distrib::Extended kTwoPi = 6.283185307179586477_ext;
}

NormalDistribution::NormalDistribution(distrib::Extended mean, distrib::Extended variance) {
    parameterCount_ = 2;
    parameters_[0].LowerLimit = -Unbounded;
    parameters_[0].UpperLimit = Unbounded;
    parameters_[0].WholeNumber = false;
    parameters_[1].LowerLimit = 0.0_ext;
    parameters_[1].UpperLimit = Unbounded;
    parameters_[1].WholeNumber = false;
    parameters_[0].Value = mean;
    parameters_[1].Value = variance;
    SetParameters(mean, variance, 0.0_ext);
}

void NormalDistribution::SetParameters(distrib::Extended p1, distrib::Extended p2,
                                       distrib::Extended p3) {
    Distribution::SetParameters(p1, p2, p3);
    storedMean_ = p1;
    storedVariance_ = p2;
    storedStdDev_ = xmath::sqrt(p2);
    logNormaliser_ = -(Log(kTwoPi) + Log(p2)) / 2.0_ext;
    ratioBound_ = xmath::sqrt(2.0_ext / Exp(1.0_ext));
}

distrib::Extended NormalDistribution::Density(distrib::Extended x) const {
    if (!InSupport(x)) {
        return 0.0_ext;
    }
    const distrib::Extended deviation = x - storedMean_;
    return Exp(logNormaliser_ - deviation * deviation / (2.0_ext * storedVariance_));
}

distrib::Extended NormalDistribution::Cdf(distrib::Extended x) const {
    const distrib::Extended z = (x - storedMean_) / storedStdDev_;
    if (!InSupport(x)) {
        return Distribution::Cdf(x);
    }
    const distrib::Extended h = IncompleteGammaRatio(z * z * 0.5_ext, 0.5_ext);
    return z >= 0.0_ext ? 0.5_ext + 0.5_ext * h : 0.5_ext - 0.5_ext * h;
}

distrib::Extended NormalDistribution::Mean() const {
    return storedMean_;
}

distrib::Extended NormalDistribution::Variance() const {
    return storedVariance_;
}

distrib::Extended NormalDistribution::RandomValue() {
    distrib::Extended x;
    for (;;) {
        const distrib::Extended u = UniformRandom();
        const distrib::Extended v = (2.0_ext * UniformRandom() - 1.0_ext) * ratioBound_;
        x = v / u;
        const distrib::Extended q = x * x;
        if (q <= 6.0_ext - 8.0_ext * u + 2.0_ext * u * u) {
            break; // inside the inner squeeze
        }
        if (q >= 2.0_ext / u - 2.0_ext * u) {
            continue; // outside the outer squeeze
        }
        if (q <= -4.0_ext * Log(u)) {
            break;
        }
    }
    return storedStdDev_ * x + storedMean_;
}

} // namespace distrib
