// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Small symmetric matrices (a handful of tests or covariates): the checks a
// correlation matrix must pass before anything is computed from it, and the
// few operations the multivariate analyses need (Cholesky factor, inverse,
// solving, quadratic forms). Double precision throughout; the matrices are
// at most a few dozen rows.

#include <cstddef>
#include <vector>

namespace numerics {

class SquareMatrix {
  public:
    SquareMatrix() = default;
    explicit SquareMatrix(std::size_t size) : size_(size), values_(size * size, 0.0) {}
    // `rowByRow` holds size × size values, the first row first.
    static SquareMatrix FromRows(std::size_t size, const std::vector<double>& rowByRow);
    static SquareMatrix Identity(std::size_t size);

    std::size_t Size() const { return size_; }
    double& operator()(std::size_t row, std::size_t column) {
        return values_[row * size_ + column];
    }
    double operator()(std::size_t row, std::size_t column) const {
        return values_[row * size_ + column];
    }
    const std::vector<double>& RowByRow() const { return values_; }

  private:
    std::size_t size_ = 0;
    std::vector<double> values_;
};

// Eigenvalues of a symmetric matrix (cyclic Jacobi rotations; the upper
// triangle is read), in ascending order.
std::vector<double> SymmetricEigenvalues(const SquareMatrix& a);

// What is wrong with a correlation matrix, the first fault found in this
// order: an entry outside [-1, 1], a diagonal entry other than 1, an
// asymmetric pair, a negative eigenvalue (beyond the tolerance), an
// eigenvalue within the tolerance of 0 (singular: one variable is a linear
// function of the others).
enum class MatrixFault {
    None,
    OutsideRange,
    DiagonalNotOne,
    NotSymmetric,
    NotPositiveDefinite,
    Singular
};

struct MatrixCheck {
    MatrixFault Fault = MatrixFault::None;
    std::size_t Row = 0; // the entry at fault (for the first three faults), counted from 0
    std::size_t Column = 0;
    double SmallestEigenvalue = 0;
};

constexpr double kEigenvalueTolerance = 1e-10;

MatrixCheck CheckCorrelationMatrix(const SquareMatrix& r);

// The lower triangular L with L·Lᵀ = a, for a symmetric positive definite a;
// false (and `lower` unspecified) when a pivot is not positive.
bool CholeskyFactor(const SquareMatrix& a, SquareMatrix& lower);

// a⁻¹·b and a⁻¹ for a symmetric positive definite a (through its Cholesky
// factor); throw std::domain_error when a is not positive definite.
std::vector<double> SolvePositiveDefinite(const SquareMatrix& a, const std::vector<double>& b);
SquareMatrix InversePositiveDefinite(const SquareMatrix& a);

// xᵀ·a⁻¹·x for a symmetric positive definite a.
double InverseQuadraticForm(const SquareMatrix& a, const std::vector<double>& x);

// The covariance matrix D·R·D, D = diag(sds).
SquareMatrix CovarianceFrom(const SquareMatrix& correlations, const std::vector<double>& sds);

// The rows and columns `indices` of a, in that order.
SquareMatrix SubMatrix(const SquareMatrix& a, const std::vector<std::size_t>& indices);

} // namespace numerics
