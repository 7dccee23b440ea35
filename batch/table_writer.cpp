// SPDX-License-Identifier: BSD-3-Clause
#include "batch/table_writer.h"

#include "analyses/description.h"

#include <ostream>

#include "analyses/cell_text.h"

namespace batch {

namespace {

// Writes the CSV table, a header line and one line per row. Ids and text cells pass through
// CsvQuote, which wraps a text only if it holds a comma, a quote or a line break and doubles the
// quotes inside, so a"b becomes "a""b". Number cells are formatted either to their own decimals or
// by ShortestRoundTrip, which uses to_chars or, under Emscripten, the printf version below.
std::string CsvQuote(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

void WriteTableHeader(std::ostream& out, const std::vector<const analyses::OutputSpec*>& columns) {
    out << "id";
    for (const analyses::OutputSpec* column : columns)
        out << ',' << column->Column;
    out << "," << analyses::kWarningsColumn << "\r\n";
}

void WriteTableRow(std::ostream& out, const std::string& id,
                   const std::vector<analyses::Cell>& cells,
                   const std::vector<std::string>& warnings, NumberStyle style) {
    const analyses::CellNumbers numbers =
        style == NumberStyle::Full ? analyses::CellNumbers::Full : analyses::CellNumbers::Printed;
    out << CsvQuote(id);
    for (const analyses::Cell& cell : cells)
        out << ',' << CsvQuote(analyses::CellText(cell, numbers));
    std::string joined;
    for (const std::string& warning : warnings)
        joined += (joined.empty() ? "" : "; ") + warning;
    out << ',' << CsvQuote(joined) << "\r\n";
}

} // namespace batch
