// SPDX-License-Identifier: BSD-3-Clause
#include "batch/message_text.h"

#include <algorithm>
#include <cstdio>

#include "batch/cell_text.h"

namespace batch {

namespace {

bool IsControl(unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Where to cut near `at` without splitting a UTF-8 character: moved back to
// the start of the character `at` falls in.
std::size_t CharacterStart(const std::string& text, std::size_t at) {
    while (at > 0 && at < text.size() && IsContinuation(static_cast<unsigned char>(text[at])))
        --at;
    return at;
}

std::size_t Characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return !IsContinuation(static_cast<unsigned char>(c));
    }));
}

void AddLong(const std::string& text, std::vector<std::string>& longTexts) {
    if (text.size() > kLongestEchoedCell)
        longTexts.push_back(text);
}

} // namespace

std::string Escaped(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsControl(byte)) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string Shortened(const std::string& cell) {
    if (cell.size() <= kLongestEchoedCell)
        return cell;
    constexpr std::size_t kHead = 24;
    constexpr std::size_t kTail = 8;
    const std::size_t headEnd = CharacterStart(cell, kHead);
    const std::size_t tailStart = CharacterStart(cell, cell.size() - kTail);
    return cell.substr(0, headEnd) + "..." + cell.substr(tailStart) + " (" +
           std::to_string(Characters(cell)) + " characters)";
}

std::string EchoedSafely(const std::string& message, const std::vector<std::string>& cells) {
    std::vector<std::string> longTexts;
    for (const std::string& cell : cells) {
        AddLong(cell, longTexts);
        AddLong(Trim(cell), longTexts);
        std::size_t start = 0;
        for (std::size_t end = cell.find(';'); end != std::string::npos;
             start = end + 1, end = cell.find(';', start)) {
            AddLong(cell.substr(start, end - start), longTexts);
            AddLong(Trim(cell.substr(start, end - start)), longTexts);
        }
        if (start > 0) {
            AddLong(cell.substr(start), longTexts);
            AddLong(Trim(cell.substr(start)), longTexts);
        }
    }
    // The longest first: a cell's trimmed text is inside the cell.
    std::sort(longTexts.begin(), longTexts.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::string shortened = message;
    for (const std::string& text : longTexts) {
        const std::string replacement = Shortened(text);
        for (std::size_t at = shortened.find(text); at != std::string::npos;
             at = shortened.find(text, at + replacement.size())) {
            shortened.replace(at, text.size(), replacement);
        }
    }
    return Escaped(shortened);
}

} // namespace batch
