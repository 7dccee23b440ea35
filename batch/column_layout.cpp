// SPDX-License-Identifier: BSD-3-Clause
#include "batch/column_layout.h"

#include <cctype>
#include <map>
#include <string>

#include "batch/batch_job.h"
#include "batch/cell_text.h"

namespace batch {

bool IsHeader(const CsvRecord& first) {
    if (first.Fields.empty()) {
        return false;
    }
    const std::string trimmed = Trim(first.Fields[0]);
    if (trimmed.empty()) {
        return true;
    }
    const unsigned char c = static_cast<unsigned char>(trimmed[0]);
    return !(std::isdigit(c) || c == '-' || c == '.' || c == '+');
}

ColumnLayout LayoutFromHeader(const CsvRecord& header) {
    std::map<std::string, std::size_t> positions;
    for (std::size_t i = 0; i < header.Fields.size(); ++i) {
        const std::string name = Lower(Trim(header.Fields[i]));
        if (name.empty()) {
            continue;
        }
        if (!positions.emplace(name, i).second) {
            throw InputError("line " + std::to_string(header.LineNumber) + ": the column \"" +
                             name + "\" is named twice");
        }
    }
    ColumnLayout layout;
    // A row with a field more or less than the header has lost its place: a
    // decimal comma without quotes splits a number in two and shifts the
    // columns after it.
    layout.Width = header.Fields.size();
    layout.FromHeader = true;
    for (int k = 0; k < analysis::kFieldCount; ++k) {
        const char* column = analysis::kFields[static_cast<std::size_t>(k)].Column;
        const auto found = positions.find(column);
        if (found == positions.end()) {
            throw InputError("line " + std::to_string(header.LineNumber) +
                             ": the header has no column \"" + column + "\"");
        }
        layout.Required[static_cast<std::size_t>(k)] = found->second;
    }
    if (const auto id = positions.find("id"); id != positions.end()) {
        layout.Id = static_cast<int>(id->second);
    }
    if (const auto test = positions.find("test"); test != positions.end()) {
        layout.Test = static_cast<int>(test->second);
    }
    return layout;
}

ColumnLayout HeaderlessLayout() {
    ColumnLayout layout;
    for (std::size_t k = 0; k < layout.Required.size(); ++k) {
        layout.Required[k] = k;
    }
    return layout;
}

} // namespace batch
