// SPDX-License-Identifier: BSD-3-Clause
// The library's uniform generator: two multiplicative congruential
// generators (moduli 2147483563 and 2147483399) combined, each stepped by
// Schrage's decomposition so that no product leaves 32 bits.

#include "distrib/uniform_random.h"
#include "distrib/extended_math.h"

#include <chrono>
#include <cmath>
#include <random>

namespace distrib {

namespace {

constexpr std::int32_t kModulus1 = 2147483563;
constexpr std::int32_t kModulus2 = 2147483399;

// Brings a start-up seed into the state range of a generator. A seed of
// 1 + round(u * 2147483647) may reach 2147483648, which does not fit 32 bits,
// and a seed at or above the modulus that is a multiple of it would freeze
// that generator at 0; both are folded back into 1 .. modulus - 1.
std::int32_t FoldSeed(std::int64_t seed, std::int32_t modulus) {
    if (seed >= modulus) {
        seed -= modulus - 1;
    }
    return static_cast<std::int32_t>(seed);
}

std::int64_t SeedFrom(std::mt19937_64& source) {
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const distrib::Extended u = uniform(source);
    return 1 + xmath::llround(u * 2147483647.0_ext);
}

struct GeneratorState {
    std::int32_t Seed1;
    std::int32_t Seed2;
};

GeneratorState ClockSeeded() {
    std::mt19937_64 source(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    GeneratorState state{};
    state.Seed1 = FoldSeed(SeedFrom(source), kModulus1);
    state.Seed2 = FoldSeed(SeedFrom(source), kModulus2);
    return state;
}

// Seeded when the library is loaded, before main runs, so that no caller can
// meet the degenerate state 0, 0. SeedUniformRandom draws fresh seeds.
GeneratorState gGenerator = ClockSeeded();

} // namespace

std::int32_t Seed1() {
    return gGenerator.Seed1;
}
std::int32_t Seed2() {
    return gGenerator.Seed2;
}

void SeedUniformRandom() {
    gGenerator = ClockSeeded();
}

void SeedUniformRandom(std::int32_t seed1, std::int32_t seed2) {
    gGenerator.Seed1 = seed1;
    gGenerator.Seed2 = seed2;
}

distrib::Extended UniformRandom() {
    std::int32_t k = gGenerator.Seed1 / 53668;
    gGenerator.Seed1 = 40014 * (gGenerator.Seed1 - k * 53668) - k * 12211;
    if (gGenerator.Seed1 < 0) {
        gGenerator.Seed1 += kModulus1;
    }
    k = gGenerator.Seed2 / 52774;
    gGenerator.Seed2 = 40692 * (gGenerator.Seed2 - k * 52774) - k * 3791;
    if (gGenerator.Seed2 < 0) {
        gGenerator.Seed2 += kModulus2;
    }
    std::int32_t z = gGenerator.Seed1 - gGenerator.Seed2;
    if (z < 1) {
        z += 2147483562;
    }
    return static_cast<distrib::Extended>(z) * 4.656613e-10_ext;
}

} // namespace distrib
