// SPDX-License-Identifier: BSD-3-Clause
#include "input/matrix_file.h"

#include "input/field_reading.h"
#include "numerics/symmetric_matrix.h"
#include "numerics/trim.h"

namespace input {

const char* const kMatrixFileGuidance =
    "A matrix file is a plain text file with one row of the matrix on each line. "
    "The numbers are separated by commas (a CSV file), semicolons, blanks or tabs, "
    "with a point as the decimal separator. "
    "Give either the full square matrix, which must then be symmetric, or only its "
    "lower triangle: the first line holds 1, the second the first correlation and 1, "
    "and so on, each line ending at the diagonal. "
    "The file has as many lines of numbers as the matrix has rows; every value lies "
    "between -1 and 1, and the diagonal holds 1. "
    "Blank lines, and anything after a # on a line, are left out.";

namespace {

std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string SizeWords(std::size_t size) {
    return std::to_string(size) + " x " + std::to_string(size);
}

// The fields of one line, without its comment; none for a blank line.
std::vector<std::string> SplitLine(std::string line) {
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos)
        line.erase(hash);
    std::vector<std::string> fields;
    if (line.find_first_of(",;") != std::string::npos) {
        std::string field;
        for (const char c : line) {
            if (c == ',' || c == ';') {
                fields.push_back(numerics::Trim(field));
                field.clear();
            } else {
                field += c;
            }
        }
        fields.push_back(numerics::Trim(field));
        if (fields.back().empty())
            fields.pop_back(); // a separator ending the line
        return fields;
    }
    std::size_t start = line.find_first_not_of(numerics::kBlanks);
    while (start != std::string::npos) {
        const std::size_t end = line.find_first_of(numerics::kBlanks, start);
        fields.push_back(line.substr(start, end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(numerics::kBlanks, end);
    }
    return fields;
}

// One cell's text, counted from 0: its value, or why it has none. The
// diagonal must be 1; any other cell from -1 to 1.
std::optional<std::string> ReadCell(const std::string& text, std::size_t row, std::size_t column,
                                    double& value) {
    const FieldReading reading =
        ReadCheckedField(RangeCheck::None, text, std::string(), FieldSource::Table);
    const std::string place = MatrixPlace(row + 1, column + 1);
    if (!reading.Ok()) {
        if (reading.Error->Problem == FieldProblem::Empty)
            return place + " is empty";
        return "'" + numerics::Trim(text) + "' is not a number (" + place + ")";
    }
    if (row == column && reading.Value != 1)
        return place + " is on the diagonal and must be 1, not " + numerics::Trim(text);
    if (!(reading.Value >= -1 && reading.Value <= 1))
        return place + " must be from -1 to 1, not " + numerics::Trim(text);
    value = reading.Value;
    return std::nullopt;
}

MatrixReading Refused(std::string error, std::size_t row = 0, std::size_t column = 0) {
    MatrixReading refused;
    refused.Error = std::move(error);
    refused.Row = row;
    refused.Column = column;
    return refused;
}

// The reading refused at its first asymmetric pair (the lower cell named), or
// nothing.
std::optional<MatrixReading> AsymmetricPair(const MatrixReading& m) {
    for (std::size_t i = 0; i < m.Size; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (m.Values[i * m.Size + j] != m.Values[j * m.Size + i])
                return Refused("the matrix is not symmetric: " + MatrixPlace(i + 1, j + 1) +
                                   " holds " + m.Texts[i * m.Size + j] + " but " +
                                   MatrixPlace(j + 1, i + 1) + " holds " + m.Texts[j * m.Size + i],
                               i + 1, j + 1);
    return std::nullopt;
}

} // namespace

std::string MatrixPlace(std::size_t row, std::size_t column) {
    return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

std::optional<std::string> MatrixNotPositiveDefinite(std::size_t size,
                                                     const std::vector<double>& rowByRow) {
    const numerics::MatrixCheck check =
        numerics::CheckCorrelationMatrix(numerics::SquareMatrix::FromRows(size, rowByRow));
    if (check.Fault != numerics::MatrixFault::NotPositiveDefinite)
        return std::nullopt;
    return std::string("the correlation matrix is not positive definite, so these correlations "
                       "cannot all hold at once in one sample: check that each value stands in "
                       "its own row and column with its right sign, and that all of them come "
                       "from the same sample");
}

MatrixReading ReadMatrixFile(const std::string& text, std::size_t size) {
    std::vector<std::vector<std::string>> rows;
    std::size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::vector<std::string> fields = SplitLine(text.substr(start, end - start));
        if (!fields.empty())
            rows.push_back(std::move(fields));
        start = end + 1;
    }
    if (rows.empty())
        return Refused("the file holds no numbers");
    if (size == 0)
        size = rows.size();
    if (rows.size() != size)
        return Refused("the file holds " + Count(rows.size(), "row", "rows") +
                       " of numbers, but the matrix is " + SizeWords(size) + ": it needs " +
                       Count(size, "row", "rows"));
    MatrixReading m;
    m.Size = size;
    m.LowerTriangle = size > 1 && rows[0].size() == 1;
    if (!m.LowerTriangle && rows[0].size() != size)
        return Refused("row 1 has " + Count(rows[0].size(), "number", "numbers") + ", but a " +
                       SizeWords(size) + " matrix has " + std::to_string(size) +
                       " in every row, or 1 in its first row when only its lower triangle "
                       "is given");
    for (std::size_t i = 1; i < size; ++i) {
        const std::size_t wanted = m.LowerTriangle ? i + 1 : size;
        if (rows[i].size() != wanted)
            return Refused(
                "row " + std::to_string(i + 1) + " has " +
                Count(rows[i].size(), "number", "numbers") + ", not " + std::to_string(wanted) +
                (m.LowerTriangle ? " as row " + std::to_string(i + 1) +
                                       " of a lower triangle (it ends at the diagonal)"
                                 : " as every row of a full " + SizeWords(size) + " matrix"));
    }
    m.Texts.assign(size * size, std::string());
    m.Values.assign(size * size, 0.0);
    for (std::size_t i = 0; i < size; ++i) {
        for (std::size_t j = 0; j < rows[i].size(); ++j) {
            double value = 0;
            if (auto error = ReadCell(rows[i][j], i, j, value))
                return Refused(std::move(*error), i + 1, j + 1);
            m.Texts[i * size + j] = i == j ? "1" : rows[i][j];
            m.Values[i * size + j] = value;
            if (m.LowerTriangle) {
                m.Texts[j * size + i] = m.Texts[i * size + j];
                m.Values[j * size + i] = value;
            }
        }
    }
    if (auto refused = AsymmetricPair(m))
        return std::move(*refused);
    return m;
}

MatrixReading ReadMatrixCells(std::size_t size, const std::vector<std::string>& texts) {
    if (texts.size() != size * size)
        return Refused("a " + SizeWords(size) + " matrix has " + std::to_string(size * size) +
                       " cells, not " + std::to_string(texts.size()));
    MatrixReading m;
    m.Size = size;
    m.Texts.assign(size * size, "1");
    m.Values.assign(size * size, 1.0);
    for (std::size_t i = 0; i < size; ++i) {
        for (std::size_t j = 0; j < size; ++j) {
            if (i == j)
                continue;
            double value = 0;
            if (auto error = ReadCell(texts[i * size + j], i, j, value))
                return Refused(std::move(*error), i + 1, j + 1);
            m.Texts[i * size + j] = numerics::Trim(texts[i * size + j]);
            m.Values[i * size + j] = value;
        }
    }
    if (auto refused = AsymmetricPair(m))
        return std::move(*refused);
    if (auto error = MatrixNotPositiveDefinite(size, m.Values))
        return Refused(std::move(*error));
    return m;
}

} // namespace input
