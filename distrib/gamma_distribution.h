// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The gamma distribution with shape a and rate lambda (the inverse of the
// scale): density lambda^a x^(a-1) e^(-lambda x) / Gamma(a) for x > 0.

#include "distrib/distribution.h"
#include "distrib/extended_math.h"

namespace distrib {

class GammaDistribution : public ContinuousDistribution {
  public:
    GammaDistribution(distrib::Extended shape, distrib::Extended rate);

    void SetParameters(distrib::Extended p1, distrib::Extended p2, distrib::Extended p3) override;
    bool InSupport(distrib::Extended x) const override;
    distrib::Extended Density(distrib::Extended x) const override;
    distrib::Extended Cdf(distrib::Extended x) const override;
    distrib::Extended Mean() const override;
    distrib::Extended Variance() const override;
    distrib::Extended RandomValue() override;

    // The random generator's constants: for a shape above 1 the lowest and
    // highest second coordinate of the ratio-of-uniforms region; below 1
    // b = (e + a) / e and 1 / a. Unused (and not set) when the shape draws
    // by the exponential method.
    distrib::Extended GeneratorC1() const { return generatorC1_; }
    distrib::Extended GeneratorC2() const { return generatorC2_; }
    // True when RandomValue draws by -ln(u): a shape of exactly 1, or one so
    // close above 1 that the ratio-of-uniforms constants cannot be formed.
    bool UsesExponentialMethod() const { return exponentialMethod_; }

  private:
    distrib::Extended shape_ = 1.0_ext;
    distrib::Extended rate_ = 1.0_ext;
    distrib::Extended logNormaliser_ = 0.0_ext; // a ln(lambda) - ln Gamma(a)
    distrib::Extended generatorC1_ = 0.0_ext;
    distrib::Extended generatorC2_ = 0.0_ext;
    bool exponentialMethod_ = true;
};

} // namespace distrib
