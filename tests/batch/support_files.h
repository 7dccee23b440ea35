// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Whole files for the batch command's tests.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace batch_test {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// True only when every byte was written.
inline bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

} // namespace batch_test
