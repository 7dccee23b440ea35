// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A correlation matrix typed cell by cell or read from a text file, for the
// matrix entry of every front end (the desktop's Matrix Entry window, the
// page's grid). The file format is forgiving where the request's one line
// is strict: a CSV or blank-separated file, the full matrix or its lower
// triangle, blank lines, comments and a trailing separator. Whatever it
// takes is handed on as the texts of the cells, which the request reader
// then reads exactly as if they had been typed.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace input {

// The guidance on a matrix file, for the panel beside the matrix entry.
extern const char* const kMatrixFileGuidance;

// A matrix as read: the text of every cell row by row (the diagonal "1"),
// and the values. Error is the first fault found, a line without a full stop
// naming the row and column where there is one; the cells are empty then.
struct MatrixReading {
    std::size_t Size = 0;
    std::vector<std::string> Texts; // Size × Size, the first row first
    std::vector<double> Values;     // Size × Size
    bool LowerTriangle = false;     // the file gave only the lower triangle
    std::string Error;
    std::size_t Row = 0; // the cell at fault, counted from 1; 0 when the fault is the whole's
    std::size_t Column = 0;

    bool Ok() const { return Error.empty(); }
};

// A matrix file's text. `size` is the number of rows the matrix must have;
// 0 takes as many as the file holds. One row a line; the numbers separated
// by commas or semicolons (then blanks around them do not count), or else by
// blanks and tabs; a point as the decimal separator. Either every row is
// full, or row i holds its first i values (the lower triangle with the
// diagonal), the upper triangle then mirroring it. Ignored: blank lines, a
// '#' and what follows it on its line, a separator ending a line, carriage
// returns and a UTF-8 byte order mark.
MatrixReading ReadMatrixFile(const std::string& text, std::size_t size);

// The cells of a `size` × `size` matrix as typed, row by row (the diagonal's
// texts are not read: it is 1). Refused: an empty cell, a text that is not
// a number, a value outside [-1, 1], an asymmetric pair, and a matrix whose
// correlations cannot hold together (MatrixNotPositiveDefinite).
MatrixReading ReadMatrixCells(std::size_t size, const std::vector<std::string>& texts);

// The message for a symmetric matrix with 1 on its diagonal and every value
// in [-1, 1] that is not positive definite (beyond the eigenvalue
// tolerance); nothing for one that is, or that is only singular (the
// analyses say in their own words what a singular matrix means for them).
std::optional<std::string> MatrixNotPositiveDefinite(std::size_t size,
                                                     const std::vector<double>& rowByRow);

// "row 2, column 1", counted from 1.
std::string MatrixPlace(std::size_t row, std::size_t column);

} // namespace input
