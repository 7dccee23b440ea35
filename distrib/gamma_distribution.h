// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The gamma distribution with shape a and rate lambda (the inverse of the
// scale): density lambda^a x^(a-1) e^(-lambda x) / Gamma(a) for x > 0.

#include "distrib/distribution.h"

namespace distrib {

class GammaDistribution : public ContinuousDistribution {
  public:
    GammaDistribution(long double shape, long double rate);

    void SetParameters(long double p1, long double p2, long double p3) override;
    bool InSupport(long double x) const override;
    long double Density(long double x) const override;
    long double Cdf(long double x) const override;
    long double Mean() const override;
    long double Variance() const override;
    long double RandomValue() override;

    // The random generator's constants: for a shape above 1 the lowest and
    // highest second coordinate of the ratio-of-uniforms region; below 1
    // b = (e + a) / e and 1 / a. Unused (and not set) when the shape draws
    // by the exponential method.
    long double GeneratorC1() const { return generatorC1_; }
    long double GeneratorC2() const { return generatorC2_; }
    // True when RandomValue draws by -ln(u): a shape of exactly 1, or one so
    // close above 1 that the ratio-of-uniforms constants cannot be formed.
    bool UsesExponentialMethod() const { return exponentialMethod_; }

  private:
    long double shape_ = 1.0L;
    long double rate_ = 1.0L;
    long double logNormaliser_ = 0.0L; // a ln(lambda) - ln Gamma(a)
    long double generatorC1_ = 0.0L;
    long double generatorC2_ = 0.0L;
    bool exponentialMethod_ = true;
};

} // namespace distrib
