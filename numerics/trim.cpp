// SPDX-License-Identifier: BSD-3-Clause
#include "numerics/trim.h"

namespace numerics {

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::string();
    const auto last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

} // namespace numerics
