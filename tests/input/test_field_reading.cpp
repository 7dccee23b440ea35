// SPDX-License-Identifier: BSD-3-Clause
// Reading a number field without any window: the parser's values and refusals,
// its exact decimal arithmetic, the range checks and their messages.

#include "input/field_reading.h"

#include "dissociation/field_table.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace input {
namespace {

// One text with its expected outcome. The text is a std::string because some rows are built to a
// length of hundreds of characters.
struct ParserRow {
    const char* name;
    std::string text;
    // For a refused text, this is the number read before the offending character, such as 1.2 for
    // "1.2.3"; a 0 here in a refused row is not compared.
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
        // Accepted rows are compared whatever their value. Refused rows are compared only when
        // they expect a nonzero number, which pins that "1-2" still delivers 1 along with its
        // error.
        if (!row.error || (row.value != 0 && std::isfinite(row.value))) {
            // For the row 1e-310 the product 1e-15 * 1e-310 underflows to 0, so that value has to
            // match exactly; the same goes for the rows that expect 0.
            EXPECT_LE(std::fabs(reading.Value - row.value), 1e-15 * std::fabs(row.value))
                << reading.Value;
        }
        // Three rows are longer than 300 characters, but the two tiny numbers are accepted, so
        // only the 400 nines get here. An overflow is thus reported with the same closing sentence
        // as text that is not numeric.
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
    // Adding 1/10 to 0 rounds just once, so a single decimal gives the nearest double, the same
    // one the literal has.
    EXPECT_EQ(ParseFieldText("0.1", "").Value, 0.1);
    // 300 nines come to just under 1e300, below the largest double of about 1.8e308, so length
    // alone is no reason to refuse a text.
    const FieldReading big = ParseFieldText(std::string(300, '9'), "");
    EXPECT_TRUE(big.Ok());
    EXPECT_TRUE(std::isfinite(big.Value) && big.Value > 9.9e299);
}

// The linear parser against the digit-by-digit one: the same bits, the same
// error record.
void ExpectSameReading(const std::string& text) {
    const FieldReading fast = ParseFieldText(text, "Label:");
    const FieldReading plain = ParseFieldTextReference(text, "Label:");
    // Comparing bytes tells -0.0 from 0.0, which == would call equal, so the sign of a zero has to
    // agree as well.
    EXPECT_EQ(std::memcmp(&fast.Value, &plain.Value, sizeof fast.Value), 0)
        << fast.Value << " vs " << plain.Value;
    // Guards the dereferences below: if only one parser refused, the other would have no error to
    // read. A failed ASSERT leaves just this helper, and the calling test goes on with its next
    // text.
    ASSERT_EQ(fast.Ok(), plain.Ok());
    if (!fast.Ok()) {
        EXPECT_EQ(MessageFor(*fast.Error), MessageFor(*plain.Error));
    }
}

// No expected values are written down here: each row only demands that the two parsers agree. The
// rows gather where a shortcut over long texts could go wrong: digits too far out to count, long
// runs of zeros, both ends of the double's range, and faults that stand thousands of characters
// into the text.
TEST(ParseFieldText, LongTextsReadAsDigitByDigit) {
    const std::string digits = "31415926535897932384626433832795028841971693993751";
    std::string manyDigits;
    // The block has 50 digits, so sixty copies make exactly 3000, far more than a double can hold.
    while (manyDigits.size() < 3000)
        manyDigits += digits;
    // The smallest double is about 4.94e-324, so a first digit after 322 zeros (9e-323) and one
    // after 323 zeros (9e-324) fall on the last places that matter, and 2.47e-324 is about half of
    // it. At the upper end, 309 digits beginning 1797693134862315 lie right at the largest double.
    // 9007199254740993 is 2^53 + 1, which has no double of its own.
    const std::pair<const char*, std::string> rows[] = {
        {"fraction far past the last place", "0." + manyDigits},
        {"whole and fraction", "271828." + manyDigits},
        {"leading zeros", std::string(3000, '0') + "42.5"},
        {"zeros after the point, then digits", "0." + std::string(2000, '0') + manyDigits},
        {"first digit just within the smallest doubles", "0." + std::string(322, '0') + "9"},
        {"first digit just beyond them", "0." + std::string(323, '0') + "9"},
        {"a tie with the smallest double", "0." + std::string(323, '0') + "2470328229206232720"},
        {"nines rounding up", "0." + std::string(400, '9')},
        {"a whole part of 2^53 and more", "9007199254740993.5"},
        {"whole digits past 2^53", "123456789012345678901234567890." + manyDigits},
        {"a whole part past overflow", std::string(400, '7') + "." + manyDigits},
        {"a whole part at the edge of overflow", "1797693134862315" + std::string(293, '9')},
        {"huge value with a fraction", std::string(300, '9') + ".5" + manyDigits},
        {"blanks among the digits", "- 1 2 . 3 4 " + manyDigits},
        {"a bad character far out", "0." + manyDigits + "x"},
        {"a second point far out", "1." + manyDigits + ".5"},
        {"negative", "-0.000" + manyDigits},
    };
    for (const auto& [name, text] : rows) {
        SCOPED_TRACE(name);
        ExpectSameReading(text);
    }
    // Whole parts around the powers of two where the first fraction digits
    // stop counting.
    for (int power = 50; power <= 62; ++power) {
        // Below 2^52 a double still has room for a fraction, from 2^52 to 2^53 neighbours are 1
        // apart, and above that the gap doubles with each power. The range of powers covers all
        // three situations.
        const double whole = std::ldexp(1.0, power);
        for (const double near :
             {std::nextafter(whole, 0.0), whole, std::nextafter(whole, 1e300)}) {
            // The cast cuts off any fraction, so under 2^52 the upper neighbour can repeat the
            // power itself: 2^50 + 0.25 becomes 2^50. The largest value, just above 2^62, fits in
            // 64 unsigned bits, and going through an integer gives plain digits without an
            // exponent.
            const std::string text = std::to_string(static_cast<unsigned long long>(near));
            // With neighbours 1 apart, .5 is an exact tie, .49999999 and .50000001 lie just to
            // either side of it, and the nines come close to the next whole number.
            for (const char* fraction : {".5", ".9", ".49999999", ".50000001", ".999999999"}) {
                SCOPED_TRACE(text + fraction);
                ExpectSameReading(text + fraction);
            }
        }
    }
}

// Random texts of digits, points, blanks and minus signs, biased towards
// well-formed ones and towards values whose next digits are on the edge of
// changing the double.
TEST(ParseFieldText, RandomTextsReadAsDigitByDigit) {
    // The seed is fixed, so a failing text comes up again on the next run with the same standard
    // library.
    std::mt19937_64 random(1416);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(0, 400);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        if (percent(random) < 20)
            text += '-';
        // Half of the rounds have at most 19 whole digits, which keeps the fraction relevant; the
        // others reach 400, past the 309 digits where a double overflows.
        const int wholeDigits = percent(random) < 50 ? length(random) % 20 : length(random);
        // Zeros are made more frequent, about 37 in 100, since 30 are forced and a tenth of the
        // remaining 70 turn up by chance.
        for (int i = 0; i < wholeDigits; ++i)
            text += static_cast<char>('0' + (percent(random) < 30 ? 0 : digit(random)));
        // Without a point, the zeros and digits added below simply lengthen the whole part, so
        // long integers are covered as well.
        if (percent(random) < 80)
            text += '.';
        // Up to 400 zeros after the point push the first nonzero digit to the smallest doubles and
        // beyond.
        const int zeros = percent(random) < 30 ? length(random) : 0;
        text.append(static_cast<std::size_t>(zeros), '0');
        const int fractionDigits = length(random);
        for (int i = 0; i < fractionDigits; ++i) {
            // A single roll decides the character: 0 and 1 give a blank, 2 and 3 a nine, and the
            // other 96 values a random digit.
            const int roll = percent(random);
            text += roll < 2 ? ' ' : roll < 4 ? '9' : static_cast<char>('0' + digit(random));
        }
        // A stray point or minus in the middle lets the refusals, with the value read up to them,
        // be compared too.
        if (percent(random) < 3)
            text.insert(text.size() / 2, 1, percent(random) < 50 ? '.' : '-');
        SCOPED_TRACE(text);
        ExpectSameReading(text);
        // The helper's failures do not end this test, so the loop stops itself at the first text
        // that differs rather than logging thousands more.
        if (::testing::Test::HasFailure())
            break;
    }
}

