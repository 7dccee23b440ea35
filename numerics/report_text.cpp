// SPDX-License-Identifier: BSD-3-Clause
#include "numerics/report_text.h"

#include <charconv>
#include <system_error>

#include "distrib/number_format.h"
#include "numerics/trim.h"

namespace numerics {

std::string FormatFixed(double value, int decimals, char separator) {
    return distrib::FormatFixed(value, decimals, separator);
}

std::vector<std::string> ReportOpening(const std::vector<std::string>& heading,
                                       const std::vector<std::string>& preface,
                                       const std::vector<std::string>& notes) {
    std::vector<std::string> lines{""};
    lines.insert(lines.end(), heading.begin(), heading.end());
    lines.emplace_back("");
    if (!preface.empty()) {
        lines.insert(lines.end(), preface.begin(), preface.end());
        lines.emplace_back("");
    }
    if (!notes.empty()) {
        lines.push_back(std::string(" ") + kNotesCaption + " " + notes.front());
        // Beneath the first, where the caption's width and its blanks end.
        for (std::size_t i = 1; i < notes.size(); ++i)
            lines.push_back(std::string(15, ' ') + notes[i]);
        lines.emplace_back(" ");
    }
    lines.emplace_back(" INPUTS:");
    return lines;
}

std::string FormatInputLine(const std::string& label, const std::string& value) {
    const auto colon = label.rfind(':');
    const std::string text = Trim(colon == std::string::npos ? label : label.substr(0, colon));
    return " " + text + "= " + value;
}

bool ParseWholeNumber(std::string_view text, std::uint64_t low, std::uint64_t high,
                      std::uint64_t& value) {
    const std::string digits = Trim(text);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    std::uint64_t parsed = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (result.ec != std::errc() || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

std::string WithFullStop(std::string message) {
    if (message.empty() || message.back() != '.')
        message += '.';
    return message;
}

std::string OnOneLine(const std::string& message) {
    std::string flat;
    bool lastWasBreak = false;
    for (const char c : message) {
        if (c == '\r' || c == '\n') {
            if (!lastWasBreak && !flat.empty())
                flat += ' ';
            lastWasBreak = true;
        } else {
            flat += c;
            lastWasBreak = false;
        }
    }
    while (!flat.empty() && flat.back() == ' ')
        flat.pop_back();
    return flat;
}

} // namespace numerics
