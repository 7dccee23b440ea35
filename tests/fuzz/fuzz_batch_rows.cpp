// SPDX-License-Identifier: BSD-3-Clause
// Fuzz target: the batch command's row reader for every analysis: the column
// layout from a header (its declared names in any order and letter case,
// columns of the file's own, a header of the first analysis left out), each
// cell a value made by the declaration or any bytes, and the row read as the
// command reads it. Either the row is read as declared (lists of their
// declared lengths, every number within its limits, a matrix symmetric with
// 1 on its diagonal), or it is refused with a short one-line message that
// shows no control character, naming a declared input or none.
//
// Input: as fuzz_analysis_compute's, then a byte for the layout and, per
// column, a byte that may put bytes of the input (up to 0x1F) in its place.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "analyses/request_reading.h"
#include "batch/batch_job.h"
#include "batch/column_layout.h"
#include "batch/csv_reader.h"
#include "batch/row_reading.h"
#include "declared_inputs.h"
#include "fuzz_support.h"

namespace {

// A message quotes a cell of at most batch::kLongestEchoedCell bytes and a
// little more around it, the longest captions among it.
constexpr std::size_t kLongestMessage = 1500;

std::string RawCell(fuzz::ByteReader& in) {
    std::string cell;
    while (in.Remaining() > 0) {
        const char c = static_cast<char>(in.Byte());
        if (c == '\x1F')
            break;
        cell += c;
    }
    return cell;
}

bool Within(const analyses::InputSpec& declared, double v) {
    const bool low = declared.MinimumIncluded ? v >= declared.Minimum : v > declared.Minimum;
    const bool high = declared.MaximumIncluded ? v <= declared.Maximum : v < declared.Maximum;
    return low && high;
}

void CheckRead(const analyses::Analysis& analysis, const analyses::Request& request) {
    for (const analyses::InputSpec& declared : analysis.Inputs) {
        const auto found = request.Inputs.find(declared.Name);
        FUZZ_CHECK(found != request.Inputs.end());
        const analyses::InputValue& value = found->second;
        if (value.Missing) {
            FUZZ_CHECK(!declared.Required);
            continue;
        }
        using analyses::InputKind;
        std::size_t size = 0;
        for (const std::string& by : declared.SizedBy) {
            const auto constant = analyses::SizedByConstant(by);
            size += constant ? *constant : static_cast<std::size_t>(request.Input(by).Number());
        }
        switch (declared.Kind) {
        case InputKind::Choice:
            FUZZ_CHECK(std::find(declared.Choices.begin(), declared.Choices.end(), value.Word) !=
                       declared.Choices.end());
            break;
        case InputKind::Number:
        case InputKind::Correlation:
        case InputKind::WholeNumber:
            FUZZ_CHECK(value.Numbers.size() == 1);
            FUZZ_CHECK(std::isfinite(value.Numbers[0]));
            if (declared.FieldCheck.empty())
                FUZZ_CHECK(Within(declared, value.Numbers[0]));
            break;
        case InputKind::NumberList:
            FUZZ_CHECK(value.Numbers.size() == size);
            for (const double v : value.Numbers)
                FUZZ_CHECK(std::isfinite(v) && Within(declared, v));
            break;
        case InputKind::CorrelationMatrix:
            FUZZ_CHECK(value.Numbers.size() == size * size);
            for (std::size_t i = 0; i < size; ++i) {
                FUZZ_CHECK(value.Numbers[i * size + i] == 1);
                for (std::size_t j = 0; j < size; ++j) {
                    FUZZ_CHECK(value.Numbers[i * size + j] == value.Numbers[j * size + i]);
                    FUZZ_CHECK(Within(declared, value.Numbers[i * size + j]));
                }
            }
            break;
        case InputKind::TextList:
            FUZZ_CHECK(value.Texts.size() == size);
            for (const std::string& t : value.Texts)
                FUZZ_CHECK(!t.empty());
            break;
        }
    }
}

void CheckMessage(const std::string& message) {
    FUZZ_CHECK(!message.empty());
    FUZZ_CHECK(message.size() <= kLongestMessage);
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        FUZZ_CHECK(byte >= 0x20 || byte == '\t');
        FUZZ_CHECK(byte != 0x7F);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in(data, size);
    const fuzz::DeclaredTexts texts = fuzz::MakeDeclaredTexts(in);
    const analyses::Analysis& analysis = *texts.Analysis;
    const std::uint8_t layoutByte = in.Byte();

    // The columns: the declared inputs in an order the bytes turn, a file's
    // own column now and then, each name in any letter case.
    std::vector<std::pair<std::string, std::string>> columns;
    for (const analyses::InputSpec& declared : analysis.Inputs) {
        const auto found = texts.Inputs.find(declared.Name);
        columns.emplace_back(declared.Name, found == texts.Inputs.end() ? "" : found->second);
    }
    if (layoutByte & 1)
        columns.emplace_back("id", "patient");
    if (layoutByte & 2)
        columns.emplace_back("expected_result", "0.05");
    std::rotate(columns.begin(), columns.begin() + (layoutByte >> 3) % columns.size(),
                columns.end());
    for (auto& column : columns) {
        const std::uint8_t b = in.Byte();
        if (b % 8 == 0)
            column.second = RawCell(in);
        if (b & 0x80)
            std::transform(column.first.begin(), column.first.end(), column.first.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
    const bool headerless = analysis.HeaderOptional && (layoutByte & 4) != 0;

    batch::BatchOptions options;
    options.Analysis = analysis.Name;
    options.Format = (layoutByte & 0x40) ? batch::OutputFormat::Csv : batch::OutputFormat::Report;
    batch::RowContext context;
    context.Analysis = &analysis;
    context.Command = &options;
    FUZZ_CHECK(!analyses::ReadOptions(analysis, {}, context.Options));

    batch::CsvRecord header;
    header.LineNumber = 1;
    batch::CsvRecord row;
    row.LineNumber = 2;
    batch::ColumnLayout layout;
    if (headerless) {
        layout = batch::HeaderlessLayout(analysis);
        for (const auto& [name, column] : layout.Inputs) {
            const auto found = texts.Inputs.find(name);
            row.Fields.push_back(found == texts.Inputs.end() ? "" : found->second);
        }
    } else {
        for (const auto& [name, text] : columns) {
            header.Fields.push_back(name);
            row.Fields.push_back(text);
        }
        try {
            layout = batch::LayoutFromHeader(header, analysis);
        } catch (const batch::InputError& error) {
            CheckMessage(error.what());
            return 0;
        }
    }
    // The row as the file holds it: through the CSV reader, every field quoted.
    std::string line;
    for (const std::string& field : row.Fields)
        line += (line.empty() ? "" : ",") + fuzz::CsvQuoted(field);
    std::vector<batch::CsvRecord> records;
    try {
        records = batch::ParseCsv(line + "\n");
    } catch (const batch::CsvEncodingError&) {
        return 0; // a control byte in the first line: the file is refused whole
    }
    if (records.size() != 1)
        return 0; // the row's text was blank or a comment
    records[0].LineNumber = 2;
    // A CR before a line break inside a quoted field goes as any line's CR
    // does; every other byte comes back.
    FUZZ_CHECK(records[0].Fields == row.Fields || line.find('\r') != std::string::npos);

    const batch::RowWork work = batch::ReadRow(records[0], layout, context);
    if (work.Refused) {
        CheckMessage(work.RefusedMessage);
        FUZZ_CHECK(work.RefusedColumn.empty() || analysis.FindInput(work.RefusedColumn) != nullptr);
        return 0;
    }
    CheckRead(analysis, work.Request);
    for (const std::string& note : work.Request.Report.NotesLines)
        for (const char c : note)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
    return 0;
}
