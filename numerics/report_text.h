// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The texts every report and message shares, whichever family wrote it: a
// number in fixed-point notation, an INPUTS line, a whole number read back,
// the full-stop rule, the line between reports and the notes' limit.

#include <cstdint>
#include <string>
#include <string_view>

namespace numerics {

// The line between one report and the next in a window or a file.
inline constexpr const char* kReportSeparator = "------------------------------------";
// The most the notes hold, a line break counting as two characters.
inline constexpr int kNotesMaxLength = 250;

// `value` in fixed-point notation with `decimals` decimals, written the same
// way under any process locale, with `separator` in place of the point (the
// user's in a report, a point in a table).
std::string FormatFixed(double value, int decimals, char separator);

// One line of the INPUTS block: a space, the label's text before its last
// colon (blanks trimmed), "= " and the field's text.
std::string FormatInputLine(const std::string& label, const std::string& value);

// A whole number of decimal digits from `low` to `high`, with nothing around
// it but blanks; false (and `value` unchanged) for anything else.
bool ParseWholeNumber(std::string_view text, std::uint64_t low, std::uint64_t high,
                      std::uint64_t& value);

// A message as the program shows it: a full stop added when it has none.
std::string WithFullStop(std::string message);

} // namespace numerics
