#include "batch/table_writer.h"

#include <charconv>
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

} // namespace

void WriteTableHeader(std::ostream& out) {
    out << "id,test,z_x,z_y,df,difference_t,difference_p,discrepancy_percent,"
           "discrepancy_lower,discrepancy_upper,deficit_x_t,deficit_x_p,"
           "deficit_x_percent_below,deficit_x_lower,deficit_x_upper,deficit_y_t,"
           "deficit_y_p,deficit_y_percent_below,deficit_y_lower,deficit_y_upper,verdict\r\n";
}

void WriteTableRow(std::ostream& out, const std::string& id, analysis::DifferenceTest test,
                   const analysis::AnalysisResults& r, NumberStyle style) {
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
    out << ',' << VerdictName(r.Verdict) << "\r\n";
}

std::string ShortestRoundTrip(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace batch
