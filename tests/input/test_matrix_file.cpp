// SPDX-License-Identifier: BSD-3-Clause
// A correlation matrix read from a file or from typed cells: every form the
// file may take gives the same cells, and every fault is named by its row and
// column (or by what is wrong with the whole), never guessed around.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/matrix_file.h"

namespace {

using Texts = std::vector<std::string>;

// The 3 x 3 matrix the accepted files below all hold.
const Texts kThree = {"1", "0.5", "-.2", "0.5", "1", "0.4", "-.2", "0.4", "1"};

// Separators, comments and line ends must leave no trace in the result. A lower triangle is
// mirrored into all nine cells, row by row, and differs from the full form only in its
// LowerTriangle flag.
TEST(MatrixFile, EveryFormItTakesGivesTheSameCells) {
    const struct {
        const char* row;
        const char* text;
        bool lower;
    } cases[] = {
        {"CSV, full", "1,0.5,-.2\n0.5,1,0.4\n-.2,0.4,1\n", false},
        {"blanks and tabs, full", "1 0.5 -.2\n 0.5\t1  0.4\n-.2 0.4 1", false},
        {"semicolons with blanks around", "1 ; 0.5 ; -.2\n0.5;1;0.4\n-.2;0.4;1", false},
        {"CSV, lower triangle", "1\n0.5,1\n-.2,0.4,1\n", true},
        {"blanks, lower triangle", "1\n0.5 1\n-.2 0.4 1", true},
        {"diagonal written 1.000", "1.000\n0.5 1.0\n-.2 0.4 1.00", true},
        {"blank lines, comments, a trailing separator, CR LF and a byte order mark",
         "\xEF\xBB\xBF# correlations of the three tests\r\n\r\n1,0.5,-.2,\r\n"
         "0.5,1,0.4, # the second\r\n  \r\n-.2,0.4,1\r\n# end\r\n",
         false},
    };
    for (const auto& c : cases) {
        // Size 3 states what the caller needs, while 0 leaves the size to be taken from the file;
        // both must arrive at 3.
        for (const std::size_t size : {std::size_t{3}, std::size_t{0}}) {
            const input::MatrixReading m = input::ReadMatrixFile(c.text, size);
            ASSERT_TRUE(m.Ok()) << c.row << ": " << m.Error;
            EXPECT_EQ(m.Size, 3u) << c.row;
            // Off the diagonal the texts stay as written, so "-.2" does not become "-0.2". The
            // diagonal is normalised: "1.000" and "1.0" both come out as "1".
            EXPECT_EQ(m.Texts, kThree) << c.row;
            EXPECT_EQ(m.LowerTriangle, c.lower) << c.row;
            EXPECT_EQ(m.Values, (std::vector<double>{1, 0.5, -.2, 0.5, 1, 0.4, -.2, 0.4, 1}))
                << c.row;
        }
    }
    // A 1 x 1 matrix is its own triangle; the smallest triangle with a value.
    EXPECT_TRUE(input::ReadMatrixFile("1\n", 1).Ok());
    // The one value below the diagonal must appear twice, at row 2, column 1 and mirrored at row
    // 1, column 2.
    EXPECT_EQ(input::ReadMatrixFile("1\n-0.25 1\n", 2).Texts, (Texts{"1", "-0.25", "-0.25", "1"}));
}

// The messages show how the form is settled. The number of rows must fit first; then the length of
// row 1 decides, 3 numbers meaning a full matrix and 1 a lower triangle, and each later row is
// held to that choice. This is why "0.5,1,0.4" is a fault after a first row of "1" but right in a
// full matrix.
TEST(MatrixFile, RefusesWhatItCannotTakeNamingWhere) {
    // Once a row has commas, blanks no longer separate its cells: "0 4" is a single bad cell, not
    // two numbers. Two commas in a row make an empty cell, whereas the trailing comma in the
    // accepted files adds none. Values are quoted as the file has them, such as -.3.
    const struct {
        const char* row;
        const char* text;
        const char* message;
    } cases[] = {
        {"nothing", "\n# only a comment\n\n", "the file holds no numbers"},
        {"too many rows", "1,0,0,0\n0,1,0,0\n0,0,1,0\n0,0,0,1\n",
         "the file holds 4 rows of numbers, but the matrix is 3 x 3: it needs 3 rows"},
        {"too few rows", "1,0.5\n0.5,1\n",
         "the file holds 2 rows of numbers, but the matrix is 3 x 3: it needs 3 rows"},
        {"first row neither full nor a triangle's", "1,0.5\n0.5,1\n0,0,1\n",
         "row 1 has 2 numbers, but a 3 x 3 matrix has 3 in every row, or 1 in its first row "
         "when only its lower triangle is given"},
        {"a full row short", "1,0.5,-.2\n0.5,1\n-.2,0.4,1\n",
         "row 2 has 2 numbers, not 3 as every row of a full 3 x 3 matrix"},
        {"a triangle's row past the diagonal", "1\n0.5,1,0.4\n-.2,0.4,1\n",
         "row 2 has 3 numbers, not 2 as row 2 of a lower triangle (it ends at the diagonal)"},
        {"not a number", "1\n0.5,1\n-.2,abc,1\n", "'abc' is not a number (row 3, column 2)"},
        {"a blank inside a number", "1,0.5,-.2\n0.5,1,0 4\n-.2,0.4,1\n",
         "'0 4' is not a number (row 2, column 3)"},
        {"an empty cell", "1,,-.2\n0.5,1,0.4\n-.2,0.4,1\n", "row 1, column 2 is empty"},
        {"outside [-1, 1]", "1\n1.2,1\n-.2,0.4,1\n",
         "row 2, column 1 must be from -1 to 1, not 1.2"},
        {"diagonal not 1", "1\n0.5,0.95\n-.2,0.4,1\n",
         "row 2, column 2 is on the diagonal and must be 1, not 0.95"},
        {"asymmetric full matrix", "1,0.5,-.2\n0.5,1,0.4\n-.3,0.4,1\n",
         "the matrix is not symmetric: row 3, column 1 holds -.3 but row 1, column 3 holds -.2"},
    };
    for (const auto& c : cases) {
        const input::MatrixReading m = input::ReadMatrixFile(c.text, 3);
        EXPECT_EQ(m.Error, c.message) << c.row;
        // A refused file hands over no cells at all, so a caller cannot go on with a matrix that
        // was read halfway.
        EXPECT_TRUE(m.Texts.empty()) << c.row;
    }
}

TEST(MatrixCells, TypedCellsAreCheckedAsAWhole) {
    // Cells come row by row, all nine of them. The diagonal here holds "", "x" and "", and still
    // yields "1" three times, while " 0.5" and "0.5 " lose their blanks and so count as symmetric.
    const input::MatrixReading good =
        input::ReadMatrixCells(3, {"", " 0.5", "-.2", "0.5 ", "x", "0.4", "-.2", "0.4", ""});
    ASSERT_TRUE(good.Ok()) << good.Error; // the diagonal's texts are not read
    EXPECT_EQ(good.Texts, kThree);

    // Each of the first four faults can be seen in one cell or one mirrored pair. The last cannot:
    // 0.9, 0.9 and 0.2 are each valid and symmetric, but the determinant is 1 + 2(0.9)(0.9)(0.2) -
    // 0.81 - 0.81 - 0.04 = -0.336. Its message therefore names no cell and describes the matrix as
    // a whole.
    const struct {
        const char* row;
        Texts cells;
        const char* message;
    } cases[] = {
        {"empty", {"1", "", "0", "0.5", "1", "0", "0", "0", "1"}, "row 1, column 2 is empty"},
        {"not a number",
         {"1", "0.5", "0", "0.5", "1", "-", "0", "0", "1"},
         "'-' is not a number (row 2, column 3)"},
        {"outside",
         {"1", "0.5", "0", "0.5", "1", "0", "0", "-1.01", "1"},
         "row 3, column 2 must be from -1 to 1, not -1.01"},
        {"asymmetric",
         {"1", "0.5", "0", "0.6", "1", "0", "0", "0", "1"},
         "the matrix is not symmetric: row 2, column 1 holds 0.6 but row 1, column 2 holds 0.5"},
        {"not positive definite",
         {"1", "0.9", "0.9", "0.9", "1", "0.2", "0.9", "0.2", "1"},
         "the correlation matrix is not positive definite, so these correlations cannot all "
         "hold at once in one sample: check that each value stands in its own row and column "
         "with its right sign, and that all of them come from the same sample"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(input::ReadMatrixCells(3, c.cells).Error, c.message) << c.row;

    // Singular is no fault here: the analyses say what it means for them.
    EXPECT_TRUE(
        input::ReadMatrixCells(3, {"1", "1", "0.5", "1", "1", "0.5", "0.5", "0.5", "1"}).Ok());
    // The determinant is 1 - 1 = 0, exactly on the border, and that is not reported. A test that
    // demanded strictly positive pivots would refuse this matrix.
    EXPECT_FALSE(input::MatrixNotPositiveDefinite(2, {1, -1, -1, 1}).has_value());
    // Here the determinant is 1 + 2(0.8)(0.8)(-0.2) - 0.64 - 0.64 - 0.04 = -0.576, clearly below
    // 0, so a message must come back.
    EXPECT_TRUE(input::MatrixNotPositiveDefinite(3, {1, .8, .8, .8, 1, -.2, .8, -.2, 1}));
}

} // namespace
