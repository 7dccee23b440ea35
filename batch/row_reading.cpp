// SPDX-License-Identifier: BSD-3-Clause
#include "batch/row_reading.h"

#include <string>

#include "analyses/request_reading.h"
#include "batch/cell_text.h"
#include "batch/message_text.h"
#include "numerics/report_text.h"

namespace batch {

namespace {

// The characters of a UTF-8 text as the worksheet's notes count them (its
// UTF-16 units): one for each character, two beyond U+FFFF.
std::size_t NotesUnits(const std::string& text) {
    std::size_t units = 0;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

constexpr const char* kPatientCaption = "Patient: ";

} // namespace

std::string PatientNote(const std::string& patient, const std::vector<std::string>& notes,
                        bool& cut) {
    cut = false;
    const std::size_t limit = static_cast<std::size_t>(numerics::kNotesMaxLength);
    // Each line after the Patient line adds its line break (two).
    std::size_t used = NotesUnits(kPatientCaption);
    for (const std::string& line : notes)
        used += 2 + NotesUnits(line);
    if (used + NotesUnits(patient) <= limit || used >= limit)
        return kPatientCaption + patient;
    std::size_t room = limit - used;
    std::size_t end = 0;
    while (end < patient.size()) {
        const unsigned char lead = static_cast<unsigned char>(patient[end]);
        const std::size_t units = lead >= 0xF0 ? 2 : 1;
        if (units > room)
            break;
        room -= units;
        ++end;
        while (end < patient.size() && (static_cast<unsigned char>(patient[end]) & 0xC0) == 0x80)
            ++end;
    }
    cut = true;
    return kPatientCaption + patient.substr(0, end);
}

RowWork ReadRow(const CsvRecord& record, const ColumnLayout& layout, const RowContext& context) {
    RowWork row;
    row.Line = record.LineNumber;
    const auto refuse = [&row](const std::string& column, const std::string& text) {
        row.Refused = true;
        row.RefusedColumn = column;
        row.RefusedMessage = text;
        return row;
    };
    // The id names the row's report, or its refusal in the report's place;
    // a row of the wrong width has no column it can be trusted to be in.
    const bool hasId = layout.Id >= 0 && static_cast<std::size_t>(layout.Id) < record.Fields.size();
    if (hasId && record.Fields.size() == layout.Width)
        row.Patient =
            Escaped(numerics::OnOneLine(Trim(record.Fields[static_cast<std::size_t>(layout.Id)])));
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
        std::vector<std::string> cells;
        for (const auto& [name, text] : texts)
            cells.push_back(text);
        if (refusal.MessageNamesInput)
            return refuse("", EchoedSafely(refusal.Message, cells));
        return refuse(refusal.Input, EchoedSafely(numerics::OnOneLine(refusal.Message), cells));
    }
    row.Request = std::move(reading.Read);
    row.Request.Options = context.Options;
    row.Request.Report.NotesLines = context.Command->NotesLines;
    const bool reported =
        context.Command->Format == OutputFormat::Report || !context.Command->ChartsDir.empty();
    if (reported && !row.Patient.empty()) {
        // As if typed on the notes' first line: the report, and the chart
        // beside it whichever the output, stays one that the desktop could
        // have saved with these notes.
        bool cut = false;
        std::vector<std::string>& notes = row.Request.Report.NotesLines;
        notes.insert(notes.begin(), PatientNote(row.Patient, notes, cut));
        if (cut)
            row.NotesWarning = "the id is cut to fit the report's notes (at most " +
                               std::to_string(numerics::kNotesMaxLength) + " characters)";
    }
    row.Request.WithChart = !context.Command->ChartsDir.empty();

    if (context.Command->Format == OutputFormat::Csv || !context.Command->ChartsDir.empty()) {
        if (hasId) {
            row.Id = record.Fields[static_cast<std::size_t>(layout.Id)];
        }
        if (Trim(row.Id).empty()) {
            row.Id = std::to_string(record.LineNumber);
        }
    }
    return row;
}

} // namespace batch
