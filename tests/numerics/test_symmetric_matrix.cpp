// SPDX-License-Identifier: BSD-3-Clause
#include "numerics/symmetric_matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace numerics {
namespace {

TEST(SymmetricMatrix, EigenvaluesOfAnEqualCorrelationMatrix) {
    // k tests all correlating r: eigenvalues 1 + (k - 1)r once and 1 - r k - 1 times.
    const double r = 0.3;
    SquareMatrix m(4);
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            m(i, j) = i == j ? 1 : r;
    const std::vector<double> values = SymmetricEigenvalues(m);
    ASSERT_EQ(values.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(values[i], 1 - r, 1e-14);
    EXPECT_NEAR(values[3], 1 + 3 * r, 1e-14);
}

TEST(SymmetricMatrix, CorrelationFaultsInTheirOrder) {
    struct Case {
        std::vector<double> Rows;
        MatrixFault Fault;
    };
    const Case cases[] = {
        {{1, 0.5, 0.5, 1}, MatrixFault::None},
        {{1, 1.2, 1.2, 1}, MatrixFault::OutsideRange},
        {{0.9, 0.5, 0.5, 1}, MatrixFault::DiagonalNotOne},
        {{1, 0.5, 0.45, 1}, MatrixFault::NotSymmetric},
        {{1, 1, 1, 1}, MatrixFault::Singular},
        {{1, .9, .9, .9, 1, .2, .9, .2, 1}, MatrixFault::NotPositiveDefinite},
        // .6² + .8² = 1 with uncorrelated covariates: the task is a linear
        // function of them.
        {{1, .6, .8, .6, 1, 0, .8, 0, 1}, MatrixFault::Singular},
    };
    for (const Case& c : cases) {
        const std::size_t n = c.Rows.size() == 4 ? 2 : 3;
        EXPECT_EQ(CheckCorrelationMatrix(SquareMatrix::FromRows(n, c.Rows)).Fault, c.Fault)
            << c.Rows[1] << " " << c.Rows[2];
    }
}

TEST(SymmetricMatrix, InverseSolveAndQuadraticFormAgree) {
    const SquareMatrix r = SquareMatrix::FromRows(3, {1, .5, .3, .5, 1, .2, .3, .2, 1});
    const SquareMatrix s = CovarianceFrom(r, {10, 15, 2});
    const SquareMatrix inverse = InversePositiveDefinite(s);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            double sum = 0;
            for (std::size_t k = 0; k < 3; ++k)
                sum += s(i, k) * inverse(k, j);
            EXPECT_NEAR(sum, i == j ? 1 : 0, 1e-14);
        }
    const std::vector<double> x{3, -4, 1};
    const std::vector<double> solved = SolvePositiveDefinite(s, x);
    double viaSolve = 0;
    for (std::size_t i = 0; i < 3; ++i)
        viaSolve += x[i] * solved[i];
    EXPECT_NEAR(InverseQuadraticForm(s, x), viaSolve, 1e-15);
    EXPECT_THROW(InversePositiveDefinite(SquareMatrix::FromRows(2, {1, 1, 1, 1})),
                 std::domain_error);
}

} // namespace
} // namespace numerics
