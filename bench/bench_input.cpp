// SPDX-License-Identifier: BSD-3-Clause
// The field parser on texts of ten million characters, as a pasted column or
// a damaged CSV cell may hold: the time per text, linear in its length.

#include <benchmark/benchmark.h>

#include <string>

#include "input/field_reading.h"

namespace {

constexpr std::size_t kTenMegabytes = 10'000'000;

std::string RepeatedDigits(std::size_t length) {
    const std::string digits = "31415926535897932384626433832795028841971693993751";
    std::string text;
    text.reserve(length + digits.size());
    while (text.size() < length)
        text += digits;
    text.resize(length);
    return text;
}

void Parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        const input::FieldReading reading = input::ParseFieldText(text, "Field:");
        benchmark::DoNotOptimize(reading.Value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_ParseLongFraction(benchmark::State& state) {
    Parse(state, "0." + RepeatedDigits(kTenMegabytes));
}

void BM_ParseLeadingZeros(benchmark::State& state) {
    Parse(state, std::string(kTenMegabytes, '0') + "1.5");
}

void BM_ParseZerosAfterThePoint(benchmark::State& state) {
    Parse(state, "0." + std::string(kTenMegabytes, '0') + "7");
}

// Overflows after some 309 digits; the rest is not read.
void BM_ParseOverflowingWholePart(benchmark::State& state) {
    Parse(state, RepeatedDigits(kTenMegabytes));
}

BENCHMARK(BM_ParseLongFraction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLeadingZeros)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseZerosAfterThePoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOverflowingWholePart)->Unit(benchmark::kMillisecond);

// The digit-by-digit form on a text of 20,000 fraction digits, for scale.
void BM_ParseReference20k(benchmark::State& state) {
    const std::string text = "0." + RepeatedDigits(20'000);
    for (auto _ : state) {
        const input::FieldReading reading = input::ParseFieldTextReference(text, "Field:");
        benchmark::DoNotOptimize(reading.Value);
    }
}
BENCHMARK(BM_ParseReference20k)->Unit(benchmark::kMillisecond);

} // namespace
