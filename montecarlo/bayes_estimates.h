// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The Bayesian estimates beside the classical tests, by Monte Carlo: for each
// task the posterior of the proportion of controls scoring below the patient
// (the Bayesian test for a deficit), and for the two tasks the posterior of
// the discrepancy (the Bayesian difference test, standardized or
// unstandardized), each with a point estimate, a p value and 95% credible
// intervals. Options in, numbers out: nothing here shows or prints anything.
//
// Reproducible: the draws are split into blocks of kBayesBlockSize
// iterations, each drawing from its own stream fixed by (seed, estimate,
// block), so the numbers are the same bits for any number of threads and in
// every run. See montecarlo/bayes_random.h for what may differ between
// platforms (the last bits of a draw, never a printed digit).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dissociation/statistics.h"
#include "numerics/work_control.h"

namespace montecarlo {

enum class BayesPrior { Calibrated, Standard };

inline constexpr std::int64_t kDefaultBayesIterations = 1000000;
inline constexpr std::uint64_t kDefaultBayesSeed = 1;
// Iterations of one block (the last block takes what remains).
inline constexpr std::int64_t kBayesBlockSize = 65536;
// At most this many iterations: an estimate keeps two doubles per iteration
// (160 MB at the most).
inline constexpr std::int64_t kMaxBayesIterations = 10000000;

struct BayesOptions {
    std::int64_t Iterations = kDefaultBayesIterations; // T, 1 to kMaxBayesIterations
    std::uint64_t Seed = kDefaultBayesSeed;
    BayesPrior Prior = BayesPrior::Calibrated; // of the difference test
    int Threads = 1;                           // 1: the calling thread only (no thread is started)
    bool StandardErrors = false;               // fill BayesEstimate::Errors (costs a little time)
    // Progress (one unit per iteration) and cancellation; null when nobody
    // watches. A cancelled estimate throws numerics::WorkCancelled.
    numerics::WorkControl* Work = nullptr;
};

// Monte Carlo standard errors of an estimate's numbers, from the means (and
// percentiles) of kBayesErrorBatches equal consecutive batches of the draws.
inline constexpr int kBayesErrorBatches = 20;
struct BayesErrors {
    double P = 0;
    double Percent = 0;
    double PercentLower = 0;
    double PercentUpper = 0;
    double ZLower = 0;
    double ZUpper = 0;
};

// One estimate: its numbers, or the reason it has none.
struct BayesEstimate {
    bool Available = false;
    std::string Reason; // why not, when not Available ("needs at least 4 controls", ...)
    // Deficit: one-tailed p (the patient's tail: below the control mean, or
    // not below it). Difference: two-tailed p, twice the mean of each draw's
    // one-tailed p in the direction of the patient's discrepancy (the lower
    // tail when Z is negative or zero, else the upper), at most 1.
    double P = 0;
    // Deficit: percentage of controls below the patient. Difference:
    // percentage of controls with a discrepancy more extreme than the
    // patient's in the same direction, 100 times the mean of those one-tailed
    // p (50·P where P is below 1).
    double Percent = 0;
    double PercentLower = 0; // 2.5th and 97.5th percentiles of the per-draw percentage
    double PercentUpper = 0;
    // The patient's z from the sample values: (x* - x̄)/s_x for a deficit; the
    // standardized discrepancy (z_x - z_y)/sqrt(2 - 2r), or the raw difference
    // over its standard deviation, for a difference.
    double Z = 0;
    double ZLower = 0; // 2.5th and 97.5th percentiles of the per-draw z
    double ZUpper = 0;
    BayesErrors Errors; // when BayesOptions::StandardErrors
};

// The Bayesian test for a deficit on one task. `task` is 0 for X and 1 for Y:
// each task draws from its own streams.
BayesEstimate EstimateBayesDeficit(double score, double mean, double sd, std::int32_t n, int task,
                                   const BayesOptions& options);

// The Bayesian difference test: standardized for dissociation::DifferenceTest::Rsdt,
// unstandardized for dissociation::DifferenceTest::Udt, with options.Prior.
BayesEstimate EstimateBayesDifference(const dissociation::AnalysisInputs& inputs,
                                      dissociation::DifferenceTest form,
                                      const BayesOptions& options);

// The whole section: both deficits, the difference in the form of inputs.Test,
// and the verdict on the classical criteria applied to their p values.
struct BayesEstimates {
    BayesOptions Options;
    dissociation::DifferenceTest Form = dissociation::DifferenceTest::Rsdt;
    BayesEstimate DeficitX;
    BayesEstimate DeficitY;
    BayesEstimate Difference;
    bool VerdictAvailable = false; // all three estimates available
    dissociation::DissociationVerdict Verdict = dissociation::DissociationVerdict::Neither;
};

// "calibrated" or "standard": the priors' names, read in any letter case
// with blanks around them and printed by the report section.
const char* BayesPriorName(BayesPrior prior);
std::vector<std::string> BayesPriorNames();
bool ParseBayesPrior(std::string_view text, BayesPrior& prior);

BayesEstimates ComputeBayesEstimates(const dissociation::AnalysisInputs& inputs,
                                     const BayesOptions& options);

// The percentile of `values` at probability q by linear interpolation between
// order statistics at position h = 1 + (T - 1)q (1-based): x(⌊h⌋) + (h - ⌊h⌋)
// (x(⌊h⌋+1) - x(⌊h⌋)). Reorders `values`. Empty: NaN.
double InterpolatedPercentile(double* values, std::int64_t count, double q);

} // namespace montecarlo
