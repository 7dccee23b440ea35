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

} // namespace numerics
