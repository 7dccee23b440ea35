// SPDX-License-Identifier: BSD-3-Clause
#include "analyses/cell_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dissociation/report.h"

namespace analyses {

std::string CellText(const Cell& cell, CellNumbers numbers, char decimalSeparator) {
    if (cell.Decimals < 0)
        return cell.Text;
    if (numbers == CellNumbers::Full)
        return cell.Written([](double v) { return ShortestRoundTrip(v); });
    return cell.Written([&cell, decimalSeparator](double v) {
        return ::numerics::FormatFixed(v, cell.Decimals, decimalSeparator);
    });
}

std::string ShortestRoundTrip(double value) {
#if defined(__EMSCRIPTEN__)
    // The WebAssembly tool chain's library has no floating-point to_chars.
    return ShortestRoundTripByPrintf(value);
#else
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#endif
}

std::string ShortestRoundTripByPrintf(double value) {
    if (!std::isfinite(value) || value == 0) {
        return std::signbit(value) ? (std::isnan(value) ? "-nan"
                                      : value == 0      ? "-0"
                                                        : "-inf")
                                   : (std::isnan(value) ? "nan"
                                      : value == 0      ? "0"
                                                        : "inf");
    }
    // The fewest significant digits that read back to the value, correctly
    // rounded (printf's %e in the C locale).
    char buffer[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    const std::string text = buffer;
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    std::string mantissa;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.')
            mantissa += text[i];
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    const int exponent = std::atoi(text.c_str() + e + 1);
    // Both notations of those digits; the shorter wins, fixed on a tie.
    std::string scientific = mantissa.substr(0, 1);
    if (mantissa.size() > 1)
        scientific += "." + mantissa.substr(1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    scientific += exponentText;
    std::string fixed;
    const int size = static_cast<int>(mantissa.size());
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    } else if (size <= exponent + 1) {
        // A whole number in fixed notation shows all its digits, as %f does
        // (12345678901234567168, not ...67000).
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
        fixed = whole;
    } else {
        fixed = mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                mantissa.substr(static_cast<std::size_t>(exponent + 1));
    }
    const std::string& shorter = fixed.size() <= scientific.size() ? fixed : scientific;
    return (negative ? "-" : "") + shorter;
}

} // namespace analyses
