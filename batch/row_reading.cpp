// SPDX-License-Identifier: BSD-3-Clause
#include "batch/row_reading.h"

#include <string>

#include "batch/cell_text.h"
#include "input/field_reading.h"

namespace batch {

namespace {

// Message boxes break their text over lines; an error line holds it on one.
std::string Flatten(const std::string& message) {
    std::string flat;
    bool lastWasBreak = false;
    for (const char c : message) {
        if (c == '\r' || c == '\n') {
            if (!lastWasBreak && !flat.empty()) {
                flat += ' ';
            }
            lastWasBreak = true;
        } else {
            flat += c;
            lastWasBreak = false;
        }
    }
    while (!flat.empty() && flat.back() == ' ') {
        flat.pop_back();
    }
    return flat;
}

} // namespace

RowWork ReadRow(const CsvRecord& record, const ColumnLayout& layout, const BatchOptions& options) {
    RowWork row;
    row.Line = record.LineNumber;
    const auto refuse = [&row](const std::string& column, const std::string& text) {
        row.Refused = true;
        row.RefusedColumn = column;
        row.RefusedMessage = text;
        return row;
    };
    if (record.Fields.size() != layout.Width) {
        return refuse("",
                      std::to_string(record.Fields.size()) + " fields, " +
                          (layout.FromHeader ? "the header has " : "a file without a header has ") +
                          std::to_string(layout.Width));
    }

    analysis::DifferenceTest test = options.Test;
    if (layout.Test >= 0 && static_cast<std::size_t>(layout.Test) < record.Fields.size()) {
        const std::string& testText = record.Fields[static_cast<std::size_t>(layout.Test)];
        if (!Trim(testText).empty() && !ParseTestName(testText, test)) {
            return refuse("test", "the test must be rsdt or udt, not \"" + testText + "\"");
        }
    }

    std::array<double, analysis::kFieldCount> values{};
    for (int k = 0; k < analysis::kFieldCount; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        const analysis::FieldSpec& field = analysis::kFields[ku];
        const std::string& text = record.Fields[layout.Required[ku]];
        const input::FieldReading reading =
            input::ReadField(k, text, field.Caption, input::FieldSource::Table);
        if (!reading.Ok()) {
            const std::string message = input::MessageFor(*reading.Error);
            // A loose number names its column in the message itself.
            if (reading.Error->Problem == input::FieldProblem::LooseNumber) {
                return refuse("", std::string(field.Column) + ": " + message);
            }
            return refuse(field.Column, Flatten(message));
        }
        values[ku] = reading.Value;
        row.Texts[ku] = text;
    }
    row.Inputs = analysis::InputsFromFieldValues(values, test);

    if (options.Format == OutputFormat::Csv || !options.ChartsDir.empty()) {
        if (layout.Id >= 0 && static_cast<std::size_t>(layout.Id) < record.Fields.size()) {
            row.Id = record.Fields[static_cast<std::size_t>(layout.Id)];
        }
        if (Trim(row.Id).empty()) {
            row.Id = std::to_string(record.LineNumber);
        }
    }
    return row;
}

} // namespace batch
