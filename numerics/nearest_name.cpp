// SPDX-License-Identifier: BSD-3-Clause
#include "numerics/nearest_name.h"

#include <algorithm>

namespace numerics {

namespace {

// The characters of a UTF-8 text (its bytes but continuation bytes).
std::size_t Characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

std::size_t EditDistance(const std::string& a, const std::string& b) {
    // Three rows of the table of distances between prefixes: the swap of two
    // neighbours looks two rows back.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::string NearestName(const std::string& name, const std::vector<std::string>& known) {
    const std::size_t length = Characters(name);
    if (length < 3)
        return "";
    const std::size_t allowed = length <= 5 ? 1 : 2;
    std::string nearest;
    std::size_t best = allowed + 1;
    for (const std::string& candidate : known) {
        const std::size_t distance = EditDistance(name, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

} // namespace numerics
