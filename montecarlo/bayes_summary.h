// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What every Monte Carlo estimate does with its per-draw numbers: Φ of a
// draw, the mean of many draws in an order that never depends on the
// threads, and the standard error of a mean from the spread of batch values.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "distrib/parallel_for.h"
#include "montecarlo/bayes_estimates.h"
#include "numerics/work_control.h"

namespace montecarlo {

// Φ(x) through the C library's erfc, whose last bit, like that of log and
// exp, may differ between C libraries (see bayes_random.h).
inline double NormalCdf(double x) {
    constexpr double kSqrtHalf = 0.70710678118654752440;
    return 0.5 * std::erfc(-x * kSqrtHalf);
}

inline bool AllFinite(const double* values, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    return true;
}

// The mean of values[0, count): sums within blocks of kBayesBlockSize, then
// the block sums in block order.
inline double BlockMean(const double* values, std::int64_t count) {
    double total = 0;
    for (std::int64_t begin = 0; begin < count; begin += kBayesBlockSize) {
        const std::int64_t end = std::min(count, begin + kBayesBlockSize);
        double sum = 0;
        for (std::int64_t i = begin; i < end; ++i) {
            sum += values[i];
        }
        total += sum;
    }
    return total / static_cast<double>(count);
}

// The standard error of the mean of `values` from their spread: their
// standard deviation (divisor k − 1) over √k. Fewer than two: NaN.
inline double StandardError(const std::vector<double>& values) {
    const std::size_t k = values.size();
    if (k < 2) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double mean = 0;
    for (double v : values) {
        mean += v;
    }
    mean /= static_cast<double>(k);
    double squares = 0;
    for (double v : values) {
        squares += (v - mean) * (v - mean);
    }
    return std::sqrt(squares / static_cast<double>(k * (k - 1)));
}

enum class BlockOutcome { Done, NotFinite, TooFewAccepted };

// Fills block `block` (iterations [begin, end)) of the per-draw arrays.
using BlockFill = std::function<BlockOutcome(std::uint32_t block, std::int64_t begin,
                                             std::int64_t end, const std::atomic<bool>& stop)>;

// Runs every block on `threads` threads (the calling thread among them). Once a
// block's rejection gives up, the others stop early: the estimate is then not
// available whichever blocks ran. Non-finite draws stop nothing, so which of
// the two reasons is reported never depends on the threads.
//
// With `work` (its iterations announced by the caller), each block is counted
// once it is filled; a cancelled run throws numerics::WorkCancelled from the
// next block that ends, before any summary is made of part of the draws.
inline BlockOutcome RunBlocks(std::int64_t iterations, int threads, const BlockFill& fill,
                              numerics::WorkControl* work = nullptr) {
    const std::int64_t blocks = (iterations + kBayesBlockSize - 1) / kBayesBlockSize;
    std::atomic<bool> stop{false};
    std::atomic<bool> notFinite{false};
    distrib::ParallelFor(static_cast<std::size_t>(blocks), threads, [&](std::size_t block) {
        if (stop.load(std::memory_order_relaxed)) {
            return;
        }
        const std::int64_t begin = static_cast<std::int64_t>(block) * kBayesBlockSize;
        const std::int64_t end = std::min(iterations, begin + kBayesBlockSize);
        switch (fill(static_cast<std::uint32_t>(block), begin, end, stop)) {
        case BlockOutcome::Done:
            break;
        case BlockOutcome::NotFinite:
            notFinite = true;
            break;
        case BlockOutcome::TooFewAccepted:
            stop = true;
            break;
        }
        numerics::CountBlock(work, static_cast<std::uint64_t>(end - begin));
    });
    if (stop) {
        return BlockOutcome::TooFewAccepted;
    }
    return notFinite ? BlockOutcome::NotFinite : BlockOutcome::Done;
}

} // namespace montecarlo
