// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The noncentral t distribution with ν degrees of freedom and noncentrality δ:
// the law of (Z + δ)/√(V/ν) for a standard normal Z and an independent
// chi-square V with ν degrees of freedom. Cdf and Density sum the Poisson
// mixture of incomplete beta ratios (resp. beta densities) outward from the
// largest Poisson weight; a zero noncentrality is handed to the central t.

#include <cstdint>
#include <memory>

#include "distrib/distribution.h"
#include "distrib/extended_math.h"
#include "distrib/student_t_distribution.h"

namespace distrib {

class NoncentralTDistribution : public ContinuousDistribution {
  public:
    NoncentralTDistribution(distrib::Extended nu, distrib::Extended delta);
    ~NoncentralTDistribution() override;

    void SetParameters(distrib::Extended p1, distrib::Extended p2, distrib::Extended p3) override;
    distrib::Extended Density(distrib::Extended t) const override;
    distrib::Extended Cdf(distrib::Extended t) const override;
    bool HasMean() const override;
    bool HasVariance() const override;
    distrib::Extended Mean() const override;
    distrib::Extended Variance() const override;

    distrib::Extended DegreesOfFreedom() const { return degreesOfFreedom_; }
    distrib::Extended Noncentrality() const { return noncentrality_; }
    const StudentTDistribution& CentralT() const { return *centralT_; }

  private:
    // Everything the series needs that depends on (ν, δ) alone. Computed on the
    // first Cdf or Density after the parameters change and reused while they
    // stay the same; every value is computed exactly as a fresh call would, so
    // results do not depend on what was called before.
    struct SeriesSetup {
        distrib::Extended Lambda;    // δ²/2
        std::int64_t K0;             // lowest index summed
        std::int64_t K;              // start index, next to the largest Poisson weight
        distrib::Extended PoissonK;  // e^(−λ)·λ^k/k!
        distrib::Extended OddK;      // |δ|·e^(−λ)·λ^k/(√2·Γ(k + 3/2))
        distrib::Extended PhiMinusD; // Φ(−|δ|)
        // ln Γ at k + ½, k + 1, ν/2, k + ½ + ν/2 and k + 1 + ν/2: the
        // incomplete beta ratios at k take theirs from here.
        distrib::Extended LogGammaKHalf, LogGammaK1, LogGammaHalfNu, LogGammaKHalfNu, LogGammaK1Nu;
        // Logarithms (and their exponentials) of the gamma-function
        // coefficients of the first incomplete-beta steps at k.
        distrib::Extended LogG, ExpG, LogH, ExpH;
    };
    // The same for the first beta-density terms, needed by Density only.
    struct DensitySetup {
        distrib::Extended LogA, ExpA, LogB, ExpB;
    };

    // The part of SeriesSetup that depends on (ν, k) alone: the start index
    // moves only when δ²/2 passes a half-integer, so a search over δ meets the
    // same k again and again.
    struct StartTerms {
        distrib::Extended LogGammaKHalf, LogGammaK1, LogGammaK3Halves, LogGammaHalfNu,
            LogGammaKHalfNu, LogGammaK1Nu, LogG, ExpG, LogH, ExpH;
    };
    // The first terms of the Cdf's series at one t, which depend on (t, ν, k)
    // alone: the incomplete beta ratios and their first steps at k. A search
    // over δ at a fixed t finds them here whenever k has not moved.
    struct CdfStart {
        distrib::Extended A, B, G, H;
    };

    const SeriesSetup& Setup() const;
    const DensitySetup& SetupDensity() const;
    distrib::Extended LogGammaHalfNu() const;
    const StartTerms& StartTermsAt(std::int64_t k) const;
    static StartTerms ComputeStartTerms(distrib::Extended nu, std::int64_t k,
                                        distrib::Extended logGammaHalfNu);
    const CdfStart& CdfStartAt(distrib::Extended t, const SeriesSetup& setup) const;
    static CdfStart ComputeCdfStart(distrib::Extended t, distrib::Extended nu, std::int64_t k,
                                    const SeriesSetup& setup);

    distrib::Extended degreesOfFreedom_ = 0.0_ext;
    distrib::Extended noncentrality_ = 0.0_ext;
    std::unique_ptr<StudentTDistribution> centralT_;

    mutable SeriesSetup setup_{};
    mutable bool setupValid_ = false;
    mutable DensitySetup densitySetup_{};
    mutable bool densitySetupValid_ = false;
    // ln Γ(ν/2), kept while ν stays the same (δ changes far more often).
    mutable distrib::Extended logGammaHalfNu_ = 0.0_ext;
    mutable distrib::Extended logGammaHalfNuFor_ = -1.0_ext;
    // Each kept with the arguments it was computed for; a value is reused only
    // for the very same arguments, so it carries the same bits a fresh
    // computation gives.
    mutable StartTerms startTerms_{};
    mutable distrib::Extended startTermsNu_ = -1.0_ext;
    mutable std::int64_t startTermsK_ = -1;
    mutable CdfStart cdfStart_{};
    mutable distrib::Extended cdfStartT_ = 0.0_ext;
    mutable distrib::Extended cdfStartNu_ = -1.0_ext;
    mutable std::int64_t cdfStartK_ = -1;
};

namespace detail {

// exp(logCoefficient) · y^yPower · (1 − y)^complementPower, the start factor of
// the noncentral t series, with coefficient = exp(logCoefficient) and the two
// powers (RaisePower of y and of 1 − y) given. Evaluated directly as their
// product whenever it comes out a finite normal number. For large ν and |δ|
// the coefficient alone leaves the 80-bit range, or the power factors underflow
// against it, while the product itself is small: then the same product is
// taken in log space, as one exponential of the summed logarithms.
distrib::Extended SeriesStartFactor(distrib::Extended logCoefficient, distrib::Extended coefficient,
                                    distrib::Extended y, distrib::Extended oneMinusY,
                                    distrib::Extended yPower, distrib::Extended complementPower,
                                    distrib::Extended yRaised, distrib::Extended complementRaised);

} // namespace detail

} // namespace distrib
