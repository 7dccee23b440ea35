// SPDX-License-Identifier: BSD-3-Clause
#include "batch/csv_reader.h"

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

// The encoding a line before the first record shows, if it is not UTF-8 or
// ASCII: a byte-order mark, or NULs (which no text in those encodings has).
const char* ForeignEncoding(const std::string& line, bool firstLine) {
    using namespace std::string_view_literals;
    if (firstLine) {
        if (StartsWith(line, "\xFF\xFE\0\0"sv) || StartsWith(line, "\0\0\xFE\xFF"sv))
            return "UTF-32";
        if (StartsWith(line, "\xFF\xFE"sv) || StartsWith(line, "\xFE\xFF"sv))
            return "UTF-16";
    }
    if (line.find('\0') == std::string::npos)
        return nullptr;
    // ASCII in UTF-32 is three NULs to a character; in UTF-16, one.
    return line.find("\0\0\0"sv) != std::string::npos ? "UTF-32" : "UTF-16";
}

} // namespace

bool CsvReader::ReadPhysicalLine(std::string& line) {
    if (!std::getline(in_, line)) {
        return false;
    }
    ++line_;
    if (!recordRead_) {
        if (const char* encoding = ForeignEncoding(line, line_ == 1))
            throw CsvEncodingError(encoding);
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
