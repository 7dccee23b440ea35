// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Student's t distribution with ν > 0 degrees of freedom (ν need not be whole).
// Density and Cdf in closed form through the incomplete beta ratio (a normal
// approximation above 1000 degrees of freedom); random values by the polar
// method (ν = 1, 3), the ratio of uniforms (ν > 1) or a normal variate over the
// root of a scaled gamma variate (ν < 1).

#include <memory>

#include "distrib/distribution.h"
#include "distrib/extended_math.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"

namespace distrib {

class StudentTDistribution : public ContinuousDistribution {
  public:
    explicit StudentTDistribution(distrib::Extended nu);
    ~StudentTDistribution() override;

    void SetParameters(distrib::Extended p1, distrib::Extended p2, distrib::Extended p3) override;
    distrib::Extended Density(distrib::Extended t) const override;
    distrib::Extended Cdf(distrib::Extended t) const override;
    bool HasMean() const override;
    bool HasVariance() const override;
    distrib::Extended Mean() const override;
    distrib::Extended Variance() const override;
    distrib::Extended RandomValue() override;

    distrib::Extended DegreesOfFreedom() const { return degreesOfFreedom_; }
    distrib::Extended LogNormaliser() const { return logNormaliser_; }
    // ln Γ((ν+1)/2) − ln Γ(ν/2) − ½·ln(νπ), as LogNormaliser holds it for ν.
    static distrib::Extended NormaliserFor(distrib::Extended nu);
    // Half-width of the ratio-of-uniforms rectangle (ν > 1), 1 at ν = 1,
    // √(ν/2) below 1. Computed from ν on each call; RandomValue keeps it
    // from its first draw until the next SetParameters.
    distrib::Extended RandomScale() const;

  private:
    distrib::Extended degreesOfFreedom_ = 0.0_ext;
    distrib::Extended logNormaliser_ = 0.0_ext;
    bool normaliserKnown_ = false; // logNormaliser_ belongs to degreesOfFreedom_
    distrib::Extended randomScale_ = 0.0_ext;
    bool randomScaleKnown_ = false;
    // Used only by the ν < 1 random values.
    std::unique_ptr<NormalDistribution> standardNormal_;
    std::unique_ptr<GammaDistribution> halfDfGamma_;
};

} // namespace distrib