TEST(CheckRange, RangeMessagesUseTheUsersDecimalSeparator) {
    const auto error = CheckRange(RangeCheck::Correlation, "r:", 1.25);
    const std::string message = error ? MessageFor(*error, ',') : std::string();
    EXPECT_EQ(message,
              "INPUT ERROR\n(  r:  1,250  )\nThe correlation must lie between  -1.0 and 1.0. ");
}

struct SourceRow {
    const char* name;
    // Selects the range rule that ReadField applies after parsing: field 0 accepts -2, while field
    // 1 refuses 0 as not positive.
    int field;
    const char* text;
    // The problem a worksheet field and a table's cell report; Ok when none.
    std::optional<FieldProblem> worksheet;
    std::optional<FieldProblem> table;
};

// A table refuses what the worksheet reads as 0 or as a number run together;
// every other text reads the same either way, with the same value.
// The worksheet's field `index` as the two-test analysis reads it: by the
// check its field table names.
FieldReading ReadField(int index, std::string_view text, const std::string& caption,
                       FieldSource source = FieldSource::Worksheet) {
    const RangeCheck check =
        FieldCheckNamed(dissociation::kFields[static_cast<std::size_t>(index)].Check).value();
    return ReadCheckedField(check, text, caption, source);
}

// A table refuses what the worksheet reads as 0 or as a number run together;
// every other text reads the same either way, with the same value.
TEST(ReadField, TableCellsHoldADigitAndNoBlankInside) {
    constexpr int kMean = 0;
    constexpr int kSd = 1;
    // The pair of rows for "-" shows the order of the checks. A worksheet reads it as 0, which
    // field 0 accepts and field 1 refuses for its range; a table refuses its form before any range
    // is looked at, so both fields report LooseNumber. Blanks around a number are harmless in
    // either source, but a cell of nothing except blanks counts as empty only in a table.
    const SourceRow rows[] = {
        {"number", kMean, "1.5", std::nullopt, std::nullopt},
        {"blanks around", kMean, "-2  ", std::nullopt, std::nullopt},
        {"blanks before", kMean, "  2", std::nullopt, std::nullopt},
        {"lone minus", kMean, "-", std::nullopt, FieldProblem::LooseNumber},
        {"lone point", kMean, ".", std::nullopt, FieldProblem::LooseNumber},
        {"minus point", kMean, "-.", std::nullopt, FieldProblem::LooseNumber},
        {"blank inside", kMean, "1 2", std::nullopt, FieldProblem::LooseNumber},
        {"only blanks", kMean, "   ", std::nullopt, FieldProblem::Empty},
        {"empty", kMean, "", FieldProblem::Empty, FieldProblem::Empty},
        {"letter", kMean, "a", FieldProblem::NotNumeric, FieldProblem::NotNumeric},
        {"loose before range", kSd, "-", FieldProblem::NotPositive, FieldProblem::LooseNumber},
        {"range", kSd, "0", FieldProblem::NotPositive, FieldProblem::NotPositive},
    };
    for (const SourceRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Leaving out the source means the worksheet's looser rules.
        const FieldReading worksheet = ReadField(row.field, row.text, "Label:");
        const FieldReading table = ReadField(row.field, row.text, "Label:", FieldSource::Table);
        EXPECT_EQ(worksheet.Error ? std::optional(worksheet.Error->Problem) : std::nullopt,
                  row.worksheet);
        EXPECT_EQ(table.Error ? std::optional(table.Error->Problem) : std::nullopt, row.table);
        // Where the table accepts a text, the worksheet must have read the same bits: the stricter
        // source may refuse more but may not change a value.
        if (table.Ok()) {
            EXPECT_EQ(std::memcmp(&table.Value, &worksheet.Value, sizeof(double)), 0);
        }
    }
    // The message quotes the cell as it was typed, blanks included, and does not carry the label.
    const FieldReading loose = ReadField(kMean, " . ", "Label:", FieldSource::Table);
    ASSERT_FALSE(loose.Ok());
    EXPECT_EQ(MessageFor(*loose.Error), "' . ' is not a number");
}

} // namespace
} // namespace input

// The key filter's set, as the page takes it whole, is exactly the keys it
// lets through: backspace, tab, carriage return, "-", "." and the digits.
TEST(KeyFilter, TheSetOfKeysIsTheFiltersRule) {
    // Runs through every code point up to Unicode's last, so a key let through by mistake far
    // outside ASCII is found too. The ASSERT stops at the first mismatch, as over a million could
    // follow.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const bool expected =
            c == 8 || c == 9 || c == 13 || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9');
        ASSERT_EQ(input::IsNumericKey(c), expected) << static_cast<std::uint32_t>(c);
    }
    // Compared as a whole string, so the 15 keys must also stand in this order, with no
    // duplicates.
    EXPECT_EQ(input::kNumericKeys, "\b\t\r-.0123456789");
}
