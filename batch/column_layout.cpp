// SPDX-License-Identifier: BSD-3-Clause
#include "batch/column_layout.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "batch/batch_job.h"
#include "batch/cell_text.h"
#include "batch/message_text.h"

namespace batch {

namespace {

// An input every file must give: no default to fall back on.
bool MustBeGiven(const analyses::InputSpec& input) {
    return input.Required && input.Default.empty();
}

} // namespace

bool IsHeader(const CsvRecord& first) {
    if (first.Fields.empty()) {
        return false;
    }
    const std::string trimmed = Trim(first.Fields[0]);
    // A blank first field counts as a header whose first column is unnamed.
    if (trimmed.empty()) {
        return true;
    }
    // Only the first character decides: "-3.5" and even "2nd" are data, "id" is a header.
    return std::string(kNumberStartChars).find(trimmed[0]) == std::string::npos;
}

ColumnLayout LayoutFromHeader(const CsvRecord& header, const analyses::Analysis& analysis) {
    std::map<std::string, std::size_t> positions;
    for (std::size_t i = 0; i < header.Fields.size(); ++i) {
        const std::string name = Lower(Trim(header.Fields[i]));
        if (name.empty()) {
            continue;
        }
        if (!positions.emplace(name, i).second) {
            throw InputError("line " + std::to_string(header.LineNumber) + ": the column \"" +
                             EchoedSafely(name, {name}) + "\" is named twice");
        }
    }
    ColumnLayout layout;
    // A row with a field more or less than the header has lost its place: a
    // decimal comma without quotes splits a number in two and shifts the
    // columns after it.
    layout.Width = header.Fields.size();
    layout.FromHeader = true;
    // A slip of the keyboard first: it is why a required column is missing.
    std::vector<std::string> known{"id"};
    for (const analyses::InputSpec& input : analysis.Inputs)
        known.push_back(input.Name);
    for (const std::string& field : header.Fields) {
        const std::string name = Lower(Trim(field));
        if (name.empty() || std::find(known.begin(), known.end(), name) != known.end())
            continue;
        const std::string nearest = NearestName(name, known);
        if (!nearest.empty())
            throw InputError("line " + std::to_string(header.LineNumber) + ": the column \"" +
                             EchoedSafely(name, {name}) + "\" is not an input of " + analysis.Name +
                             "; did you mean \"" + nearest + "\"?");
        layout.Unknown.push_back(Trim(field));
    }
    for (const analyses::InputSpec& input : analysis.Inputs) {
        const auto found = positions.find(input.Name);
        if (found != positions.end()) {
            layout.Inputs.emplace_back(input.Name, found->second);
        } else if (MustBeGiven(input)) {
            throw InputError("line " + std::to_string(header.LineNumber) +
                             ": the header has no column \"" + input.Name + "\"");
        }
    }
    if (const auto id = positions.find("id"); id != positions.end()) {
        layout.Id = static_cast<int>(id->second);
    }
    return layout;
}

ColumnLayout HeaderlessLayout(const analyses::Analysis& analysis) {
    ColumnLayout layout;
    std::string names;
    for (const analyses::InputSpec& input : analysis.Inputs) {
        if (MustBeGiven(input)) {
            // The size before the append is the next free column: the first such input gets 0, the
            // second 1.
            layout.Inputs.emplace_back(input.Name, layout.Inputs.size());
            names += (names.empty() ? "" : ",") + input.Name;
        }
    }
    // Checked after the loop because the message lists the names gathered there.
    if (!analysis.HeaderOptional) {
        throw InputError("line 1: the first line must be a header naming the columns (" +
                         std::string("id,") + names + ", ...)");
    }
    // Id stays -1 here: a file without a header has room for the required inputs alone.
    layout.Width = layout.Inputs.size();
    return layout;
}

} // namespace batch
