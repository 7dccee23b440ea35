// SPDX-License-Identifier: BSD-3-Clause
#include "numerics/symmetric_matrix.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace numerics {

SquareMatrix SquareMatrix::FromRows(std::size_t size, const std::vector<double>& rowByRow) {
    if (rowByRow.size() != size * size)
        throw std::invalid_argument("SquareMatrix::FromRows: wrong number of values");
    SquareMatrix m(size);
    m.values_ = rowByRow;
    return m;
}

SquareMatrix SquareMatrix::Identity(std::size_t size) {
    SquareMatrix m(size);
    for (std::size_t i = 0; i < size; ++i)
        m(i, i) = 1.0;
    return m;
}

std::vector<double> SymmetricEigenvalues(const SquareMatrix& input) {
    const std::size_t n = input.Size();
    SquareMatrix a(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i; j < n; ++j)
            a(i, j) = a(j, i) = input(i, j);
    // Cyclic Jacobi: each sweep zeroes every off-diagonal entry in turn; for
    // these sizes it converges to the last bit in a few sweeps and, unlike a
    // Cholesky attempt, tells how far from singular the matrix is.
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                off += a(i, j) * a(i, j);
        if (off == 0)
            break;
        for (std::size_t p = 0; p < n; ++p) {
            for (std::size_t q = p + 1; q < n; ++q) {
                if (a(p, q) == 0)
                    continue;
                const double theta = (a(q, q) - a(p, p)) / (2 * a(p, q));
                const double t =
                    (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1 / std::sqrt(t * t + 1);
                const double s = t * c;
                for (std::size_t k = 0; k < n; ++k) {
                    const double akp = a(k, p);
                    const double akq = a(k, q);
                    a(k, p) = c * akp - s * akq;
                    a(k, q) = s * akp + c * akq;
                }
                for (std::size_t k = 0; k < n; ++k) {
                    const double apk = a(p, k);
                    const double aqk = a(q, k);
                    a(p, k) = c * apk - s * aqk;
                    a(q, k) = s * apk + c * aqk;
                }
                a(p, q) = a(q, p) = 0;
            }
        }
    }
    std::vector<double> values(n);
    for (std::size_t i = 0; i < n; ++i)
        values[i] = a(i, i);
    std::sort(values.begin(), values.end());
    return values;
}

MatrixCheck CheckCorrelationMatrix(const SquareMatrix& r) {
    const std::size_t n = r.Size();
    MatrixCheck check;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (!(r(i, j) >= -1 && r(i, j) <= 1))
                return MatrixCheck{MatrixFault::OutsideRange, i, j, 0};
    for (std::size_t i = 0; i < n; ++i)
        if (r(i, i) != 1)
            return MatrixCheck{MatrixFault::DiagonalNotOne, i, i, 0};
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (r(i, j) != r(j, i))
                return MatrixCheck{MatrixFault::NotSymmetric, i, j, 0};
    if (n == 0)
        return check;
    check.SmallestEigenvalue = SymmetricEigenvalues(r).front();
    if (check.SmallestEigenvalue < -kEigenvalueTolerance)
        check.Fault = MatrixFault::NotPositiveDefinite;
    else if (check.SmallestEigenvalue <= kEigenvalueTolerance)
        check.Fault = MatrixFault::Singular;
    return check;
}

bool CholeskyFactor(const SquareMatrix& a, SquareMatrix& lower) {
    const std::size_t n = a.Size();
    lower = SquareMatrix(n);
    for (std::size_t j = 0; j < n; ++j) {
        double d = a(j, j);
        for (std::size_t k = 0; k < j; ++k)
            d -= lower(j, k) * lower(j, k);
        if (!(d > 0))
            return false;
        lower(j, j) = std::sqrt(d);
        for (std::size_t i = j + 1; i < n; ++i) {
            double s = a(i, j);
            for (std::size_t k = 0; k < j; ++k)
                s -= lower(i, k) * lower(j, k);
            lower(i, j) = s / lower(j, j);
        }
    }
    return true;
}

namespace {

SquareMatrix FactorOrThrow(const SquareMatrix& a) {
    SquareMatrix lower;
    if (!CholeskyFactor(a, lower))
        throw std::domain_error("the matrix is not positive definite");
    return lower;
}

// Solves L·y = b, then Lᵀ·x = y.
std::vector<double> SolveWithFactor(const SquareMatrix& lower, std::vector<double> b) {
    const std::size_t n = lower.Size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < i; ++k)
            b[i] -= lower(i, k) * b[k];
        b[i] /= lower(i, i);
    }
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t k = i + 1; k < n; ++k)
            b[i] -= lower(k, i) * b[k];
        b[i] /= lower(i, i);
    }
    return b;
}

} // namespace

std::vector<double> SolvePositiveDefinite(const SquareMatrix& a, const std::vector<double>& b) {
    return SolveWithFactor(FactorOrThrow(a), b);
}

SquareMatrix InversePositiveDefinite(const SquareMatrix& a) {
    const SquareMatrix lower = FactorOrThrow(a);
    const std::size_t n = a.Size();
    SquareMatrix inverse(n);
    for (std::size_t j = 0; j < n; ++j) {
        std::vector<double> e(n, 0.0);
        e[j] = 1.0;
        const std::vector<double> column = SolveWithFactor(lower, e);
        for (std::size_t i = 0; i < n; ++i)
            inverse(i, j) = column[i];
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            inverse(i, j) = inverse(j, i) = (inverse(i, j) + inverse(j, i)) / 2;
    return inverse;
}

double InverseQuadraticForm(const SquareMatrix& a, const std::vector<double>& x) {
    const SquareMatrix lower = FactorOrThrow(a);
    // xᵀa⁻¹x = |L⁻¹x|²: one forward substitution.
    std::vector<double> y = x;
    double sum = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        for (std::size_t k = 0; k < i; ++k)
            y[i] -= lower(i, k) * y[k];
        y[i] /= lower(i, i);
        sum += y[i] * y[i];
    }
    return sum;
}

SquareMatrix CovarianceFrom(const SquareMatrix& correlations, const std::vector<double>& sds) {
    const std::size_t n = correlations.Size();
    SquareMatrix s(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            s(i, j) = sds[i] * correlations(i, j) * sds[j];
    return s;
}

SquareMatrix SubMatrix(const SquareMatrix& a, const std::vector<std::size_t>& indices) {
    SquareMatrix s(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        for (std::size_t j = 0; j < indices.size(); ++j)
            s(i, j) = a(indices[i], indices[j]);
    return s;
}

} // namespace numerics
