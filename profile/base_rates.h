// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Base rates of abnormally low scores in the healthy population: for k
// tests with correlation matrix R and a cutoff percentile c, the percentage
// of people with j or more abnormal scores (j = 1…k), "abnormal" meaning
// below the c-th percentile (one-tailed) or beyond the cutoff split between
// both tails, c/2 percent each (two-tailed).
//
// Up to six tests the percentages are computed by numerical integration of
// the multivariate normal probabilities: on hard matrices (weak negative or
// strong mixed correlations, rare counts) within 2e-7 of each percentage,
// or 2e-11 percentage points of a tiny one; closer on ordinary ones; and as
// close with correlations near 1 (0.999999 and beyond). Whatever the
// matrix, the percentages fall with j and none exceeds E[N]/j.
// Beyond six, by simulation: every simulated person is k normal scores with
// correlation matrix R, drawn from the project's counter-based generator, so
// that a seed fixes the result on any number of threads.

#include <cstdint>
#include <vector>

#include "numerics/symmetric_matrix.h"
#include "numerics/work_control.h"

namespace profile {

// The largest number of tests whose base rates are integrated exactly.
constexpr std::size_t kMaxExactBaseRateTests = 6;

struct BaseRateSettings {
    std::uint64_t Iterations = 1000000; // simulated people, beyond six tests
    std::uint64_t Seed = 1;
    int Threads = 1;
    // Progress (one unit per simulated person) and cancellation of the
    // simulation; null when nobody watches. Cancelled: throws
    // numerics::WorkCancelled.
    numerics::WorkControl* Work = nullptr;
};

struct BaseRates {
    // Index j − 1: the percentage with j or more abnormal scores.
    std::vector<double> OneTailed;
    std::vector<double> TwoTailed;
    bool Simulated = false;
    // The simulation's standard errors, 100·√(p(1 − p)/T); empty when exact.
    std::vector<double> OneTailedError;
    std::vector<double> TwoTailedError;
    std::uint64_t Iterations = 0;
};

// r: a positive definite correlation matrix (checked by the caller);
// 0 < cutoffPercent < 100.
BaseRates ComputeBaseRates(const numerics::SquareMatrix& r, double cutoffPercent,
                           const BaseRateSettings& settings = {});

// The integration's order: the rule on each tail piece of a variable's line
// gets BaseNodes + NodesPerSteepness·s + NodesPerSd·(spread of the density
// over the piece)·max(s, LeastSteepness) Gauss nodes, at most 48, where s is
// the steepness of the tasks below in that variable (their largest loading
// on it over the standard deviation left after it).
struct BaseRateQuadrature {
    double BaseNodes = 4.0;
    double NodesPerSd = 8.0;
    double NodesPerSteepness = 4.0;
    double LeastSteepness = 0.5;
};

// The exact integration alone (any number of tests, however slow above six).
BaseRates IntegrateBaseRates(const numerics::SquareMatrix& r, double cutoffPercent, int threads = 1,
                             const BaseRateQuadrature& order = {});
// The simulation alone.
BaseRates SimulateBaseRates(const numerics::SquareMatrix& r, double cutoffPercent,
                            const BaseRateSettings& settings);

} // namespace profile
