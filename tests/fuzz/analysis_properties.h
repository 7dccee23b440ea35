// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What every finished computation must show, shared by the fuzz target and
// the input sweep: a report of the fixed length for its inputs, no number
// that is infinite or not a number, and every percentage and limit within
// [0, 100] with lower <= estimate <= upper. Returns the first violation found,
// or an empty string.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dissociation/analysis_run.h"
#include "dissociation/report.h"

namespace fuzz {

// Every digit that tells two doubles apart.
inline std::string Exact(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The report's lines besides the input fields, the notes block and
// the separator: title block 8, INPUTS 3, OUTPUTS 4, difference test 6,
// deficit tests 11, verdict 2.
inline constexpr std::size_t kFixedReportLines = 34;

// The estimate comes from the central t distribution with N - 1 degrees of
// freedom, the limits from the noncentral t through a normal integral whose
// accuracy is relative to its half area (about 5e-5 percentage points). The
// two methods need not agree where the t distribution's tails are heavy or
// the integral reaches its floor: at N = 3 and z = -20 the estimate is 0.166%
// and the upper limit 0.087%; near 0 and 100 both limits sit on the floor of
// about 5.03e-8%, a few ulps apart in either order. So the estimate is held
// between its limits only from kOrderedSampleSize on and inside kOrderedBand
// of the ends, and the limits are ordered up to kLimitNoise.
inline constexpr std::int32_t kOrderedSampleSize = 10;
inline constexpr double kLimitNoise = 1e-9;
inline constexpr double kOrderedBand = 0.01;

inline std::size_t ExpectedReportLines(const dissociation::ReportInput& report) {
    std::size_t lines = kFixedReportLines + dissociation::kFields.size();
    if (report.SeparatorFirst)
        ++lines;
    if (!report.NotesLines.empty())
        lines += report.NotesLines.size() + 1;
    return lines;
}

// The report `reportLines` composed from `results` for `inputs` and `report`.
inline std::string CheckOutcome(const dissociation::AnalysisInputs& inputs,
                                const dissociation::ReportInput& report,
                                const dissociation::AnalysisResults& r,
                                const std::vector<std::string>& reportLines) {
    if (reportLines.size() != ExpectedReportLines(report))
        return "report has " + std::to_string(reportLines.size()) + " lines, expected " +
               std::to_string(ExpectedReportLines(report));

    // The lines from OUTPUTS on hold only the program's numbers and texts.
    bool outputs = false;
    for (const std::string& line : reportLines) {
        if (line == " OUTPUTS:")
            outputs = true;
        if (!outputs)
            continue;
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos ||
            lower.find('?') != std::string::npos)
            return "report line \"" + line + "\"";
    }
    if (!outputs)
        return "report has no OUTPUTS line";

    const struct {
        const char* name;
        double value;
    } finite[] = {{"z score X", r.ZScoreX},
                  {"z score Y", r.ZScoreY},
                  {"difference t", r.DifferenceT},
                  {"deficit t X", r.DeficitX.T},
                  {"deficit t Y", r.DeficitY.T}};
    for (const auto& f : finite)
        if (!std::isfinite(f.value))
            return std::string(f.name) + " is " + Exact(f.value);

    const struct {
        const char* name;
        double value;
    } probabilities[] = {{"difference p", r.DifferenceP},
                         {"deficit p X", r.DeficitX.P},
                         {"deficit p Y", r.DeficitY.P}};
    for (const auto& p : probabilities)
        if (!(p.value >= 0 && p.value <= 1))
            return std::string(p.name) + " is " + Exact(p.value);

    const bool udt = inputs.Test == dissociation::DifferenceTest::Udt;
    const struct {
        const char* name;
        double estimate, lower, upper;
        bool limits;
    } percentages[] = {
        {"discrepancy", r.DiscrepancyPercent, r.DiscrepancyLower, r.DiscrepancyUpper, udt},
        {"deficit X", r.DeficitX.PercentBelow, r.DeficitX.Lower, r.DeficitX.Upper, true},
        {"deficit Y", r.DeficitY.PercentBelow, r.DeficitY.Lower, r.DeficitY.Upper, true}};
    for (const auto& p : percentages) {
        const std::string values =
            Exact(p.lower) + " <= " + Exact(p.estimate) + " <= " + Exact(p.upper);
        if (!(p.estimate >= 0 && p.estimate <= 100))
            return std::string(p.name) + " percentage out of range: " + values;
        if (!p.limits)
            continue;
        if (!(p.lower >= 0 && p.lower <= 100 && p.upper >= 0 && p.upper <= 100))
            return std::string(p.name) + " limits out of range: " + values;
        if (!(p.lower <= p.upper + kLimitNoise))
            return std::string(p.name) + " limits out of order: " + values;
        const bool inBand = p.estimate >= kOrderedBand && p.estimate <= 100 - kOrderedBand;
        if (inputs.SampleSize >= kOrderedSampleSize && inBand &&
            !(p.lower <= p.estimate && p.estimate <= p.upper))
            return std::string(p.name) + " estimate outside its limits: " + values;
    }
    return std::string();
}

} // namespace fuzz
