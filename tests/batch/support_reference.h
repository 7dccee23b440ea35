// SPDX-License-Identifier: BSD-3-Clause
// Comparing the batch command's table with a file of cases computed by an
// independent implementation: the files' rows as named cells, ';'-separated
// lists, and the two tolerances (exact values, relative with an absolute
// floor; Monte Carlo values within 4 combined standard errors).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace batch_test::reference {

using Row = std::map<std::string, std::string>;

// The rows of a CSV text with a header, each cell under its column's name.
// The files hold no quoted cells.
inline std::vector<Row> ReadTable(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> header;
    std::vector<Row> rows;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream fields(line);
        while (std::getline(fields, cell, ','))
            cells.push_back(cell);
        if (line.back() == ',')
            cells.push_back("");
        if (header.empty()) {
            header = cells;
            continue;
        }
        Row row;
        for (std::size_t i = 0; i < header.size(); ++i)
            row[header[i]] = i < cells.size() ? cells[i] : "";
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<double> Numbers(const std::string& list) {
    std::vector<double> numbers;
    std::string item;
    std::istringstream in(list);
    while (std::getline(in, item, ';'))
        numbers.push_back(std::strtod(item.c_str(), nullptr));
    return numbers;
}

// The input columns of `rows` (those named) as a CSV text for the command.
inline std::string InputCsv(const std::vector<Row>& rows, const std::vector<std::string>& columns) {
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i)
        text += (i ? "," : "") + columns[i];
    text += "\n";
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            text += (i ? "," : "") + row.at(columns[i]);
        text += "\n";
    }
    return text;
}

// |yours − reference| ≤ relative·|reference|, or ≤ absolute; each element of
// a list. A failure names the row and the column.
inline void ExpectExact(const std::string& where, const std::string& yours,
                        const std::string& reference, double relative, double absolute) {
    const std::vector<double> a = Numbers(yours);
    const std::vector<double> b = Numbers(reference);
    ASSERT_EQ(a.size(), b.size()) << where << ": \"" << yours << "\" against \"" << reference
                                  << "\"";
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double allowed = std::fmax(relative * std::fabs(b[i]), absolute);
        EXPECT_LE(std::fabs(a[i] - b[i]), allowed)
            << where << "[" << i << "]: " << a[i] << " against " << b[i];
    }
}

// |yours − reference| ≤ 4·√(se_yours² + se_reference²).
inline void ExpectWithinMonteCarlo(const std::string& where, double yours, double yourSe,
                                   double reference, double referenceSe) {
    const double allowed = 4 * std::sqrt(yourSe * yourSe + referenceSe * referenceSe);
    EXPECT_LE(std::fabs(yours - reference), allowed)
        << where << ": " << yours << " (se " << yourSe << ") against " << reference << " (se "
        << referenceSe << ")";
}

} // namespace batch_test::reference
