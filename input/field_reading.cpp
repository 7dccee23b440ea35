// SPDX-License-Identifier: BSD-3-Clause
// The parser reads a field the way a person would read the digits: each digit
// of the whole-number part multiplies by ten and adds, each digit after the
// point adds exactly d/10^k, and the running value is rounded to a double after
// every digit. The exact sums are formed in decimal text (a double has a
// finite decimal expansion) and rounded once by the correctly-rounding
// from_chars, so no digit is rounded twice.

#include "input/field_reading.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "distrib/number_format.h"

namespace input {

namespace {

constexpr const char* kInputError = "INPUT ERROR";
constexpr const char* kBreak = "\n";

// The exact decimal expansion of a finite, non-negative double, as
// "<whole digits>.<fraction digits>" with at least one digit on each side.
std::string ExactDecimal(double value) {
    // 1100 fraction digits hold every double's expansion exactly.
    std::string text = distrib::FormatFixed(value, 1100, '.');
    const auto point = text.find('.');
    std::size_t end = text.find_last_not_of('0');
    if (end == point)
        ++end; // keep one fraction digit
    text.erase(end + 1);
    return text;
}

double RoundDecimal(const std::string& text) {
    double value = 0;
#if defined(__EMSCRIPTEN__)
    // The WebAssembly tool chain's library has no floating-point from_chars;
    // its strtod rounds correctly too, and its C locale reads a point. A
    // result too small for a normal double still reads as that subnormal or 0,
    // as from_chars gives it; only 0 and infinity are out of range.
    errno = 0;
    value = std::strtod(text.c_str(), nullptr);
    const bool outOfRange = errno == ERANGE && (value == 0 || std::isinf(value));
#else
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    const bool outOfRange = result.ec == std::errc::result_out_of_range;
#endif
    if (outOfRange) {
        // Out of range one way is too large to hold (not a number the program
        // can use); the other way is too small to tell from zero.
        const std::size_t point = text.find('.');
        const std::string whole = text.substr(0, point);
        if (whole.find_first_not_of('0') == std::string::npos)
            return 0.0;
        return std::numeric_limits<double>::infinity();
    }
    return value;
}

// value * 10 + digit, rounded once.
double AppendWholeDigit(double value, int digit) {
    std::string text = ExactDecimal(value);
    text.erase(text.find('.')); // the whole part is a whole number
    if (text == "0")
        text.clear();
    text += static_cast<char>('0' + digit);
    return RoundDecimal(text);
}

// value + digit / 10^position, rounded once.
double AddFractionDigit(double value, int digit, std::size_t position) {
    std::string text = ExactDecimal(value);
    const std::size_t point = text.find('.');
    const std::size_t place = point + position;
    if (text.size() <= place)
        text.append(place + 1 - text.size(), '0');
    // Add the digit at its place and carry to the left.
    int carry = digit;
    for (std::size_t i = place; carry != 0; --i) {
        if (i == point)
            continue;
        const int sum = (text[i] - '0') + carry;
        text[i] = static_cast<char>('0' + sum % 10);
        carry = sum / 10;
        if (i == 0) {
            if (carry != 0)
                text.insert(text.begin(), static_cast<char>('0' + carry));
            break;
        }
    }
    return RoundDecimal(text);
}

// The same as AppendWholeDigit. The whole part is always a whole number, and
// while value * 10 + digit stays below 2^53 the double arithmetic is exact, so
// only longer whole parts need the decimal text.
double AppendWholeDigitFast(double value, int digit) {
    constexpr double kExactLimit = 9.0e14; // 9.0e14 * 10 + 9 < 2^53
    if (value <= kExactLimit)
        return value * 10 + digit;
    return AppendWholeDigit(value, digit);
}

// The first fraction position from which no digit changes `value` (finite,
// not negative) any more. A digit at position k adds at most 9 * 10^-k; the
// sum rounds back to `value` while that is below half the gap to the next
// double up, 2^half. 10^-k <= 2^(half - 4) < 2^half / 9 holds once
// k >= (4 - half) log10(2); one place more covers the rounding of the
// logarithm. The value can only change before that position, and then the
// position is worked out again.
std::size_t FractionDigitsSettleFrom(double value) {
    int exponent = 0;
    std::frexp(value, &exponent); // value = f 2^exponent, 0.5 <= f < 1
    const int gap = value < std::numeric_limits<double>::min() ? -1074 : exponent - 53;
    const int half = gap - 1;
    // From 2^57 on, even the first digit (at most 0.9) is below 2^half.
    const double from = std::ceil((4 - half) * 0.30102999566398120) + 1;
    return from < 1 ? 1 : static_cast<std::size_t>(from);
}

// What both parsers give for an empty text, and for a text read to its end
// (or to its first fault).
FieldReading EmptyReading(const std::string& caption) {
    FieldReading reading;
    reading.Error = FieldError{FieldProblem::Empty, caption, std::string(), 0};
    return reading;
}

FieldReading Reading(std::string_view text, const std::string& caption, double value,
                     bool malformed) {
    FieldReading reading;
    reading.Value = value;
    if (malformed)
        reading.Error = FieldError{FieldProblem::NotNumeric, caption, std::string(text), 0};
    return reading;
}

// "%3.3f" without the C library's locale: three decimals, then the user's
// decimal separator. (With three decimals the text is always wider than 3.)
std::string FormatInputValue(double value, char separator) {
    if (value == 0)
        value = 0; // no "-0.000"
    return distrib::FormatFixed(value, 3, separator);
}

// A text that parses, but that a table means as a missing value or holds by a
// slip: no digit at all, or a blank between its characters.
bool IsLooseNumber(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    const std::string_view inner = text.substr(first, last - first + 1);
    return inner.find(' ') != std::string_view::npos ||
           inner.find_first_of("0123456789") == std::string_view::npos;
}

std::string RangeMessage(const FieldError& error, const char* sentence, char separator) {
    return std::string(kInputError) + kBreak + "(  " + error.Caption + "  " +
           FormatInputValue(error.Value, separator) + "  )" + kBreak + sentence;
}

} // namespace

bool IsNumericKey(char32_t c) {
    return c != 0 && c < 128 && kNumericKeys.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string MessageFor(const FieldError& error, char separator) {
    switch (error.Problem) {
    case FieldProblem::Empty:
        return std::string(kInputError) + kBreak + kBreak + "(  " + error.Caption + "  )" + kBreak +
               kBreak + "Data has not been entered in this field.";
    case FieldProblem::NotNumeric:
        return std::string(kInputError) + kBreak + "(  " + error.Caption + "  " + error.Text +
               "  )" + kBreak + kBreak + "Enter numeric data only.";
    case FieldProblem::NotPositive:
        return RangeMessage(error, "Standard deviations must have a positive value.", separator);
    case FieldProblem::NotCorrelation:
        return RangeMessage(error, "The correlation must lie between  -1.0 and 1.0. ", separator);
    case FieldProblem::NotSampleSize:
        return RangeMessage(error, "The value for sample size must be an integer greater than 2.",
                            separator);
    case FieldProblem::LooseNumber:
        return "'" + error.Text + "' is not a number";
    }
    return std::string();
}

FieldReading ParseFieldTextReference(std::string_view text, const std::string& caption) {
    if (text.empty())
        return EmptyReading(caption);
    double value = 0;
    bool negative = false;
    bool inFraction = false;
    std::size_t fractionDigits = 0;
    bool malformed = false;
    for (std::size_t i = 0; i < text.size() && !malformed; ++i) {
        const char c = text[i];
        if (c == ' ')
            continue;
        if (c == '-' && i == 0) {
            negative = true;
        } else if (c == '.' && !inFraction) {
            inFraction = true;
        } else if (c >= '0' && c <= '9') {
            const int digit = c - '0';
            value = inFraction ? AddFractionDigit(value, digit, ++fractionDigits)
                               : AppendWholeDigit(value, digit);
            // Hundreds of pasted digits would overflow: that is not a number
            // the program can work with.
            if (!std::isfinite(value))
                malformed = true;
        } else {
            malformed = true;
        }
    }
    return Reading(text, caption, negative ? -value : value, malformed);
}

FieldReading ParseFieldText(std::string_view text, const std::string& caption) {
    if (text.empty())
        return EmptyReading(caption);
    double value = 0;
    bool negative = false;
    bool inFraction = false;
    std::size_t fractionDigits = 0;
    // From this fraction digit on, no digit can change the value any more.
    std::size_t settledFrom = 0;
    bool malformed = false;
    for (std::size_t i = 0; i < text.size() && !malformed; ++i) {
        const char c = text[i];
        if (c == ' ')
            continue;
        if (c == '-' && i == 0) {
            negative = true;
        } else if (c == '.' && !inFraction) {
            inFraction = true;
            settledFrom = FractionDigitsSettleFrom(value);
        } else if (c >= '0' && c <= '9') {
            const int digit = c - '0';
            if (!inFraction) {
                value = AppendWholeDigitFast(value, digit);
                if (!std::isfinite(value))
                    malformed = true;
            } else if (++fractionDigits < settledFrom && digit != 0) {
                // Adding a positive amount below the value never overflows.
                value = AddFractionDigit(value, digit, fractionDigits);
                settledFrom = FractionDigitsSettleFrom(value);
            }
        } else {
            malformed = true;
        }
    }
    return Reading(text, caption, negative ? -value : value, malformed);
}

std::optional<FieldError> CheckRange(RangeCheck check, const std::string& caption, double value) {
    switch (check) {
    case RangeCheck::StandardDeviation:
        if (value > 0)
            return std::nullopt;
        return FieldError{FieldProblem::NotPositive, caption, std::string(), value};
    case RangeCheck::Correlation:
        if (value > -1 && value < 1)
            return std::nullopt;
        return FieldError{FieldProblem::NotCorrelation, caption, std::string(), value};
    case RangeCheck::SampleSize: {
        const double whole = std::trunc(value);
        // The sample size becomes a 32-bit count; a larger "integer" cannot be one.
        if (value - whole == 0 && whole > 2 &&
            whole <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
            return std::nullopt;
        return FieldError{FieldProblem::NotSampleSize, caption, std::string(), value};
    }
    case RangeCheck::None:
        break;
    }
    return std::nullopt;
}

FieldReading ReadCheckedField(RangeCheck check, std::string_view text, const std::string& caption,
                              FieldSource source) {
    const bool table = source == FieldSource::Table;
    if (table && text.find_first_not_of(' ') == std::string_view::npos)
        return EmptyReading(caption);
    FieldReading reading = ParseFieldText(text, caption);
    if (!reading.Ok())
        return reading;
    if (table && IsLooseNumber(text)) {
        reading.Error =
            FieldError{FieldProblem::LooseNumber, caption, std::string(text), reading.Value};
        return reading;
    }
    reading.Error = CheckRange(check, caption, reading.Value);
    return reading;
}

namespace {

constexpr struct {
    RangeCheck Check;
    const char* Name;
} kCheckNames[] = {
    {RangeCheck::None, "number"},
    {RangeCheck::StandardDeviation, "standard-deviation"},
    {RangeCheck::Correlation, "correlation"},
    {RangeCheck::SampleSize, "sample-size"},
};

} // namespace

std::optional<RangeCheck> FieldCheckNamed(std::string_view name) {
    for (const auto& entry : kCheckNames)
        if (name == entry.Name)
            return entry.Check;
    return std::nullopt;
}

const char* FieldCheckName(RangeCheck check) {
    for (const auto& entry : kCheckNames)
        if (check == entry.Check)
            return entry.Name;
    return "number";
}

} // namespace input
