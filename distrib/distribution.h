// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The distribution object model: a parameter table, a support interval and
// thirteen virtual operations, with the generic quantile search that every
// continuous distribution shares.

#include <array>
#include <cstdint>

#include "distrib/errors.h"
#include "distrib/extended_math.h"
#include "distrib/special_functions.h"

namespace distrib {

struct ParameterEntry {
    distrib::Extended Value = 0.0_ext;
    bool WholeNumber = false;
    distrib::Extended LowerLimit = 0.0_ext; // the value must be strictly greater
    distrib::Extended UpperLimit = 0.0_ext; // the value must be strictly less
};

class Distribution {
  public:
    virtual ~Distribution() = default;
    Distribution(const Distribution&) = delete;
    Distribution& operator=(const Distribution&) = delete;

    // Stores the parameters and checks the ones the distribution has
    // (ParameterCount) against their entries; raises ArgumentError at the
    // first that fails.
    virtual void SetParameters(distrib::Extended p1, distrib::Extended p2, distrib::Extended p3);
    virtual bool InSupport(distrib::Extended x) const;
    virtual distrib::Extended Density(distrib::Extended x) const;
    virtual distrib::Extended PointProbability(distrib::Extended x) const;
    virtual distrib::Extended Cdf(distrib::Extended x) const;
    virtual distrib::Extended IntervalProbability(distrib::Extended a, distrib::Extended b) const;
    virtual distrib::Extended Quantile(const distrib::Extended& p) const = 0;
    virtual bool HasMean() const;
    virtual bool HasVariance() const;
    virtual distrib::Extended Mean() const = 0;
    virtual distrib::Extended Variance() const = 0;
    virtual distrib::Extended StdDev() const;
    virtual distrib::Extended RandomValue();

    std::uint8_t ParameterCount() const { return parameterCount_; }
    // i = 1, 2, 3
    const ParameterEntry& Parameter(int i) const { return parameters_[i - 1]; }
    distrib::Extended SupportLower() const { return supportLower_; }
    distrib::Extended SupportUpper() const { return supportUpper_; }

  protected:
    Distribution() = default;

    // Validates parameter i (1..3); raises ArgumentError.
    void CheckParameter(int i) const;

    std::uint8_t parameterCount_ = 0;
    std::array<ParameterEntry, 3> parameters_{};
    distrib::Extended supportLower_ = -Unbounded;
    distrib::Extended supportUpper_ = Unbounded;
};

// What one quantile search did: how far its bracket grew and how many
// refinement steps it took, for checking the search's path.
struct QuantileTrace {
    int UpwardExpansions = 0;
    int DownwardExpansions = 0;
    int Refinements = 0;
    distrib::Extended StartLo = 0.0_ext; // the bracket when refinement began
    distrib::Extended StartHi = 0.0_ext;
};

// Where a value lies against a quantile.
enum class QuantileOrder { Below, Equal, Above, Unordered };

class ContinuousDistribution : public Distribution {
  public:
    distrib::Extended Quantile(const distrib::Extended& p) const final;
    // The same search, recording its path in `trace`.
    distrib::Extended TracedQuantile(const distrib::Extended& p, QuantileTrace& trace) const;

    // Where x lies against Quantile(p), exactly as comparing x with
    // Quantile(p) would tell (Unordered when either is NaN), found by the same
    // search stopped as soon as x falls outside its bracket: every later
    // point of the search, and so the quantile, lies inside that bracket.
    QuantileOrder CompareWithQuantile(distrib::Extended x, const distrib::Extended& p) const;

  protected:
    ContinuousDistribution() = default;

  private:
    // The quantile search; with a probe, it may stop early once the probe
    // lies outside the bracket, recording where.
    struct Probe {
        distrib::Extended X;
        bool Decided = false;
        QuantileOrder Order = QuantileOrder::Unordered;
        // True, with the order recorded, when X lies outside [lo, hi].
        bool DecidedOutside(distrib::Extended lo, distrib::Extended hi);
    };
    distrib::Extended SearchQuantile(const distrib::Extended& p, Probe* probe,
                                     QuantileTrace* trace) const;
    // The bracket [lo, hi] the refinement starts from: about the mean, grown
    // by factors of 8 until it holds Cdf = p or meets the support's ends.
    void StartingBracket(const distrib::Extended& p, distrib::Extended& lo, distrib::Extended& hi,
                         QuantileTrace& path) const;
    // Newton steps inside the bracket, bisection where a step would leave it.
    distrib::Extended RefineQuantile(const distrib::Extended& p, distrib::Extended lo,
                                     distrib::Extended hi, Probe* probe, QuantileTrace& path) const;
};

} // namespace distrib
