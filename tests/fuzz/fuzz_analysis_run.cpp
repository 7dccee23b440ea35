// SPDX-License-Identifier: BSD-3-Clause
// Fuzz target: the whole computation (statistics, confidence limits, report)
// for eight values that pass the worksheet's checks. It either ends in the
// library's argument or floating-point error, or gives a report of the fixed
// length whose numbers are all finite, with every percentage and limit in
// [0, 100] and each estimate between its limits.
//
// Inputs whose statistics exceed 5000 in size are passed over (see below).
//
// Input: per value a selector byte, then either a raw double (8 bytes) or a
// worksheet-like decimal (a 32-bit integer scaled by a power of ten); then
// the sample size (log-uniform from 3 to 999999), and a byte for the test,
// the separator and the notes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "analysis_properties.h"
#include "dissociation/analysis_run.h"
#include "dissociation/limits.h"
#include "dissociation/probability.h"
#include "distrib/errors.h"
#include "fuzz_support.h"

namespace {

double NextValue(fuzz::ByteReader& in) {
    const std::uint8_t selector = in.Byte();
    if (selector < 48)
        return in.RawDouble();
    const auto whole = static_cast<std::int32_t>(in.Uint32());
    return whole / std::pow(10.0, selector % 10);
}

// 3 to 999999, spread evenly over the orders of magnitude: the Student t
// series runs N/2 terms, so uniform sample sizes would spend nearly every run
// on samples in the hundreds of thousands.
std::int32_t SampleSize(std::uint32_t bits) {
    const double fraction = (bits % 1000000u) / 1e6;
    const double n = 3 * std::pow(999999.0 / 3, fraction);
    return static_cast<std::int32_t>(std::min(999999.0, std::max(3.0, std::floor(n))));
}

std::string Text(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in(data, size);
    dissociation::AnalysisInputs inputs;
    dissociation::ReportInput report;
    inputs.MeanX = NextValue(in);
    inputs.SdX = NextValue(in);
    inputs.MeanY = NextValue(in);
    inputs.SdY = NextValue(in);
    inputs.CorrelationXY = NextValue(in);
    inputs.SampleSize = SampleSize(in.Uint32());
    inputs.CaseX = NextValue(in);
    inputs.CaseY = NextValue(in);
    const std::uint8_t flags = in.Byte();
    inputs.Test =
        (flags & 1) ? dissociation::DifferenceTest::Udt : dissociation::DifferenceTest::Rsdt;
    report.SeparatorFirst = (flags & 2) != 0;
    for (int i = 0; i < (flags >> 2) % 4; ++i)
        report.NotesLines.push_back("note " + std::to_string(i));

    // Only what the worksheet lets through: finite values, positive standard
    // deviations, a correlation strictly between -1 and 1.
    const double values[] = {inputs.MeanX,         inputs.SdX,   inputs.MeanY, inputs.SdY,
                             inputs.CorrelationXY, inputs.CaseX, inputs.CaseY};
    for (const double v : values)
        if (!std::isfinite(v))
            return -1;
    if (!(inputs.SdX > 0 && inputs.SdY > 0))
        return -1;
    if (!(inputs.CorrelationXY > -1 && inputs.CorrelationXY < 1))
        return -1;
    // Statistics beyond 5000 take the confidence-limit search up to seconds
    // each (the series grows with the noncentrality); that regime has its own
    // agreement tests and benchmark, and here it would starve the rest.
    for (const double t :
         {dissociation::DiscrepancyStatistic(inputs),
          dissociation::DeficitStatistic(inputs.CaseX, inputs.MeanX, inputs.SdX, inputs.SampleSize),
          dissociation::DeficitStatistic(inputs.CaseY, inputs.MeanY, inputs.SdY,
                                         inputs.SampleSize)})
        if (!(std::fabs(t) <= 5000))
            return -1;

    const double fieldValues[8] = {inputs.MeanX,         inputs.SdX,
                                   inputs.MeanY,         inputs.SdY,
                                   inputs.CorrelationXY, static_cast<double>(inputs.SampleSize),
                                   inputs.CaseX,         inputs.CaseY};
    for (std::size_t i = 0; i < report.FieldTexts.size(); ++i)
        report.FieldTexts[i] = Text(fieldValues[i]);

    dissociation::AnalysisResults results;
    try {
        results = dissociation::RunAnalysis(inputs);
    } catch (const distrib::ArgumentError&) {
        return 0;
    } catch (const distrib::FloatingPointError&) {
        return 0;
    }
    const std::string violation = fuzz::CheckOutcome(
        inputs, report, results, dissociation::ComposeReport(inputs, results, report));
    if (!violation.empty()) {
        std::fprintf(stderr, "N = %d, test %s: %s\n", inputs.SampleSize,
                     inputs.Test == dissociation::DifferenceTest::Udt ? "udt" : "rsdt",
                     violation.c_str());
        for (const double v : fieldValues)
            std::fprintf(stderr, "  %.17g\n", v);
    }
    FUZZ_CHECK(violation.empty());
    // Two integrations per pair of limits, at most three pairs; nothing else warns.
    FUZZ_CHECK(results.Warnings.size() <= 6);
    for (const std::string& warning : results.Warnings)
        FUZZ_CHECK(warning == dissociation::kTooManyStepsMessage);
    return 0;
}
