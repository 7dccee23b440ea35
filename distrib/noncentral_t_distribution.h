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
#include "distrib/student_t_distribution.h"

namespace distrib {

class NoncentralTDistribution : public ContinuousDistribution {
  public:
    NoncentralTDistribution(long double nu, long double delta);
    ~NoncentralTDistribution() override;

    void SetParameters(long double p1, long double p2, long double p3) override;
    long double Density(long double t) const override;
    long double Cdf(long double t) const override;
    bool HasMean() const override;
    bool HasVariance() const override;
    long double Mean() const override;
    long double Variance() const override;

    long double DegreesOfFreedom() const { return degreesOfFreedom_; }
    long double Noncentrality() const { return noncentrality_; }
    const StudentTDistribution& CentralT() const { return *centralT_; }

  private:
    // Everything the series needs that depends on (ν, δ) alone. Computed on the
    // first Cdf or Density after the parameters change and reused while they
    // stay the same; every value is computed exactly as a fresh call would, so
    // results do not depend on what was called before.
    struct SeriesSetup {
        long double Lambda;    // δ²/2
        std::int64_t K0;       // lowest index summed
        std::int64_t K;        // start index, next to the largest Poisson weight
        long double PoissonK;  // e^(−λ)·λ^k/k!
        long double OddK;      // |δ|·e^(−λ)·λ^k/(√2·Γ(k + 3/2))
        long double PhiMinusD; // Φ(−|δ|)
        // ln Γ at k + ½, k + 1, ν/2, k + ½ + ν/2 and k + 1 + ν/2: the
        // incomplete beta ratios at k take theirs from here.
        long double LogGammaKHalf, LogGammaK1, LogGammaHalfNu, LogGammaKHalfNu, LogGammaK1Nu;
        // Logarithms (and their exponentials) of the gamma-function
        // coefficients of the first incomplete-beta steps at k.
        long double LogG, ExpG, LogH, ExpH;
    };
    // The same for the first beta-density terms, needed by Density only.
    struct DensitySetup {
        long double LogA, ExpA, LogB, ExpB;
    };

    // The part of SeriesSetup that depends on (ν, k) alone: the start index
    // moves only when δ²/2 passes a half-integer, so a search over δ meets the
    // same k again and again.
    struct StartTerms {
        long double LogGammaKHalf, LogGammaK1, LogGammaK3Halves, LogGammaHalfNu, LogGammaKHalfNu,
            LogGammaK1Nu, LogG, ExpG, LogH, ExpH;
    };
    // The first terms of the Cdf's series at one t, which depend on (t, ν, k)
    // alone: the incomplete beta ratios and their first steps at k. A search
    // over δ at a fixed t finds them here whenever k has not moved.
    struct CdfStart {
        long double A, B, G, H;
    };

    const SeriesSetup& Setup() const;
    const DensitySetup& SetupDensity() const;
    long double LogGammaHalfNu() const;
    const StartTerms& StartTermsAt(std::int64_t k) const;
    static StartTerms ComputeStartTerms(long double nu, std::int64_t k, long double logGammaHalfNu);
    const CdfStart& CdfStartAt(long double t, const SeriesSetup& setup) const;
    static CdfStart ComputeCdfStart(long double t, long double nu, std::int64_t k,
                                    const SeriesSetup& setup);

    long double degreesOfFreedom_ = 0.0L;
    long double noncentrality_ = 0.0L;
    std::unique_ptr<StudentTDistribution> centralT_;

    mutable SeriesSetup setup_{};
    mutable bool setupValid_ = false;
    mutable DensitySetup densitySetup_{};
    mutable bool densitySetupValid_ = false;
    // ln Γ(ν/2), kept while ν stays the same (δ changes far more often).
    mutable long double logGammaHalfNu_ = 0.0L;
    mutable long double logGammaHalfNuFor_ = -1.0L;
    // Each kept with the arguments it was computed for; a value is reused only
    // for the very same arguments, so it carries the same bits a fresh
    // computation gives.
    mutable StartTerms startTerms_{};
    mutable long double startTermsNu_ = -1.0L;
    mutable std::int64_t startTermsK_ = -1;
    mutable CdfStart cdfStart_{};
    mutable long double cdfStartT_ = 0.0L;
    mutable long double cdfStartNu_ = -1.0L;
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
long double SeriesStartFactor(long double logCoefficient, long double coefficient, long double y,
                              long double oneMinusY, long double yPower,
                              long double complementPower, long double yRaised,
                              long double complementRaised);

} // namespace detail

} // namespace distrib
