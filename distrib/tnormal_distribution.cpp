// Normal distribution.
//
// Cdf(x) = 1/2 (1 + sign(z) P(1/2, z^2/2)) with z the standardised point, P
// the regularized incomplete gamma ratio. Random values by the ratio of
// uniforms (Kinderman and Monahan) with two squeeze tests; two uniforms per
// trial, no state kept between calls.

#include "distrib/tnormal_distribution.h"

#include <cmath>

namespace distrib {

namespace {
constexpr long double kTwoPi = 6.283185307179586477L;
}

tNormal_distribution::tNormal_distribution(long double mean, long double variance)
{
    ParameterCount_ = 2;
    Parameters_[0].LowerLimit = -Unbounded;
    Parameters_[0].UpperLimit = Unbounded;
    Parameters_[0].WholeNumber = false;
    Parameters_[1].LowerLimit = 0.0L;
    Parameters_[1].UpperLimit = Unbounded;
    Parameters_[1].WholeNumber = false;
    Parameters_[0].Value = mean;
    Parameters_[1].Value = variance;
    SetParameters(mean, variance, 0.0L);
}

bool tNormal_distribution::SetParameters(long double p1, long double p2, long double p3)
{
    const bool result = tDistribution::SetParameters(p1, p2, p3);
    StoredMean_ = p1;
    StoredVariance_ = p2;
    StoredStdDev_ = std::sqrt(p2);
    LogNormaliser_ = -(std::log(kTwoPi) + std::log(p2)) / 2.0L;
    RatioBound_ = std::sqrt(2.0L / std::exp(1.0L));
    return result;
}

long double tNormal_distribution::Density(long double x) const
{
    if (!InSupport(x)) {
        return 0.0L;
    }
    const long double deviation = x - StoredMean_;
    return std::exp(LogNormaliser_ - deviation * deviation / (2.0L * StoredVariance_));
}

long double tNormal_distribution::Cdf(long double x) const
{
    const long double z = (x - StoredMean_) / StoredStdDev_;
    if (!InSupport(x)) {
        return tDistribution::Cdf(x);
    }
    const long double h = IncompleteGammaRatio(z * z * 0.5L, 0.5L);
    return z >= 0.0L ? 0.5L + 0.5L * h : 0.5L - 0.5L * h;
}

long double tNormal_distribution::Mean() const { return StoredMean_; }

long double tNormal_distribution::Variance() const { return StoredVariance_; }

long double tNormal_distribution::RandomValue()
{
    long double x;
    for (;;) {
        const long double u = UniformRandom();
        const long double v = (2.0L * UniformRandom() - 1.0L) * RatioBound_;
        x = v / u;
        const long double q = x * x;
        if (q <= 6.0L - 8.0L * u + 2.0L * u * u) {
            break; // inside the inner squeeze
        }
        if (q >= 2.0L / u - 2.0L * u) {
            continue; // outside the outer squeeze
        }
        if (q <= -4.0L * std::log(u)) {
            break;
        }
    }
    return StoredStdDev_ * x + StoredMean_;
}

} // namespace distrib
