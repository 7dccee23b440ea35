// SPDX-License-Identifier: BSD-3-Clause
#include "batch/table_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "analysis/report.h"

namespace batch {

namespace {

const char* TestName(analysis::DifferenceTest test) {
    return test == analysis::DifferenceTest::Udt ? "udt" : "rsdt";
}

const char* VerdictName(analysis::DissociationVerdict verdict) {
    switch (verdict) {
    case analysis::DissociationVerdict::Strong:
        return "strong";
    case analysis::DissociationVerdict::Classical:
        return "classical";
    case analysis::DissociationVerdict::Neither:
        break;
    }
    return "neither";
}

std::string CsvQuote(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// The report's own formats: z and t with 3 decimals, p with 5, percentages
// and their limits with 6; each cell is the text of the report's line.
constexpr int kZDecimals = 3;
constexpr int kTDecimals = 3;
constexpr int kPDecimals = 5;
constexpr int kPercentDecimals = 6;

// The Bayesian estimates' columns: six for each of these, in this order.
const char* const kBayesEstimateNames[] = {"deficit_x", "deficit_y", "difference"};

} // namespace

void WriteTableHeader(std::ostream& out, bool bayes) {
    out << "id,test,z_x,z_y,df,difference_t,difference_p,discrepancy_percent,"
           "discrepancy_lower,discrepancy_upper,deficit_x_t,deficit_x_p,"
           "deficit_x_percent_below,deficit_x_lower,deficit_x_upper,deficit_y_t,"
           "deficit_y_p,deficit_y_percent_below,deficit_y_lower,deficit_y_upper,verdict";
    if (bayes) {
        for (const char* estimate : kBayesEstimateNames) {
            for (const char* number : {"p", "percent", "lower", "upper", "z_lower", "z_upper"}) {
                out << ",bayes_" << estimate << '_' << number;
            }
        }
        out << ",bayes_verdict";
    }
    out << "\r\n";
}

void WriteTableRow(std::ostream& out, const std::string& id, analysis::DifferenceTest test,
                   const analysis::AnalysisResults& r, NumberStyle style,
                   const analysis::BayesEstimates* bayes) {
    const auto num = [style](double v, int decimals) {
        return style == NumberStyle::Full ? ShortestRoundTrip(v)
                                          : analysis::FormatFixed(v, decimals, '.');
    };
    const bool udt = test == analysis::DifferenceTest::Udt;
    out << CsvQuote(id) << ',' << TestName(test) << ',' << num(r.ZScoreX, kZDecimals) << ','
        << num(r.ZScoreY, kZDecimals) << ',' << r.TestDf << ',' << num(r.DifferenceT, kTDecimals)
        << ',' << num(r.DifferenceP, kPDecimals) << ','
        << num(r.DiscrepancyPercent, kPercentDecimals) << ','
        << (udt ? num(r.DiscrepancyLower, kPercentDecimals) : std::string()) << ','
        << (udt ? num(r.DiscrepancyUpper, kPercentDecimals) : std::string());
    for (const analysis::DeficitTest* d : {&r.DeficitX, &r.DeficitY}) {
        out << ',' << num(d->T, kTDecimals) << ',' << num(d->P, kPDecimals) << ','
            << num(d->PercentBelow, kPercentDecimals) << ',' << num(d->Lower, kPercentDecimals)
            << ',' << num(d->Upper, kPercentDecimals);
    }
    out << ',' << VerdictName(r.Verdict);
    if (bayes != nullptr) {
        for (const analysis::BayesEstimate* e :
             {&bayes->DeficitX, &bayes->DeficitY, &bayes->Difference}) {
            if (e->Available) {
                out << ',' << num(e->P, kPDecimals) << ',' << num(e->Percent, kPercentDecimals)
                    << ',' << num(e->PercentLower, kPercentDecimals) << ','
                    << num(e->PercentUpper, kPercentDecimals) << ',' << num(e->ZLower, kZDecimals)
                    << ',' << num(e->ZUpper, kZDecimals);
            } else {
                out << ",,,,,,";
            }
        }
        out << ',' << (bayes->VerdictAvailable ? VerdictName(bayes->Verdict) : "");
    }
    out << "\r\n";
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

} // namespace batch
