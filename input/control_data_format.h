// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The control-data file's format: the eight field texts of the last accepted
// Compute, 8-bit text, each followed by one space, no line break. Only the
// first six values are ever read back, each put back into its field as a
// plain decimal. Reading and writing the file is the worksheet's; this is
// only what its bytes mean.

#include <string>
#include <string_view>
#include <vector>

namespace input {

// How many of the stored values are read back into the fields.
inline constexpr int kRestoredFields = 6;

// The file's bytes for the field texts: blanks and control characters inside
// a text are left out, so that every field stays one token.
std::string ControlDataContents(const std::vector<std::string>& fieldTexts);

struct RestoredValues {
    std::vector<std::string> Texts; // formatted for the fields, in order
    bool BadToken = false;          // a token that is not a number came after them
};

// The first six values of the file's bytes (a Ctrl-Z ends the text), each
// formatted for a field; a missing value restores as "0". Reading stops at
// the first token that is not a number.
RestoredValues RestoreValues(std::string_view contents);

// One token of the file as a number: optional sign, digits, optional point
// and digits, optional exponent. False when the token is not a number.
bool ReadStoredNumber(std::string_view token, double& value);

// A stored number as it is put back into a field: six significant digits
// (a 5 or more in the seventh rounds away from zero), trailing zeros and a
// bare point dropped, a point as separator, always in plain decimal notation
// so that the field parser accepts it again.
std::string FormatRestoredValue(double value);

} // namespace input
