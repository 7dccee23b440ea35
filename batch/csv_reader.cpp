#include "batch/csv_reader.h"

#include <sstream>

namespace batch {

namespace {

bool IsSkippable(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
        ++i;
    }
    return i == line.size() || line[i] == '#';
}

} // namespace

bool CsvReader::ReadPhysicalLine(std::string& line) {
    if (!std::getline(in_, line)) {
        return false;
    }
    ++line_;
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
