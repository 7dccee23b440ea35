// SPDX-License-Identifier: BSD-3-Clause
// Fuzz target: a row of cells read by an analysis's declaration (numbers,
// whole numbers, correlations, choices, ';'-separated lists and a matrix in
// a cell). Either every input is read as declared (lists of their declared
// length, every number within its limits, a matrix symmetric with 1 on its
// diagonal), or the row is refused with a message naming a declared input.
// Nothing is ever guessed.
//
// Input: the first byte picks the analysis (the first analysis, or a
// declaration with every kind), the rest holds the cells separated by 0x1F.

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "analyses/dissociation_analysis.h"
#include "analyses/request_reading.h"
#include "fuzz_support.h"

namespace {

analyses::InputSpec Spec(const char* name, analyses::InputKind kind) {
    analyses::InputSpec spec;
    spec.Name = name;
    spec.Caption = std::string(name) + ":";
    spec.Kind = kind;
    return spec;
}

analyses::Analysis EveryKind() {
    using analyses::InputKind;
    analyses::Analysis a;
    a.Name = "every-kind";
    analyses::InputSpec k = Spec("k", InputKind::WholeNumber);
    k.Minimum = 1;
    k.Maximum = 4;
    analyses::InputSpec m = Spec("m", InputKind::WholeNumber);
    m.Maximum = 3;
    m.Default = "1";
    analyses::InputSpec list = Spec("list", InputKind::NumberList);
    list.SizedBy = {"k"};
    list.Minimum = 0;
    list.MinimumIncluded = false;
    analyses::InputSpec corr = Spec("corr", InputKind::CorrelationMatrix);
    corr.SizedBy = {"k", "m"};
    corr.Minimum = -1;
    corr.Maximum = 1;
    analyses::InputSpec r = Spec("r", InputKind::Correlation);
    r.Minimum = -1;
    r.Maximum = 1;
    r.MinimumIncluded = r.MaximumIncluded = false;
    analyses::InputSpec choice = Spec("choice", InputKind::Choice);
    choice.Choices = {"one", "two"};
    analyses::InputSpec optional = Spec("x", InputKind::Number);
    optional.Required = false;
    a.Inputs = {k, m, list, corr, r, choice, optional};
    return a;
}

bool Within(const analyses::InputSpec& spec, double v) {
    return std::isfinite(v) && (spec.MinimumIncluded ? v >= spec.Minimum : v > spec.Minimum) &&
           (spec.MaximumIncluded ? v <= spec.Maximum : v < spec.Maximum);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const analyses::Analysis everyKind = EveryKind();
    const analyses::Analysis& analysis = data[0] & 1 ? everyKind : analyses::DissociationAnalysis();
    std::map<std::string, std::string> cells;
    std::size_t input = 0;
    std::string cell;
    for (size_t i = 1; i <= size && input < analysis.Inputs.size(); ++i) {
        if (i == size || data[i] == 0x1F) {
            cells[analysis.Inputs[input++].Name] = cell;
            cell.clear();
        } else {
            cell += static_cast<char>(data[i]);
        }
    }
    const auto source = data[0] & 2 ? input::FieldSource::Worksheet : input::FieldSource::Table;
    const analyses::RequestReading reading = analyses::ReadInputs(analysis, cells, source);
    if (!reading.Ok()) {
        FUZZ_CHECK(!reading.Refused->Message.empty());
        FUZZ_CHECK(analysis.FindInput(reading.Refused->Input) != nullptr);
        return 0;
    }
    for (const analyses::InputSpec& spec : analysis.Inputs) {
        const analyses::InputValue& value = reading.Read.Input(spec.Name);
        if (value.Missing) {
            FUZZ_CHECK(!spec.Required);
            continue;
        }
        std::size_t dimension = 0;
        for (const std::string& by : spec.SizedBy)
            dimension += static_cast<std::size_t>(reading.Read.Input(by).Number());
        switch (spec.Kind) {
        case analyses::InputKind::Choice:
            FUZZ_CHECK(value.Numbers.empty() && !value.Word.empty());
            break;
        case analyses::InputKind::NumberList:
            FUZZ_CHECK(value.Numbers.size() == dimension);
            break;
        case analyses::InputKind::CorrelationMatrix:
            FUZZ_CHECK(value.Numbers.size() == dimension * dimension);
            for (std::size_t i = 0; i < dimension; ++i) {
                FUZZ_CHECK(value.Numbers[i * dimension + i] == 1);
                for (std::size_t j = 0; j < dimension; ++j)
                    FUZZ_CHECK(value.Numbers[i * dimension + j] ==
                               value.Numbers[j * dimension + i]);
            }
            break;
        case analyses::InputKind::WholeNumber:
            FUZZ_CHECK(value.Numbers.size() == 1 &&
                       value.Numbers[0] == std::floor(value.Numbers[0]));
            break;
        default:
            FUZZ_CHECK(value.Numbers.size() == 1);
        }
        if (spec.FieldCheck.empty())
            for (const double v : value.Numbers)
                FUZZ_CHECK(Within(spec, v));
    }
    return 0;
}
