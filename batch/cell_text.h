// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The batch command's small text helpers for cells and option values: names
// are matched without the blanks around them and in any letter case.

#include <algorithm>
#include <cctype>
#include <string>

#include "numerics/trim.h"

namespace batch {

// Blanks as the C locale knows them, whatever the process locale.
using numerics::Trim;

inline std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace batch
