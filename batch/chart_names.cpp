// SPDX-License-Identifier: BSD-3-Clause
#include "batch/chart_names.h"

namespace batch {

std::string SafeFileName(const std::string& id) {
    constexpr std::size_t kMaxLength = 100;
    std::string name;
    for (const char c : id) {
        if (name.size() == kMaxLength)
            break;
        // The test is per byte, so a two-byte UTF-8 letter becomes two underscores.
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        name += kept ? c : '_';
    }
    // This also holds for an empty name, so name[0] below exists.
    if (name.find_first_not_of('.') == std::string::npos)
        return std::string();
    if (name[0] == '.')
        name[0] = '_'; // no hidden files
    return name;
}

std::string ChartNames::NameFor(const std::string& id, std::size_t line) {
    const std::string lineName = "line" + std::to_string(line);
    std::string name = SafeFileName(id);
    if (name.empty() || name == std::to_string(line))
        name = lineName;
    const std::string base = name;
    for (int copy = 1; !given_.insert(name).second; ++copy)
        name = base + "-" + lineName + (copy > 1 ? "-" + std::to_string(copy) : "");
    return name;
}

} // namespace batch
