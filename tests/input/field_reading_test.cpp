// Reading a number field without any window: the parser's values and refusals,
// its exact decimal arithmetic, the range checks and their messages.

#include "input/field_reading.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "distrib/number_settings.h"

namespace input {
namespace {

struct ParserRow {
    const char* name;
    std::string text;
    double value;
    bool error;
};

TEST(ParseFieldText, ValuesAndRefusals) {
    const ParserRow rows[] = {
        {"whole", "12", 12.0, false},
        {"negative decimal", "-3.5", -3.5, false},
        {"leading point", ".5", 0.5, false},
        {"trailing point", "5.", 5.0, false},
        {"space between digits", "1 2", 12.0, false},
        {"lone minus", "-", 0.0, false},
        {"lone point", ".", 0.0, false},
        {"minus point", "-.", 0.0, false},
        {"many decimals", "0.000001", 1e-6, false},
        {"minus inside", "1-2", 1.0, true},
        {"second point", "1.2.3", 1.2, true},
        {"space before minus", " -5", 0.0, true},
        {"exponent", "1E5", 1.0, true},
        {"comma", "1,5", 1.0, true},
        {"empty", "", 0.0, true},
        {"hundreds of digits overflow", std::string(400, '9'), 0.0, true},
        {"too small to tell from zero", "0." + std::string(330, '0') + "1", 0.0, false},
        {"smallest doubles still parse", "." + std::string(309, '0') + "1", 1e-310, false},
    };
    for (const ParserRow& row : rows) {
        SCOPED_TRACE(row.name);
        const FieldReading reading = ParseFieldText(row.text, "Label:");
        EXPECT_EQ(!reading.Ok(), row.error);
        if (!row.error || (row.value != 0 && std::isfinite(row.value))) {
            EXPECT_LE(std::fabs(reading.Value - row.value), 1e-15 * std::fabs(row.value))
                << reading.Value;
        }
        if (row.error && row.text.size() > 300) {
            const std::string message = MessageFor(*reading.Error);
            EXPECT_EQ(message.substr(message.size() - 24), "Enter numeric data only.");
        }
    }
}

TEST(ParseFieldText, AddsEachDecimalExactlyThenRounds) {
    // 0.7 is stored as a double just below 0.7; adding exactly 7/100 and
    // rounding lands on the double just below 0.77 (a decimal converter
    // would give 0.77 itself). A huge but finite text still parses.
    EXPECT_EQ(ParseFieldText("0.77", "").Value, std::nextafter(0.77, 0.0));
    EXPECT_EQ(ParseFieldText("0.1", "").Value, 0.1);
    const FieldReading big = ParseFieldText(std::string(300, '9'), "");
    EXPECT_TRUE(big.Ok());
    EXPECT_TRUE(std::isfinite(big.Value) && big.Value > 9.9e299);
}

TEST(CheckRange, RangeMessagesUseTheUsersDecimalSeparator) {
    distrib::SetDecimalSeparator(',');
    const auto error = CheckRange(RangeCheck::Correlation, "r:", 1.25);
    const std::string message = error ? MessageFor(*error) : std::string();
    distrib::SetDecimalSeparator('.');
    EXPECT_EQ(message,
              "INPUT ERROR\n(  r:  1,250  )\nThe correlation must lie between  -1.0 and 1.0. ");
}

} // namespace
} // namespace input
