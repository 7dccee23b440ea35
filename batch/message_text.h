// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the batch command echoes of the user's own text, in its messages and
// its reports: a control character shown as its code (an escape sequence in
// a cell must not recolour the terminal, nor a stray byte end a line), and a
// cell too long to read (a megabyte of digits) cut to its start and end with
// its length beside it.

#include <cstddef>
#include <string>
#include <vector>

#include "numerics/nearest_name.h"

namespace batch {

// Cells longer than this are shortened in messages.
inline constexpr std::size_t kLongestEchoedCell = 64;

// `text` with each control character (U+0000 to U+001F but the tab, and
// U+007F) written as \xNN.
std::string Escaped(const std::string& text);

// `cell` as a message quotes it: whole when it is at most kLongestEchoedCell
// bytes, otherwise its first and last characters around "..." and its length
// ("123456...7890 (1000000 characters)"), cut between UTF-8 characters.
std::string Shortened(const std::string& cell);

// `message` with every long text of `cells` (a whole cell, or a ';'-separated
// part of one, with or without the blanks around it) shortened wherever it is
// quoted, and its control characters escaped.
std::string EchoedSafely(const std::string& message, const std::vector<std::string>& cells);

// The nearest name, by the rule every front end shares.
using numerics::EditDistance;
using numerics::NearestName;

} // namespace batch
