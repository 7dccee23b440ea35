// SPDX-License-Identifier: BSD-3-Clause
// Fuzz target: every analysis's computation through the one entry point, on
// requests made by its declaration over the whole accepted domain (see
// declared_inputs.h). A request is either refused naming a declared input or
// option, or computed; a computation either ends in one of the core's
// errors or gives a report, one cell per declared column, and no number that
// is not a number. A slow computation is a finding too: scripts/fuzz.sh runs
// this target with a per-input time limit of a few seconds.
//
// Input: the analysis (a byte), then per input and option a byte that may
// leave an optional one blank and the bytes of its value.

#include <cmath>
#include <new>
#include <string>

#include "analyses/cell_text.h"
#include "analyses/request_reading.h"
#include "declared_inputs.h"
#include "distrib/errors.h"
#include "fuzz_support.h"

namespace {

bool NamesADeclaredSetting(const analyses::Analysis& analysis, const std::string& name) {
    return analysis.FindInput(name) != nullptr || analysis.FindOption(name) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in(data, size);
    const fuzz::DeclaredTexts texts = fuzz::MakeDeclaredTexts(in);
    const analyses::Analysis& analysis = *texts.Analysis;
    analyses::TextRules rules;
    rules.Source = input::FieldSource::Table;
    analyses::RequestReading reading =
        analyses::ReadRequest(analysis, texts.Inputs, texts.Options, rules);
    if (!reading.Ok()) {
        FUZZ_CHECK(!reading.Refused->Message.empty());
        FUZZ_CHECK(reading.Refused->MessageNamesInput ||
                   NamesADeclaredSetting(analysis, reading.Refused->Input));
        return 0;
    }
    const std::optional<analyses::Outcome> computed = fuzz::RunUnlessRefused(reading.Read);
    if (!computed)
        return 0;
    const analyses::Outcome& outcome = *computed;
    FUZZ_CHECK(!outcome.ReportLines.empty());
    FUZZ_CHECK(outcome.Cells.size() == analyses::ColumnsFor(analysis, reading.Read.Options).size());
    for (const analyses::Cell& cell : outcome.Cells) {
        if (cell.Decimals < 0)
            continue;
        if (cell.IsList) {
            for (const double value : cell.Values)
                FUZZ_CHECK(!std::isnan(value));
        } else {
            FUZZ_CHECK(!std::isnan(cell.Value));
        }
    }
    for (const std::string& line : outcome.ReportLines)
        FUZZ_CHECK(line.find('\n') == std::string::npos);
    for (const std::string& warning : outcome.Warnings)
        FUZZ_CHECK(!warning.empty());
    return 0;
}
