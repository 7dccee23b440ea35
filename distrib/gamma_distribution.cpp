// SPDX-License-Identifier: BSD-3-Clause
// Gamma distribution.
//
// Cdf(x) = P(a, lambda x), the regularized incomplete gamma ratio, for shapes
// up to 500; above that the Wilson-Hilferty approximation: (lambda x / a)^(1/3)
// is nearly normal with mean 1 - 1/(9a) and variance 1/(9a). Random values at
// rate 1, then divided by lambda: -ln(u) for shape 1; for shapes above 1 the
// ratio of uniforms about the mode a - 1 with squeeze tests; for shapes below
// 1 the rejection method GS of Ahrens and Dieter.

#include "distrib/gamma_distribution.h"
#include "distrib/extended_math.h"

#include <cmath>

namespace distrib {

GammaDistribution::GammaDistribution(long double shape, long double rate) {
    parameterCount_ = 2;
    for (int i = 0; i < 2; ++i) {
        parameters_[i].LowerLimit = 0.0L;
        parameters_[i].UpperLimit = Unbounded;
        parameters_[i].WholeNumber = false;
    }
    SetParameters(shape, rate, 0.0L);
}

void GammaDistribution::SetParameters(long double p1, long double p2, long double p3) {
    Distribution::SetParameters(p1, p2, p3);
    const long double a = p1;
    shape_ = a;
    rate_ = p2;
    logNormaliser_ = a * Log(p2) - LogGamma(a);
    supportLower_ = 0.0L;
    supportUpper_ = Unbounded;

    exponentialMethod_ = true;
    if (a > 1.0L) {
        const long double s = std::sqrt(2.0L * a - 1.0L);
        // Just above 1 (a - 1 below about 3e-10) a - s rounds to zero or
        // below and the region's bounds cannot be formed; such a shape draws
        // like the exponential, which it matches to far better than any
        // sample could show.
        if (a - s > 0.0L) {
            const long double am1 = a - 1.0L;
            const long double low =
                (1.0L - s) * std::sqrt(Exp(s - 1.0L + am1 * (Log(a - s) - Log(am1))));
            const long double high =
                (1.0L + s) * std::sqrt(Exp(am1 * (Log(a + s) - Log(am1)) - s - 1.0L));
            if (std::isfinite(low) && std::isfinite(high)) {
                generatorC1_ = low;
                generatorC2_ = high;
                exponentialMethod_ = false;
            }
        }
    } else if (a < 1.0L) {
        const long double e = Exp(1.0L);
        generatorC1_ = (e + a) / e;
        generatorC2_ = 1.0L / a;
        exponentialMethod_ = false;
    }
}

bool GammaDistribution::InSupport(long double x) const {
    if (shape_ >= 1.0L) {
        return Distribution::InSupport(x);
    }
    return 0.0L < x && x <= supportUpper_;
}

long double GammaDistribution::Density(long double x) const {
    if (InSupport(x) && x > 0.0L) {
        return Exp(Log(x) * (shape_ - 1.0L) + logNormaliser_ - rate_ * x);
    }
    if (NearlyEqual(1.0L, shape_) && x == 0.0L) {
        return rate_; // the exponential density at 0
    }
    return 0.0L;
}

long double GammaDistribution::Cdf(long double x) const {
    if (!InSupport(x)) {
        return x <= 0.0L ? 0.0L : 1.0L;
    }
    const long double a = shape_;
    if (a <= 500.0L) {
        return IncompleteGammaRatio(rate_ * x, a);
    }
    const long double w = RaisePower(rate_ * x / a, 1.0L / 3.0L);
    const long double t = w - 1.0L + 1.0L / (9.0L * a);
    const long double h = IncompleteGammaRatio(4.5L * a * t * t, 0.5L);
    return t >= 0.0L ? (1.0L + h) / 2.0L : (1.0L - h) / 2.0L;
}

long double GammaDistribution::Mean() const {
    return shape_ / rate_;
}

long double GammaDistribution::Variance() const {
    return shape_ / (rate_ * rate_);
}

long double GammaDistribution::RandomValue() {
    const long double a = shape_;
    long double y;
    if (exponentialMethod_) {
        y = -Log(UniformRandom());
    } else if (a > 1.0L) {
        const long double am1 = a - 1.0L;
        for (;;) {
            const long double u = UniformRandom();
            const long double v = generatorC1_ + UniformRandom() * (generatorC2_ - generatorC1_);
            const long double x = v / u;
            const long double w = x + am1;
            const long double q = x * x;
            const long double k = -2.0L * u * u + 8.0L * u - 6.0L;
            bool accept;
            bool reject;
            if (x >= 0.0L) {
                accept = -q * (x + w) >= w * w * k;
                reject = -u * q <= (2.0L * u * u - 2.0L) * w;
            } else {
                accept = -q >= k * w;
                reject = -u * q <= (2.0L * u * u - 2.0L) * am1;
            }
            if (!accept) {
                if (reject || w <= 0.0L) {
                    continue;
                }
                if (!(2.0L * Log(u) + x <= am1 * Log1p(x / am1))) {
                    continue;
                }
            }
            y = x + am1;
            break;
        }
    } else {
        for (;;) {
            const long double p = generatorC1_ * UniformRandom();
            const long double u2 = UniformRandom();
            if (p <= 1.0L) {
                y = RaisePower(p, generatorC2_);
                if (Log(u2) <= -y) {
                    break;
                }
            } else {
                y = -Log((generatorC1_ - p) * generatorC2_);
                if (u2 <= RaisePower(y, a - 1.0L)) {
                    break;
                }
            }
        }
    }
    return y / rate_;
}

} // namespace distrib
