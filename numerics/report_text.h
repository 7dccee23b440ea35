// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The texts every report and message shares, whichever family wrote it: a
// number in fixed-point notation, an INPUTS line, a whole number read back,
// the full-stop rule, the line between reports and the notes' limit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numerics {

// The line between one report and the next in a window or a file.
inline constexpr const char* kReportSeparator = "------------------------------------";
// The most the notes hold, a line break counting as two characters.
inline constexpr int kNotesMaxLength = 250;
// The caption before the user's notes, in every report and on the worksheet.
inline constexpr const char* kNotesCaption = "User's Notes:";

// How every report opens, whichever analysis wrote it: a blank line, the
// analysis's heading (its title line, as given, and any lines that finish
// it), a blank line; the preface's lines (the two-test report's citation, say)
// and a blank line, when there are any; the notes, the first after
// kNotesCaption and the others beneath it, and a line of one blank, when there
// are any; then " INPUTS:". A report that follows another puts
// kReportSeparator before these.
std::vector<std::string> ReportOpening(const std::vector<std::string>& heading,
                                       const std::vector<std::string>& preface,
                                       const std::vector<std::string>& notes);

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

// A message held on one line, as an error line or a table's cell holds it:
// each run of line breaks made one blank, none at the end.
std::string OnOneLine(const std::string& message);

// A message as the program shows it: a full stop added when it has none.
std::string WithFullStop(std::string message);

} // namespace numerics
