// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Control samples and patients drawn with a fixed seed, for comparing the
// noncentrality search with its reference over many inputs: realistic ones
// (N 5 to 200, scores within 5 sd) and extreme ones (N up to 999999, scores up
// to 100 sd, correlations up to +-0.999).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "dissociation/limits.h"
#include "dissociation/statistics.h"
#include "distrib/extended_math.h"

namespace dissociation::testing {

enum class CaseKind { Realistic, Extreme };

inline std::vector<AnalysisInputs> GenerateInputs(CaseKind kind, int count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    std::vector<AnalysisInputs> inputs;
    inputs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        AnalysisInputs in;
        in.MeanX = between(-100, 200);
        in.SdX = xmath::exp(between(xmath::log(0.5), xmath::log(40.0)));
        in.MeanY = between(-100, 200);
        in.SdY = xmath::exp(between(xmath::log(0.5), xmath::log(40.0)));
        double zx, zy;
        if (kind == CaseKind::Realistic) {
            in.SampleSize = static_cast<std::int32_t>(between(5, 201));
            in.CorrelationXY = between(-0.9, 0.95);
            zx = between(-5, 5);
            zy = between(-5, 5);
        } else {
            // Log-uniform sample sizes and scores, so that every scale shows up.
            in.SampleSize = std::min<std::int32_t>(
                999999,
                static_cast<std::int32_t>(xmath::exp(between(xmath::log(3.0), xmath::log(1e6)))));
            const double extremes[] = {-0.999, 0.999, between(-0.999, 0.999)};
            in.CorrelationXY = extremes[static_cast<int>(between(0, 3)) % 3];
            zx = xmath::copysign(xmath::exp(between(xmath::log(1e-3), xmath::log(100.0))),
                                 between(-1, 1));
            zy = xmath::copysign(xmath::exp(between(xmath::log(1e-3), xmath::log(100.0))),
                                 between(-1, 1));
        }
        in.CaseX = in.MeanX + zx * in.SdX;
        in.CaseY = in.MeanY + zy * in.SdY;
        in.Test = unit(random) < 0.5 ? DifferenceTest::Rsdt : DifferenceTest::Udt;
        inputs.push_back(in);
    }
    return inputs;
}

// The statistics whose limits a Compute of these inputs searches for.
inline std::vector<double> SearchedStatistics(const AnalysisInputs& in) {
    std::vector<double> statistics;
    if (in.Test == DifferenceTest::Udt) {
        statistics.push_back(DiscrepancyStatistic(in));
    }
    statistics.push_back(DeficitStatistic(in.CaseX, in.MeanX, in.SdX, in.SampleSize));
    statistics.push_back(DeficitStatistic(in.CaseY, in.MeanY, in.SdY, in.SampleSize));
    return statistics;
}

// What one search gave: its value, or the message of its error.
struct SearchOutcome {
    bool Failed = false;
    std::string Message;
    distrib::Extended Value = 0;

    // The same error message, or the same 80 bits of the value.
    bool SameAs(const SearchOutcome& other) const {
        if (Failed || other.Failed) {
            return Failed == other.Failed && Message == other.Message;
        }
        return std::memcmp(&Value, &other.Value, 10) == 0;
    }
};

template <class Search> SearchOutcome RunSearch(Search search) {
    SearchOutcome outcome;
    try {
        outcome.Value = search();
    } catch (const std::exception& e) {
        outcome.Failed = true;
        outcome.Message = e.what();
    }
    return outcome;
}

} // namespace dissociation::testing
