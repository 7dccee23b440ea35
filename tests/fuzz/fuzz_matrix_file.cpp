// SPDX-License-Identifier: BSD-3-Clause
// Fuzz target: a correlation matrix file's text, read for a matrix of a
// given size or of any. Either the matrix is read whole (Size x Size texts
// and values, 1 on the diagonal, symmetric, every value in [-1, 1]), its
// texts read back as typed cells to the same values (or refused only for
// correlations that cannot hold together), or the file is refused with a message and, when it names
// a cell, one inside the matrix it asked for.
//
// Input: the first byte is the size asked for (0: any; 1 to 12), the rest the
// file's text.

#include <cmath>
#include <string>

#include "fuzz_support.h"
#include "input/matrix_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t asked = data[0] % 13;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const input::MatrixReading matrix = input::ReadMatrixFile(text, asked);
    if (!matrix.Ok()) {
        FUZZ_CHECK(matrix.Texts.empty() && matrix.Values.empty());
        if (asked > 0) {
            FUZZ_CHECK(matrix.Row <= asked && matrix.Column <= asked);
        }
        return 0;
    }
    const std::size_t n = matrix.Size;
    FUZZ_CHECK(n > 0);
    FUZZ_CHECK(asked == 0 || n == asked);
    FUZZ_CHECK(matrix.Texts.size() == n * n && matrix.Values.size() == n * n);
    for (std::size_t i = 0; i < n; ++i) {
        FUZZ_CHECK(matrix.Values[i * n + i] == 1);
        for (std::size_t j = 0; j < n; ++j) {
            const double v = matrix.Values[i * n + j];
            FUZZ_CHECK(v >= -1 && v <= 1);
            FUZZ_CHECK(v == matrix.Values[j * n + i]);
        }
    }
    // The cells as typed: the same values, or the same matrix refused as
    // one whose correlations cannot hold together (which the file reader
    // leaves to the reading of the request).
    const input::MatrixReading again = input::ReadMatrixCells(n, matrix.Texts);
    if (again.Ok()) {
        FUZZ_CHECK(again.Values == matrix.Values);
    } else {
        FUZZ_CHECK(again.Row == 0 && input::MatrixNotPositiveDefinite(n, matrix.Values));
    }
    return 0;
}
