// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The options of an analysis's random draws: how many (its declared option
// "iterations") and the generator's seed (its option "seed"), read into
// numbers in one place for every analysis that simulates.

#include <cstdint>
#include <optional>

#include "analyses/analysis.h"

namespace analyses {

struct DrawOptions {
    // Each when its option's text is a whole number in range (from 1 to the
    // analysis's own limit for the iterations); nullopt otherwise, and the
    // analysis keeps its own default.
    std::optional<std::uint64_t> Iterations;
    std::optional<std::uint64_t> Seed;
};

DrawOptions ReadDrawOptions(const Request& request, std::uint64_t maxIterations);

} // namespace analyses
