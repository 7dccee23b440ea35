// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The normal distribution with a given mean and variance (the second
// parameter is the variance, not the standard deviation).

#include "distrib/distribution.h"

namespace distrib {

class NormalDistribution : public ContinuousDistribution {
  public:
    NormalDistribution(long double mean, long double variance);

    void SetParameters(long double p1, long double p2, long double p3) override;
    long double Density(long double x) const override;
    long double Cdf(long double x) const override;
    long double Mean() const override;
    long double Variance() const override;
    long double RandomValue() override;

  private:
    long double storedMean_ = 0.0L;
    long double storedVariance_ = 1.0L;
    long double storedStdDev_ = 1.0L;
    long double logNormaliser_ = 0.0L; // ln(1 / sqrt(2 pi variance))
    long double ratioBound_ = 0.0L;    // sqrt(2 / e)
};

} // namespace distrib
