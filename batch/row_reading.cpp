// SPDX-License-Identifier: BSD-3-Clause
#include "batch/row_reading.h"

#include <string>

#include "analyses/request_reading.h"
#include "batch/cell_text.h"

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

RowWork ReadRow(const CsvRecord& record, const ColumnLayout& layout, const RowContext& context) {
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

    std::map<std::string, std::string> texts;
    for (const auto& [name, column] : layout.Inputs)
        texts[name] = record.Fields[column];
    // The run's defaults (--test udt) for the inputs this row leaves blank.
    for (const auto& [name, text] : context.Command->InputDefaults) {
        const auto given = texts.find(name);
        if (given == texts.end() || Trim(given->second).empty())
            texts[name] = text;
    }
    analyses::RequestReading reading =
        analyses::ReadInputs(*context.Analysis, texts, input::FieldSource::Table);
    if (!reading.Ok()) {
        const analyses::Refusal& refusal = *reading.Refused;
        if (refusal.MessageNamesInput)
            return refuse("", refusal.Message);
        return refuse(refusal.Input, Flatten(refusal.Message));
    }
    row.Request = std::move(reading.Read);
    row.Request.Options = context.Options;
    row.Request.Report.NotesLines = context.Command->NotesLines;
    row.Request.WithChart = !context.Command->ChartsDir.empty();

    if (context.Command->Format == OutputFormat::Csv || !context.Command->ChartsDir.empty()) {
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
