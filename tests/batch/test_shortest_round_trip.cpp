// SPDX-License-Identifier: BSD-3-Clause
// The table's full numbers without floating-point to_chars (the WebAssembly
// tool chain has none) must be the very text to_chars writes: the fewest
// digits that read back, fixed or scientific, whichever is shorter.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "analyses/cell_text.h"

namespace {

TEST(ShortestRoundTrip, PrintfFormEqualsToChars) {
    const double table[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.1,
                            1e-5,
                            1e-4,
                            123.456,
                            1e21,
                            1e22,
                            1e15,
                            1e16,
                            1e17,
                            5e-324,
                            1.7976931348623157e308,
                            2.2250738585072014e-308,
                            4.239544,
                            100.0,
                            1234567.0,
                            0.000123,
                            99.99999999999999,
                            3.0e-7,
                            12345678901234567890.0};
    for (const double value : table)
        EXPECT_EQ(analyses::ShortestRoundTripByPrintf(value), analyses::ShortestRoundTrip(value))
            << value;
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 100000; ++i) {
        // Every bit pattern of a finite double is as likely.
        std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        ASSERT_EQ(analyses::ShortestRoundTripByPrintf(value), analyses::ShortestRoundTrip(value))
            << bits;
        // And numbers of the size the table holds.
        const double scaled = std::ldexp(static_cast<double>(bits >> 11), -53) * 200 - 100;
        ASSERT_EQ(analyses::ShortestRoundTripByPrintf(scaled), analyses::ShortestRoundTrip(scaled));
    }
}

} // namespace
