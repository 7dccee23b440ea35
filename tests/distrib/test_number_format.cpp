// SPDX-License-Identifier: BSD-3-Clause
// The one number formatter: its text is the correctly rounded exact value,
// a tie going to the even digit, whatever path the value takes through it
// (one 64-bit word, or long arithmetic for very large, very small or long
// fractions).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "distrib/extended_math.h"
#include "distrib/number_format.h"

namespace {

using distrib::FormatFixed;

struct Row {
    const char* name;
    distrib::Extended value;
    int decimals;
    char separator;
    const char* text;
};

TEST(NumberFormat, TableOfValues) {
    const distrib::Extended twoToMinus61 = xmath::ldexp(1.0_ext, -61);
    const Row rows[] = {
        // Exact ties go to the even digit; values just off a tie go their way.
        {"tie down to even", 0.125_ext, 2, '.', "0.12"},
        {"tie up to even", 0.375_ext, 2, '.', "0.38"},
        {"tie at the units down", 2.5_ext, 0, '.', "2"},
        {"tie at the units up", 3.5_ext, 0, '.', "4"},
        {"negative tie", -2.5_ext, 0, '.', "-2"},
        {"tie carries through nines", 9.5_ext, 0, '.', "10"},
        {"tie of five decimals", 0.015625_ext, 5, '.', "0.01562"},
        {"binary just below 2.675", 2.675, 2, '.', "2.67"},
        {"binary just below 1.0005", 1.0005, 3, '.', "1.000"},
        {"binary just above 0.0000005", 0.0000005001, 6, '.', "0.000001"},
        {"carry into a new digit", 99.9999996, 6, '.', "100.000000"},
        {"report's z", -1.9515, 3, '.', "-1.952"},
        // The sign stays on what rounds to zero, as the report prints it.
        {"negative zero", -0.0_ext, 3, '.', "-0.000"},
        {"negative rounding to zero", -0.0004, 3, '.', "-0.000"},
        {"zero", 0.0_ext, 3, '.', "0.000"},
        {"zero decimals", 0.0_ext, 0, '.', "0"},
        {"tiny p", 4.239544e-10, 6, '.', "0.000000"},
        // Fractions longer than one word, ties among them.
        {"long fraction tie to even", twoToMinus61, 60, '.',
         "0.000000000000000000433680868994201773602981120347976684570312"},
        {"long fraction tie up", 3 * twoToMinus61, 60, '.',
         "0.000000000000000001301042606982605320808943361043930053710938"},
        {"long fraction exact", 3 * twoToMinus61, 61, '.',
         "0.0000000000000000013010426069826053208089433610439300537109375"},
        {"whole and long fraction", 1 + twoToMinus61, 60, '.',
         "1.000000000000000000433680868994201773602981120347976684570312"},
        {"extended third", 1.0_ext / 3.0_ext, 12, '.', "0.333333333333"},
        {"exact expansion of 0.1", 0.1, 25, '.', "0.1000000000000000055511151"},
        // Large values: whole parts of one word and of many.
        {"below 2^64", 18446744073709549568.0, 0, '.', "18446744073709549568"},
        {"2^64", 18446744073709551616.0_ext, 3, '.', "18446744073709551616.000"},
        {"above 2^64", 18446744073709555712.0, 1, '.', "18446744073709555712.0"},
        {"1e22", 1e22, 3, '.', "10000000000000000000000.000"},
        {"largest double", std::numeric_limits<double>::max(), 1, '.',
         "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
         "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
         "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
         "168738177180919299881250404026184124858368.0"},
        // Each separator, and none without decimals.
        {"comma", -1.818, 3, ',', "-1,818"},
        {"apostrophe", 4.239544, 6, '\'', "4'239544"},
        {"point", 0.08479, 5, '.', "0.08479"},
        {"no separator without decimals", 19.0, 0, ',', "19"},
        // What cannot be written as digits.
        {"infinity", std::numeric_limits<distrib::Extended>::infinity(), 3, ',', "inf"},
        {"negative infinity", -std::numeric_limits<distrib::Extended>::infinity(), 3, ',', "-inf"},
        {"not a number", std::numeric_limits<distrib::Extended>::quiet_NaN(), 3, ',', "nan"},
        {"negative not a number", -std::numeric_limits<distrib::Extended>::quiet_NaN(), 3, ',',
         "-nan"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FormatFixed(row.value, row.decimals, row.separator), row.text) << row.name;
    }
}

// printf in the "C" locale (which a test process keeps) rounds the same way;
// random bit patterns reach every exponent and every path.
TEST(NumberFormat, AgreesWithPrintfOnRandomValues) {
    std::mt19937_64 random(20240522);
    const auto expect = [](distrib::Extended value, int decimals) {
        char buffer[6000];
        std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, distrib::ToHostLongDouble(value));
        return std::string(buffer);
    };
    int disagreements = 0;
    for (int i = 0; i < 20000 && disagreements < 5; ++i) {
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        const int decimals = static_cast<int>(random() % 21);
        if (xmath::isfinite(value)) {
            const std::string text = FormatFixed(value, decimals, '.');
            EXPECT_EQ(text, expect(value, decimals)) << ++disagreements;
        }
        // Extended values with a full 64-bit significand around the report's range.
        const distrib::Extended extended = xmath::ldexp(static_cast<distrib::Extended>(random()),
                                                        static_cast<int>(random() % 140) - 130);
        const std::string text = FormatFixed(extended, decimals, '.');
        EXPECT_EQ(text, expect(extended, decimals)) << ++disagreements;
    }
}

} // namespace
