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

GammaDistribution::GammaDistribution(distrib::Extended shape, distrib::Extended rate) {
    parameterCount_ = 2;
    for (int i = 0; i < 2; ++i) {
        parameters_[i].LowerLimit = 0.0_ext;
        parameters_[i].UpperLimit = Unbounded;
        parameters_[i].WholeNumber = false;
    }
    SetParameters(shape, rate, 0.0_ext);
}

void GammaDistribution::SetParameters(distrib::Extended p1, distrib::Extended p2,
                                      distrib::Extended p3) {
    Distribution::SetParameters(p1, p2, p3);
    const distrib::Extended a = p1;
    shape_ = a;
    rate_ = p2;
    logNormaliser_ = a * Log(p2) - LogGamma(a);
    supportLower_ = 0.0_ext;
    supportUpper_ = Unbounded;

    exponentialMethod_ = true;
    if (a > 1.0_ext) {
        const distrib::Extended s = xmath::sqrt(2.0_ext * a - 1.0_ext);
        // Just above 1 (a - 1 below about 3e-10) a - s rounds to zero or
        // below and the region's bounds cannot be formed; such a shape draws
        // like the exponential, which it matches to far better than any
        // sample could show.
        if (a - s > 0.0_ext) {
            const distrib::Extended am1 = a - 1.0_ext;
            const distrib::Extended low =
                (1.0_ext - s) * xmath::sqrt(Exp(s - 1.0_ext + am1 * (Log(a - s) - Log(am1))));
            const distrib::Extended high =
                (1.0_ext + s) * xmath::sqrt(Exp(am1 * (Log(a + s) - Log(am1)) - s - 1.0_ext));
            if (xmath::isfinite(low) && xmath::isfinite(high)) {
                generatorC1_ = low;
                generatorC2_ = high;
                exponentialMethod_ = false;
            }
        }
    } else if (a < 1.0_ext) {
        const distrib::Extended e = Exp(1.0_ext);
        generatorC1_ = (e + a) / e;
        generatorC2_ = 1.0_ext / a;
        exponentialMethod_ = false;
    }
}

bool GammaDistribution::InSupport(distrib::Extended x) const {
    if (shape_ >= 1.0_ext) {
        return Distribution::InSupport(x);
    }
    return 0.0_ext < x && x <= supportUpper_;
}

distrib::Extended GammaDistribution::Density(distrib::Extended x) const {
    if (InSupport(x) && x > 0.0_ext) {
        return Exp(Log(x) * (shape_ - 1.0_ext) + logNormaliser_ - rate_ * x);
    }
    if (NearlyEqual(1.0_ext, shape_) && x == 0.0_ext) {
        return rate_; // the exponential density at 0
    }
    return 0.0_ext;
}

distrib::Extended GammaDistribution::Cdf(distrib::Extended x) const {
    if (!InSupport(x)) {
        return x <= 0.0_ext ? 0.0_ext : 1.0_ext;
    }
    const distrib::Extended a = shape_;
    if (a <= 500.0_ext) {
        return IncompleteGammaRatio(rate_ * x, a);
    }
    const distrib::Extended w = RaisePower(rate_ * x / a, 1.0_ext / 3.0_ext);
    const distrib::Extended t = w - 1.0_ext + 1.0_ext / (9.0_ext * a);
    const distrib::Extended h = IncompleteGammaRatio(4.5_ext * a * t * t, 0.5_ext);
    return t >= 0.0_ext ? (1.0_ext + h) / 2.0_ext : (1.0_ext - h) / 2.0_ext;
}

distrib::Extended GammaDistribution::Mean() const {
    return shape_ / rate_;
}

distrib::Extended GammaDistribution::Variance() const {
    return shape_ / (rate_ * rate_);
}

distrib::Extended GammaDistribution::RandomValue() {
    const distrib::Extended a = shape_;
    distrib::Extended y;
    if (exponentialMethod_) {
        y = -Log(UniformRandom());
    } else if (a > 1.0_ext) {
        const distrib::Extended am1 = a - 1.0_ext;
        for (;;) {
            const distrib::Extended u = UniformRandom();
            const distrib::Extended v =
                generatorC1_ + UniformRandom() * (generatorC2_ - generatorC1_);
            const distrib::Extended x = v / u;
            const distrib::Extended w = x + am1;
            const distrib::Extended q = x * x;
            const distrib::Extended k = -2.0_ext * u * u + 8.0_ext * u - 6.0_ext;
            bool accept;
            bool reject;
            if (x >= 0.0_ext) {
                accept = -q * (x + w) >= w * w * k;
                reject = -u * q <= (2.0_ext * u * u - 2.0_ext) * w;
            } else {
                accept = -q >= k * w;
                reject = -u * q <= (2.0_ext * u * u - 2.0_ext) * am1;
            }
            if (!accept) {
                if (reject || w <= 0.0_ext) {
                    continue;
                }
                if (!(2.0_ext * Log(u) + x <= am1 * Log1p(x / am1))) {
                    continue;
                }
            }
            y = x + am1;
            break;
        }
    } else {
        for (;;) {
            const distrib::Extended p = generatorC1_ * UniformRandom();
            const distrib::Extended u2 = UniformRandom();
            if (p <= 1.0_ext) {
                y = RaisePower(p, generatorC2_);
                if (Log(u2) <= -y) {
                    break;
                }
            } else {
                y = -Log((generatorC1_ - p) * generatorC2_);
                if (u2 <= RaisePower(y, a - 1.0_ext)) {
                    break;
                }
            }
        }
    }
    return y / rate_;
}

} // namespace distrib
