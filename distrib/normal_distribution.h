// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The normal distribution with a given mean and variance (the second
// parameter is the variance, not the standard deviation).

#include "distrib/distribution.h"
#include "distrib/extended_math.h"

namespace distrib {

class NormalDistribution : public ContinuousDistribution {
  public:
    NormalDistribution(distrib::Extended mean, distrib::Extended variance);

    void SetParameters(distrib::Extended p1, distrib::Extended p2, distrib::Extended p3) override;
    distrib::Extended Density(distrib::Extended x) const override;
    distrib::Extended Cdf(distrib::Extended x) const override;
    distrib::Extended Mean() const override;
    distrib::Extended Variance() const override;
    distrib::Extended RandomValue() override;

  private:
    distrib::Extended storedMean_ = 0.0_ext;
    distrib::Extended storedVariance_ = 1.0_ext;
    distrib::Extended storedStdDev_ = 1.0_ext;
    distrib::Extended logNormaliser_ = 0.0_ext; // ln(1 / sqrt(2 pi variance))
    distrib::Extended ratioBound_ = 0.0_ext;    // sqrt(2 / e)
};

} // namespace distrib
