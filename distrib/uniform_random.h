// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The library's uniform generator: one process-wide state of two seeds.

#include <cstdint>

#include "distrib/extended_math.h"

namespace distrib {

// Uniform generator state (moduli 2147483563 and 2147483399).
std::int32_t Seed1();
std::int32_t Seed2();

// Seeds Seed1 and Seed2 once from a clock-seeded source. Called by the program
// at start-up, before anything draws a value.
void SeedUniformRandom();

// Seeds the generator with a given pair, for a sequence that must be drawn
// again (each seed from 1 to its modulus minus 1).
void SeedUniformRandom(std::int32_t seed1, std::int32_t seed2);

// A value strictly between 0 and 1.
distrib::Extended UniformRandom();

} // namespace distrib
