// SPDX-License-Identifier: BSD-3-Clause
// The control-data file's format without any file: how stored numbers read,
// how restored values are written back into the fields, and which values a
// file's bytes restore.

#include "input/control_data_format.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace input {
namespace {

// The rows fix three rules at once: six significant digits, ties away from zero, and no exponent
// at either end of the scale. 1234567 keeps its first six digits as 123457 and is padded back to
// 1234570. 123456.5 is held exactly in a double, so it is a true tie, and rounding half to even
// would give 123456 instead of the expected 123457. 999999.5 has to grow by a digit when its carry
// runs through.
TEST(FormatRestoredValue, SixSignificantDigitsInPlainNotation) {
    const struct {
        const char* name;
        double value;
        const char* text;
    } rows[] = {
        {"0.6", 0.6, "0.6"},
        {"100", 100.0, "100"},
        {"123.4567", 123.4567, "123.457"},
        {"1234567 in plain notation", 1234567.0, "1234570"},
        {"0.0001", 0.0001, "0.0001"},
        {"0.00001 in plain notation", 0.00001, "0.00001"},
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "0"},
        {"-5", -5.0, "-5"},
        {"tie rounds away from zero", 123456.5, "123457"},
        {"negative tie rounds away from zero", -0.0000015, "-0.0000015"},
        {"carry into a new digit", 999999.5, "1000000"},
        {"small negative", -2.5e-7, "-0.00000025"},
        {"1e20", 1e20, "100000000000000000000"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FormatRestoredValue(row.value), row.text) << row.name;
    }
}

TEST(ReadStoredNumber, TokensThatAreAndAreNotNumbers) {
    const struct {
        const char* name;
        const char* token;
        bool valid;
        double value;
    } rows[] = {
        {"plus sign", "+5", true, 5.0},
        {"exponent", "2.5e-3", true, 0.0025},
        {"exponent with plus", "1E+2", true, 100.0},
        {"lone point", ".", true, 0.0},
        {"lone sign", "-", false, 0.0},
        {"exponent without digits", "1e", false, 0.0},
        {"word", "abc", false, 0.0},
        {"two points", "1.5.2", false, 0.0},
        {"comma", "1,5", false, 0.0},
        {"too large", "1e999", false, 0.0},
        {"too small reads as zero", "1e-999", true, 0.0},
    };
    for (const auto& row : rows) {
        // Starts at a value that no row expects, so a call that returns true without storing its
        // number fails the comparison below.
        double read = -1;
        EXPECT_EQ(ReadStoredNumber(row.token, read), row.valid) << row.name;
        if (row.valid) {
            // The allowance is relative, so for an expected 0 it shrinks to nothing: "." and
            // "1e-999" must read as exactly 0.
            EXPECT_LE(std::fabs(read - row.value), 1e-15 * std::fabs(row.value)) << row.name;
        }
    }
}

TEST(RestoreValues, SixValuesUpToABadToken) {
    // Eight tokens go in and six come out; the last two leave neither a text nor an error. Texts
    // are formatted anew from the number read, which is why ".6" returns as "0.6".
    const RestoredValues all = RestoreValues("100 15 95 12 .6 20 70 95 ");
    EXPECT_FALSE(all.BadToken);
    EXPECT_EQ(all.Texts, (std::vector<std::string>{"100", "15", "95", "12", "0.6", "20"}));

    // A tab separates tokens just as a blank does. The bad token ends the reading: 1 and 2 stay,
    // and the valid 4 after it is dropped.
    const RestoredValues bad = RestoreValues("1 2\tabc 4");
    EXPECT_TRUE(bad.BadToken);
    EXPECT_EQ(bad.Texts, (std::vector<std::string>{"1", "2"}));

    // The byte 0x1A ends the data, so 8 and 9 are not read and the five places left are filled
    // with "0" without counting as a bad token. The literal is split because a hex escape takes
    // every hex digit that follows it, and would swallow the 8.
    const RestoredValues short_ = RestoreValues("7\x1a"
                                                "8 9");
    EXPECT_FALSE(short_.BadToken);
    EXPECT_EQ(short_.Texts, (std::vector<std::string>{"7", "0", "0", "0", "0", "0"}));
}

TEST(ControlDataContents, EachTextOneTokenFollowedByASpace) {
    // Blanks and tabs inside a text must go, since reading back would split "1 00" into two
    // values. The last text gets its space too, and ".6" is written as typed.
    EXPECT_EQ(ControlDataContents({"1 00", "1\t5", ".6"}), "100 15 .6 ");
}

} // namespace
} // namespace input
