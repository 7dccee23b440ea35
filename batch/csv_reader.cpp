// SPDX-License-Identifier: BSD-3-Clause
#include "batch/csv_reader.h"

#include <cstdio>
#include <sstream>
#include <string_view>

namespace batch {

namespace {

bool IsSkippable(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
        ++i;
    }
    return i == line.size() || line[i] == '#';
}

bool StartsWith(const std::string& line, std::string_view prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

// What a line before the first record shows the file to be, if it is not
// UTF-8 or ASCII text ("" when it is): a byte-order mark or NULs (which no
// text in those encodings has) name the encoding; CR inside the line means CR
// line ends; another control byte, a file that is no text at all.
std::string WhatTheFileIs(const std::string& line, bool firstLine, std::size_t lineNumber) {
    using namespace std::string_view_literals;
    if (firstLine) {
        if (StartsWith(line, "\xFF\xFE\0\0"sv) || StartsWith(line, "\0\0\xFE\xFF"sv))
            return "UTF-32";
        if (StartsWith(line, "\xFF\xFE"sv) || StartsWith(line, "\xFE\xFF"sv))
            return "UTF-16";
        if (StartsWith(line, "PK\x03\x04"sv))
            return "a ZIP archive (a spreadsheet's own file, .xlsx or .ods?), not text";
    }
    if (line.find('\0') != std::string::npos) {
        // ASCII in UTF-32 is three NULs to a character; in UTF-16, one, all
        // on the same side of their characters. Random bytes hold a few NULs
        // anywhere.
        std::size_t nuls[2] = {0, 0};
        for (std::size_t i = 0; i < line.size(); ++i)
            nuls[i % 2] += line[i] == '\0';
        if (line.find("\0\0\0"sv) != std::string::npos && 2 * (nuls[0] + nuls[1]) >= line.size())
            return "UTF-32";
        if ((nuls[0] == 0 || nuls[1] == 0) && 4 * (nuls[0] + nuls[1]) >= line.size())
            return "UTF-16";
    }
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\f' && byte != 0x1A) ||
            byte == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", byte);
            return std::string("not text (a byte ") + code + " on line " +
                   std::to_string(lineNumber) + ")";
        }
    }
    const std::size_t cr = line.find('\r');
    if (cr != std::string::npos && cr + 1 < line.size())
        return "CR";
    return "";
}

} // namespace

bool CsvReader::ReadPhysicalLine(std::string& line) {
    if (!std::getline(in_, line)) {
        return false;
    }
    ++line_;
    if (!recordRead_) {
        const std::string foreign = WhatTheFileIs(line, line_ == 1, line_);
        if (foreign.rfind("UTF-", 0) == 0)
            throw CsvEncodingError(foreign);
        if (foreign == "CR")
            throw CsvEncodingError::Saying("the file's lines end in CR alone (an old Mac text "
                                           "file), so it reads as one line; save it with LF or "
                                           "CR LF line ends");
        if (!foreign.empty())
            throw CsvEncodingError::Saying("the file is " + foreign +
                                           "; save it as UTF-8 (or plain) CSV");
        if (line_ == 1 && StartsWith(line, "\xEF\xBB\xBF"))
            line.erase(0, 3);
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

bool CsvReader::Next(CsvRecord& record) {
    std::string line;
    do {
        if (!ReadPhysicalLine(line)) {
            return false;
        }
    } while (IsSkippable(line));

    record.LineNumber = line_;
    record.Fields.clear();

    std::string field;
    bool quoted = false;    // inside a quoted section
    bool fieldStart = true; // nothing of the current field read yet
    std::size_t i = 0;
    for (;;) {
        if (i == line.size()) {
            if (!quoted) {
                break;
            }
            // A quoted field goes on over the line break.
            std::string more;
            if (!ReadPhysicalLine(more)) {
                throw CsvError(record.LineNumber, "a quoted field is not closed");
            }
            field += '\n';
            line = std::move(more);
            i = 0;
            continue;
        }
        const char c = line[i++];
        if (quoted) {
            if (c == '"') {
                if (i < line.size() && line[i] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"' && fieldStart) {
            // Only a quote that opens a field quotes it; elsewhere it is text.
            quoted = true;
        } else if (c == ',') {
            record.Fields.push_back(std::move(field));
            field.clear();
            fieldStart = true;
            continue;
        } else {
            field += c;
        }
        fieldStart = false;
    }
    record.Fields.push_back(std::move(field));
    recordRead_ = true;
    return true;
}

std::vector<CsvRecord> ParseCsv(const std::string& text) {
    std::istringstream in(text);
    CsvReader reader(in);
    std::vector<CsvRecord> records;
    CsvRecord record;
    while (reader.Next(record)) {
        records.push_back(record);
    }
    return records;
}

} // namespace batch
