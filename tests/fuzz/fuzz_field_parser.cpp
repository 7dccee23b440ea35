// SPDX-License-Identifier: BSD-3-Clause
// Fuzz target: one worksheet field's text through the parser, the three range
// checks and ReadField. A text either fails with an "INPUT ERROR" record, or
// parses to a finite double close to the decimal value it spells; each check
// passes exactly on its range and refuses with a record otherwise. The
// linear parser reads every text as the digit-by-digit reference does.
//
// Input: the first byte picks the field (0..7), the rest is the text (bytes).

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <cstring>
#include <string_view>

#include "dissociation/field_table.h"
#include "fuzz_support.h"
#include "input/field_reading.h"

namespace {

struct Spelling {
    bool wellFormed = false; // only digits and blanks, one point, a minus only first
    bool negative = false;
    std::string digits;           // the decimal value without blanks, as strtod reads it
    int significantDigits = 0;    // digits after the leading zeros
    int wholeDigits = 0;          // significant digits before the point
    int leadingFractionZeros = 0; // zeros after the point before the first significant digit
};

Spelling Spell(std::string_view text) {
    Spelling s;
    bool point = false;
    bool leading = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ')
            continue;
        if (c == '-' && i == 0) {
            s.negative = true;
        } else if (c == '.' && !point) {
            point = true;
            s.digits += '.';
        } else if (c >= '0' && c <= '9') {
            s.digits += c;
            if (c != '0')
                leading = false;
            if (leading && point)
                ++s.leadingFractionZeros;
            if (!leading) {
                ++s.significantDigits;
                if (!point)
                    ++s.wholeDigits;
            }
        } else {
            return s;
        }
    }
    s.wellFormed = true;
    return s;
}

bool StartsAsInputError(const input::FieldError& error) {
    return input::MessageFor(error).rfind("INPUT ERROR", 0) == 0;
}

// Each check must pass exactly on its range and refuse with a record otherwise.
void CheckRangeChecks(double value) {
    const std::string caption = "Caption:";
    const struct {
        input::RangeCheck check;
        bool expected;
    } checks[] = {
        {input::RangeCheck::StandardDeviation, value > 0},
        {input::RangeCheck::Correlation, value > -1 && value < 1},
        {input::RangeCheck::SampleSize,
         value == std::trunc(value) && value > 2 && value <= 2147483647.0},
    };
    for (const auto& c : checks) {
        const auto error = input::CheckRange(c.check, caption, value);
        FUZZ_CHECK(!error.has_value() == c.expected);
        if (error)
            FUZZ_CHECK(StartsAsInputError(*error));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int field = data[0] % dissociation::kFieldCount;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string caption = dissociation::kFields[static_cast<std::size_t>(field)].Caption;

    const input::FieldReading parsed = input::ParseFieldText(text, caption);
    const double value = parsed.Value;
    const bool failed = !parsed.Ok();
    const Spelling spelling = Spell(text);

    // The same bits and the same record as the digit-by-digit reading (whose
    // time grows with the square of the length: long texts only here).
    if (text.size() <= 4096) {
        const input::FieldReading plain = input::ParseFieldTextReference(text, caption);
        FUZZ_CHECK(std::memcmp(&plain.Value, &value, sizeof value) == 0);
        FUZZ_CHECK(plain.Ok() == parsed.Ok());
        if (failed)
            FUZZ_CHECK(input::MessageFor(*plain.Error) == input::MessageFor(*parsed.Error));
    }

    if (failed) {
        // A reason for it: no text, a stray character, a whole part too long
        // for a double, or a first significant digit so far after the point
        // that the value is below the smallest normal double (the parser
        // refuses those as well).
        FUZZ_CHECK(StartsAsInputError(*parsed.Error));
        const bool tooSmall = spelling.wholeDigits == 0 && spelling.significantDigits > 0 &&
                              spelling.leadingFractionZeros >= 307;
        FUZZ_CHECK(text.empty() || !spelling.wellFormed || spelling.wholeDigits > 308 || tooSmall);
        if (text.empty())
            FUZZ_CHECK(value == 0);
    } else {
        FUZZ_CHECK(std::isfinite(value));
        FUZZ_CHECK(spelling.wellFormed);
        FUZZ_CHECK(spelling.negative ? !(value > 0) : !(value < 0));
        // The parser rounds after every digit, so it may be off by half an
        // ulp per significant digit from the correctly rounded value, never more.
        if (!spelling.digits.empty() && spelling.digits != ".") {
            const double reference = std::strtod(spelling.digits.c_str(), nullptr);
            const double tolerance =
                (spelling.significantDigits + 1) *
                (std::fabs(reference) * std::numeric_limits<double>::epsilon() +
                 std::numeric_limits<double>::denorm_min());
            FUZZ_CHECK(std::fabs(std::fabs(value) - reference) <= tolerance);
        } else {
            FUZZ_CHECK(value == 0);
        }
        CheckRangeChecks(value);
    }

    // Compute's reading of the field: the parse, then the field's own check.
    const input::FieldReading read = input::ReadCheckedField(
        input::FieldCheckNamed(dissociation::kFields[static_cast<std::size_t>(field)].Check)
            .value(),
        text, caption);
    if (failed) {
        FUZZ_CHECK(!read.Ok());
    } else {
        FUZZ_CHECK(std::memcmp(&read.Value, &value, sizeof value) == 0);
        bool inRange = true;
        if (field == 1 || field == 3)
            inRange = value > 0;
        if (field == 4)
            inRange = value > -1 && value < 1;
        if (field == 5)
            inRange = value == std::trunc(value) && value > 2 && value <= 2147483647.0;
        FUZZ_CHECK(read.Ok() == inRange);
    }
    return 0;
}
