#pragma once
// The gamma distribution with shape a and rate lambda (the inverse of the
// scale): density lambda^a x^(a-1) e^(-lambda x) / Gamma(a) for x > 0.

#include "distrib/distribution.h"

namespace distrib {

class tGamma_distribution : public tContinuous_distribution {
public:
    tGamma_distribution(long double shape, long double rate);

    bool SetParameters(long double p1, long double p2, long double p3) override;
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
    long double GeneratorC1() const { return GeneratorC1_; }
    long double GeneratorC2() const { return GeneratorC2_; }
    // True when RandomValue draws by -ln(u): a shape of exactly 1, or one so
    // close above 1 that the ratio-of-uniforms constants cannot be formed.
    bool UsesExponentialMethod() const { return ExponentialMethod_; }

private:
    long double Shape_ = 1.0L;
    long double Rate_ = 1.0L;
    long double LogNormaliser_ = 0.0L; // a ln(lambda) - ln Gamma(a)
    long double GeneratorC1_ = 0.0L;
    long double GeneratorC2_ = 0.0L;
    bool ExponentialMethod_ = true;
};

} // namespace distrib
