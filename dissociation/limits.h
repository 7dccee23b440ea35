// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// 95% confidence limits on the estimated percentages of the control population
// (below the individual, or with a more extreme discrepancy). Each pair comes
// from an interval on the noncentrality of a noncentral t distribution with
// N - 1 degrees of freedom, turned into percentages through NormalCdf.

#include <cstdint>

#include "dissociation/probability.h"
#include "dissociation/search_cost.h"
#include "dissociation/statistics.h"
#include "distrib/extended_math.h"

namespace dissociation {

// The noncentrality at which the quantile of probability `p` of the
// noncentral t distribution with `df` degrees of freedom equals `t`, found by
// bracketing (doubling) and bisection to a bracket narrower than 1e-6.
// Returns the last midpoint tried. Throws distrib::ArgumentError when the
// statistic is so extreme that the bracket reaches the library's parameter
// limits, and distrib::FloatingPointError from the library.
//
// Each step of the search asks on which side of Quantile(p) at some
// noncentrality the statistic lies. This function answers from the Cdf at t
// wherever that answer cannot differ from the quantile's (after locating the
// root of Cdf(t) = p once), and asks the quantile itself elsewhere: its result,
// errors and warnings are those of FindNoncentralityReference, bit for bit.
distrib::Extended FindNoncentrality(distrib::Extended df, distrib::Extended t, distrib::Extended p,
                                    SearchCost* cost = nullptr);

// The same search with every step answered by a whole quantile search: the
// plain form of the algorithm, kept as the reference the fast search is
// compared with.
distrib::Extended FindNoncentralityReference(distrib::Extended df, distrib::Extended t,
                                             distrib::Extended p, SearchCost* cost = nullptr);

struct PercentLimits {
    double Lower = 0;
    double Upper = 0;
};

// Which search finds the noncentralities (the same numbers either way; the
// reference is there to be compared with).
enum class SearchMethod { Fast, Reference };

// The 95% limits, as percentages, for the observed statistic `t` of a control
// sample of size `n`. The normal integrations' warnings are added to
// `warnings`: the upper limit's first, then the lower one's.
// With `concurrent`, a costly statistic's two searches (statistics of 500
// and more, where each takes tens to hundreds of milliseconds) run side by
// side on two threads; the limits, and any error (the lower search's first),
// are the same.
PercentLimits LimitsFromStatistic(std::int32_t n, double t, WarningList& warnings,
                                  SearchMethod method = SearchMethod::Fast,
                                  bool concurrent = false);

// Throws distrib::ArgumentError, naming n and the n that works, where the
// search for the statistic t's limits with n controls (n at least
// fromControls; below that it never throws) would certainly reach past the
// noncentral t series' largest noncentrality (65536: one of the two roots
// lies beyond |t|, and the doubling bracket passes 32768 to reach it), after
// spending seconds on the way. FillLimits checks from kLimitsCheckedFrom
// controls on, so that below it every failing row keeps the search's own
// message; the profile checks every sample before its costlier searches.
inline constexpr std::int32_t kLimitsCheckedFrom = 1000001;
void CheckLimitsReach(std::int32_t n, double t, std::int32_t fromControls = 0);

// The observed statistics the limits are built on.
// -sqrt(N) |D| / sD, never positive (sD without the (N + 1)/N factor).
double DiscrepancyStatistic(const AnalysisInputs& inputs);
// sqrt(N) (score - mean) / sd, with its sign.
double DeficitStatistic(double score, double mean, double sd, std::int32_t n);

// Fills the limit fields of `results`: the discrepancy limits for Udt only,
// then the limits for X, then those for Y; their warnings are added to
// results.Warnings in that order.
void FillLimits(const AnalysisInputs& inputs, AnalysisResults& results,
                SearchMethod method = SearchMethod::Fast, bool concurrent = false);

} // namespace dissociation
