// SPDX-License-Identifier: BSD-3-Clause
#include "input/control_data_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace input {

std::string ControlDataContents(const std::vector<std::string>& fieldTexts) {
    std::string contents;
    for (const std::string& text : fieldTexts) {
        for (const char c : text)
            if (static_cast<unsigned char>(c) > 32)
                contents += c;
        contents += ' ';
    }
    return contents;
}

RestoredValues RestoreValues(std::string_view contents) {
    const std::size_t endOfFile = contents.find('\x1a'); // Ctrl-Z ends a text file
    if (endOfFile != std::string_view::npos)
        contents = contents.substr(0, endOfFile);

    // A token runs to the next blank, however long: the values this program
    // restores are written in plain notation, which for very large or very
    // small numbers is longer than any fixed limit, and a token cut short
    // would shift every value after it.
    RestoredValues restored;
    std::size_t position = 0;
    for (int field = 0; field < kRestoredFields; ++field) {
        while (position < contents.size() && static_cast<unsigned char>(contents[position]) <= 32)
            ++position;
        double value = 0;
        if (position < contents.size()) {
            const std::size_t start = position;
            while (position < contents.size() &&
                   static_cast<unsigned char>(contents[position]) > 32)
                ++position;
            if (!ReadStoredNumber(contents.substr(start, position - start), value)) {
                restored.BadToken = true;
                return restored;
            }
        }
        restored.Texts.push_back(FormatRestoredValue(value));
    }
    return restored;
}

bool ReadStoredNumber(std::string_view token, double& value) {
    std::size_t i = 0;
    const std::size_t n = token.size();
    bool negative = false;
    if (i < n && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';
    std::string mantissa;
    int pointPosition = -1; // digits before the point
    while (i < n && token[i] >= '0' && token[i] <= '9')
        mantissa += token[i++];
    if (i < n && token[i] == '.') {
        ++i;
        pointPosition = static_cast<int>(mantissa.size());
        while (i < n && token[i] >= '0' && token[i] <= '9')
            mantissa += token[i++];
    }
    std::string exponent;
    if (i < n && (token[i] == 'E' || token[i] == 'e')) {
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-'))
            exponent += token[i++];
        const std::size_t firstDigit = i;
        while (i < n && token[i] >= '0' && token[i] <= '9')
            exponent += token[i++];
        if (i == firstDigit)
            return false;
    }
    if (i != n)
        return false;
    if (n == 1 && (token[0] == '+' || token[0] == '-'))
        return false;
    if (mantissa.empty()) {
        value = 0;
        return true;
    }
    std::string text = mantissa;
    if (pointPosition >= 0)
        text.insert(static_cast<std::size_t>(pointPosition), 1, '.');
    if (!exponent.empty())
        text += 'e' + exponent;
    double magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large for a double is not a number; too small reads as zero.
        const std::size_t firstNonZero = mantissa.find_first_not_of('0');
        if (firstNonZero == std::string::npos) {
            magnitude = 0;
        } else {
            const long long wholeDigits =
                (pointPosition >= 0 ? pointPosition : static_cast<long long>(mantissa.size())) -
                static_cast<long long>(firstNonZero);
            // The exponent saturates: any text of digits must read without
            // leaving the range of the arithmetic that judges it.
            long long exponentValue = 0;
            for (const char c : exponent) {
                if (c >= '0' && c <= '9') {
                    exponentValue = std::min(exponentValue * 10 + (c - '0'), 1000000000000LL);
                }
            }
            if (!exponent.empty() && exponent[0] == '-')
                exponentValue = -exponentValue;
            if (wholeDigits + exponentValue > 0)
                return false;
            magnitude = 0;
        }
    } else if (result.ec != std::errc()) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

std::string FormatRestoredValue(double value) {
    if (value == 0 || !std::isfinite(value))
        return "0";
    const bool negative = value < 0;
    // Every double's decimal expansion is exact within 800 significant digits.
    char buffer[1000];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 800);
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    int exponent = std::stoi(text.substr(e + 1));
    std::string digits = text.substr(0, 1) + text.substr(2, 6); // first seven significant
    // Six significant digits; a 5 or more in the seventh rounds away from zero.
    const bool roundUp = digits[6] >= '5';
    digits.erase(6);
    if (roundUp) {
        int i = 5;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
            digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++digits[static_cast<std::size_t>(i)];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    // Plain notation at every magnitude: the field parser knows no exponent.
    std::string plain;
    if (exponent >= 0) {
        const std::size_t wholeDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= wholeDigits) {
            plain = digits + std::string(wholeDigits - digits.size(), '0');
        } else {
            plain = digits.substr(0, wholeDigits) + '.' + digits.substr(wholeDigits);
        }
    } else {
        plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    if (negative)
        plain.insert(plain.begin(), '-');
    return plain;
}

} // namespace input
