// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Reading one number field: the parser and the range checks. Each returns the
// value or an error record; nothing is shown here. The worksheet turns an
// error into its beep-less warning box, the batch command into one line.
//
// Texts are bytes: UTF-8 from the worksheet, the file's own bytes from the
// batch command. Any byte outside ASCII makes the text not a number, so both
// read the same values and quote the text back as they got it.

#include <optional>
#include <string>
#include <string_view>

namespace input {

// Field texts longer than this are cut when a key is released in the field.
inline constexpr int kMaxInputLength = 6;

// The refusals of the worksheet's key filter and length limit.
inline constexpr const char* kNumericOnlyMessage = "INPUT ERROR\n\nEnter numeric data only.";
inline constexpr const char* kMaxLengthMessage = "Maximum length of input is 6 characters.";

// The keys the worksheet's key filter lets through: backspace, tab, carriage
// return, "-", "." and the digits; anything else is refused. The one rule,
// as a set a page can take whole.
inline constexpr std::string_view kNumericKeys = "\b\t\r-.0123456789";
bool IsNumericKey(char32_t key);

enum class FieldProblem {
    Empty,          // nothing was entered
    NotNumeric,     // a character that is not part of a number, or too many digits to hold
    NotPositive,    // a standard deviation of 0 or less
    NotCorrelation, // a correlation outside (-1, 1)
    NotSampleSize,  // a sample size that is not a whole number above 2
    LooseNumber,    // a table's cell with no digit or a blank inside (FieldSource::Table)
};

struct FieldError {
    FieldProblem Problem = FieldProblem::Empty;
    std::string Caption; // the field's label
    std::string Text;    // the text as entered (NotNumeric)
    double Value = 0;    // the value read (range problems)
};

// The warning text, its pieces joined by "\n"; values with `separator` as
// their decimal separator (the user's on the worksheet and the page).
std::string MessageFor(const FieldError& error, char separator = '.');

struct FieldReading {
    double Value = 0;
    std::optional<FieldError> Error;

    bool Ok() const { return !Error.has_value(); }
};

// The text as a number: blanks are skipped, a minus only first, one point;
// every digit is added exactly and the sum rounded to a double once per digit.
// Linear in the length of the text: digits that can no longer change the
// double are only checked to be digits.
FieldReading ParseFieldText(std::string_view text, const std::string& caption);

// The same reading done digit by digit without any shortcut, whose time grows
// with the square of the length; kept to test ParseFieldText against.
FieldReading ParseFieldTextReference(std::string_view text, const std::string& caption);

// What an accepted value must also be: any number, a standard deviation
// (above 0), a correlation (strictly between -1 and 1) or a sample size (a
// whole number above 2 that fits a 32-bit count).
enum class RangeCheck { None, StandardDeviation, Correlation, SampleSize };

// The range check of `check` for an accepted value.
std::optional<FieldError> CheckRange(RangeCheck check, const std::string& caption, double value);

// Where a text comes from. A table's cell (the batch command's CSV) is held to
// more than a worksheet field, since a table marks a missing value with "-" or
// "." and a slip there goes unseen: a cell of blanks is empty, and a text the
// worksheet reads as a number without a digit ("-", ".", "-.") or with a blank
// between characters ("1 2", read as 12) is refused as LooseNumber before its
// range is checked. Blanks around the number are fine; every text that is
// taken reads as the very same double as in the worksheet.
enum class FieldSource { Worksheet, Table };

// Parse, then the range check `check`: any input may be read as one of the
// worksheet's fields is, with its messages.
FieldReading ReadCheckedField(RangeCheck check, std::string_view text, const std::string& caption,
                              FieldSource source = FieldSource::Worksheet);

// The range checks by the names a declaration gives them: "number" (none),
// "standard-deviation", "correlation", "sample-size"; nullopt for another.
std::optional<RangeCheck> FieldCheckNamed(std::string_view name);
const char* FieldCheckName(RangeCheck check);

} // namespace input
