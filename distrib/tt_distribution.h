#pragma once
// Student's t distribution with ν > 0 degrees of freedom (ν need not be whole).
// Density and Cdf in closed form through the incomplete beta ratio (a normal
// approximation above 1000 degrees of freedom); random values by the polar
// method (ν = 1, 3), the ratio of uniforms (ν > 1) or a normal variate over the
// root of a scaled gamma variate (ν < 1).

#include <memory>

#include "distrib/distribution.h"
#include "distrib/tgamma_distribution.h"
#include "distrib/tnormal_distribution.h"

namespace distrib {

class tT_distribution : public tContinuous_distribution {
public:
    explicit tT_distribution(long double nu);
    ~tT_distribution() override;

    bool SetParameters(long double p1, long double p2, long double p3) override;
    long double Density(long double t) const override;
    long double Cdf(long double t) const override;
    bool HasMean() const override;
    bool HasVariance() const override;
    long double Mean() const override;
    long double Variance() const override;
    long double RandomValue() override;

    long double DegreesOfFreedom() const { return DegreesOfFreedom_; }
    long double LogNormaliser() const { return LogNormaliser_; }
    // Half-width of the ratio-of-uniforms rectangle (ν > 1), 1 at ν = 1,
    // √(ν/2) below 1.
    long double RandomScale() const { return RandomScale_; }

private:
    long double DegreesOfFreedom_ = 0.0L;
    long double LogNormaliser_ = 0.0L;
    long double RandomScale_ = 0.0L;
    // Used only by the ν < 1 random values.
    std::unique_ptr<tNormal_distribution> StandardNormal_;
    std::unique_ptr<tGamma_distribution> HalfDfGamma_;
};

} // namespace distrib
