// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What every Monte Carlo estimate does with its per-draw numbers: Φ of a
// draw, the mean of many draws in an order that never depends on the
// threads, and the standard error of a mean from the spread of batch values.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "montecarlo/bayes_estimates.h"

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

} // namespace montecarlo
