// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Blanks off both ends of a text: the one trimming rule of the program.

#include <string>
#include <string_view>

namespace numerics {

// The blanks are those of the "C" locale's isspace: space, tab, line feed,
// vertical tab, form feed and carriage return, whatever the process locale.
// Every other byte, a no-break space or any byte above 127 among them, stays.
inline constexpr std::string_view kBlanks = " \t\n\v\f\r";

// `text` without its leading and trailing blanks.
std::string Trim(std::string_view text);

} // namespace numerics
