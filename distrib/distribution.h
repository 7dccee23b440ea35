// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The distribution object model: a parameter table, a support interval and
// thirteen virtual operations, with the generic quantile search that every
// continuous distribution shares.

#include <array>
#include <cstdint>

#include "distrib/errors.h"
#include "distrib/special_functions.h"

namespace distrib {

struct ParameterEntry {
    long double Value = 0.0L;
    bool WholeNumber = false;
    long double LowerLimit = 0.0L; // the value must be strictly greater
    long double UpperLimit = 0.0L; // the value must be strictly less
};

class Distribution {
  public:
    virtual ~Distribution() = default;
    Distribution(const Distribution&) = delete;
    Distribution& operator=(const Distribution&) = delete;

    // Stores the parameters and checks the ones the distribution has
    // (ParameterCount) against their entries; raises ArgumentError at the
    // first that fails.
    virtual void SetParameters(long double p1, long double p2, long double p3);
    virtual bool InSupport(long double x) const;
    virtual long double Density(long double x) const;
    virtual long double PointProbability(long double x) const;
    virtual long double Cdf(long double x) const;
    virtual long double IntervalProbability(long double a, long double b) const;
    virtual long double Quantile(const long double& p) const = 0;
    virtual bool HasMean() const;
    virtual bool HasVariance() const;
    virtual long double Mean() const = 0;
    virtual long double Variance() const = 0;
    virtual long double StdDev() const;
    virtual long double RandomValue();

    std::uint8_t ParameterCount() const { return parameterCount_; }
    // i = 1, 2, 3
    const ParameterEntry& Parameter(int i) const { return parameters_[i - 1]; }
    long double SupportLower() const { return supportLower_; }
    long double SupportUpper() const { return supportUpper_; }

  protected:
    Distribution() = default;

    // Validates parameter i (1..3); raises ArgumentError.
    void CheckParameter(int i) const;

    std::uint8_t parameterCount_ = 0;
    std::array<ParameterEntry, 3> parameters_{};
    long double supportLower_ = -Unbounded;
    long double supportUpper_ = Unbounded;
};

// What one quantile search did: how far its bracket grew and how many
// refinement steps it took, for checking the search's path.
struct QuantileTrace {
    int UpwardExpansions = 0;
    int DownwardExpansions = 0;
    int Refinements = 0;
    long double StartLo = 0.0L; // the bracket when refinement began
    long double StartHi = 0.0L;
};

// Where a value lies against a quantile.
enum class QuantileOrder { Below, Equal, Above, Unordered };

class ContinuousDistribution : public Distribution {
  public:
    long double Quantile(const long double& p) const final;
    // The same search, recording its path in `trace`.
    long double TracedQuantile(const long double& p, QuantileTrace& trace) const;

    // Where x lies against Quantile(p), exactly as comparing x with
    // Quantile(p) would tell (Unordered when either is NaN), found by the same
    // search stopped as soon as x falls outside its bracket: every later
    // point of the search, and so the quantile, lies inside that bracket.
    QuantileOrder CompareWithQuantile(long double x, const long double& p) const;

  protected:
    ContinuousDistribution() = default;

  private:
    // The quantile search; with a probe, it may stop early once the probe
    // lies outside the bracket, recording where.
    struct Probe {
        long double X;
        bool Decided = false;
        QuantileOrder Order = QuantileOrder::Unordered;
        // True, with the order recorded, when X lies outside [lo, hi].
        bool DecidedOutside(long double lo, long double hi);
    };
    long double SearchQuantile(const long double& p, Probe* probe, QuantileTrace* trace) const;
    // The bracket [lo, hi] the refinement starts from: about the mean, grown
    // by factors of 8 until it holds Cdf = p or meets the support's ends.
    void StartingBracket(const long double& p, long double& lo, long double& hi,
                         QuantileTrace& path) const;
    // Newton steps inside the bracket, bisection where a step would leave it.
    long double RefineQuantile(const long double& p, long double lo, long double hi, Probe* probe,
                               QuantileTrace& path) const;
};

} // namespace distrib
