// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Student's t distribution with ν > 0 degrees of freedom (ν need not be whole).
// Density and Cdf in closed form through the incomplete beta ratio (a normal
// approximation above 1000 degrees of freedom); random values by the polar
// method (ν = 1, 3), the ratio of uniforms (ν > 1) or a normal variate over the
// root of a scaled gamma variate (ν < 1).

#include <memory>

#include "distrib/distribution.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"

namespace distrib {

class StudentTDistribution : public ContinuousDistribution {
  public:
    explicit StudentTDistribution(long double nu);
    ~StudentTDistribution() override;

    void SetParameters(long double p1, long double p2, long double p3) override;
    long double Density(long double t) const override;
    long double Cdf(long double t) const override;
    bool HasMean() const override;
    bool HasVariance() const override;
    long double Mean() const override;
    long double Variance() const override;
    long double RandomValue() override;

    long double DegreesOfFreedom() const { return degreesOfFreedom_; }
    long double LogNormaliser() const { return logNormaliser_; }
    // ln Γ((ν+1)/2) − ln Γ(ν/2) − ½·ln(νπ), as LogNormaliser holds it for ν.
    static long double NormaliserFor(long double nu);
    // Half-width of the ratio-of-uniforms rectangle (ν > 1), 1 at ν = 1,
    // √(ν/2) below 1. Computed from ν on each call; RandomValue keeps it
    // from its first draw until the next SetParameters.
    long double RandomScale() const;

  private:
    long double degreesOfFreedom_ = 0.0L;
    long double logNormaliser_ = 0.0L;
    bool normaliserKnown_ = false; // logNormaliser_ belongs to degreesOfFreedom_
    long double randomScale_ = 0.0L;
    bool randomScaleKnown_ = false;
    // Used only by the ν < 1 random values.
    std::unique_ptr<NormalDistribution> standardNormal_;
    std::unique_ptr<GammaDistribution> halfDfGamma_;
};

} // namespace distrib
