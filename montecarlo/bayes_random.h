// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The random numbers of the Bayesian estimates: a counter-based generator
// (Philox4x32-10) whose every output is a pure function of a 64-bit key and a
// 128-bit counter, so that a stream is fixed by the seed and by where it
// starts, whatever thread runs it; and the program's own samplers on it
// (uniform, standard normal, gamma and chi-square, the 2x2 inverse Wishart).
// The standard library's distributions are not used: their algorithms differ
// between library implementations.
//
// Same bits everywhere: the generator is integer arithmetic, and + - * / and
// sqrt on doubles are exactly rounded on every platform. The samplers also
// call std::log and std::exp on doubles, whose last bit may differ between C
// libraries (glibc on the desktop, musl in the WebAssembly build). Such a
// difference can change a draw's last bits and, very rarely, a rejection
// decision taken exactly at its boundary; the estimates then differ far below
// the digits the report prints. Within one platform the bits are fixed.

#include <array>
#include <cstddef>
#include <cstdint>

namespace montecarlo {

// One Philox4x32-10 block: ten rounds of the counter under the key.
std::array<std::uint32_t, 4> Philox4x32(std::array<std::uint32_t, 4> counter,
                                        std::array<std::uint32_t, 2> key);

// A 2x2 symmetric matrix: [[A11, A12], [A12, A22]].
struct Symmetric2 {
    double A11 = 0;
    double A12 = 0;
    double A22 = 0;
};

// One stream of draws. Its outputs depend only on (seed, stream, block) and
// on how many draws came before in the same stream object.
class BayesRandom {
  public:
    BayesRandom(std::uint64_t seed, std::uint32_t stream, std::uint32_t block);

    // Uniform on the open interval (0, 1): 53 random bits k give k / 2^53, k
    // = 0 (once in 2^53 draws) drawn again so that the logarithms of the
    // draws are finite. Here, so that every caller has it inline.
    double Uniform() {
        for (;;) {
            if (used_ > 2) {
                Refill();
            }
            const std::uint64_t high = words_[static_cast<std::size_t>(used_)];
            const std::uint64_t low = words_[static_cast<std::size_t>(used_ + 1)];
            used_ += 2;
            const std::uint64_t k = ((high << 32) | low) >> 11;
            if (k != 0) {
                return static_cast<double>(k) * (1.0 / 9007199254740992.0); // 2^-53, exact
            }
        }
    }
    // Standard normal by the polar method: pairs of uniforms in the unit disc,
    // each accepted pair giving two normals (the second kept for the next call).
    double Normal();
    // Gamma with the given shape (> 0) and scale 1. Shape >= 1: squeeze and
    // reject on a cubed normal, d·(1 + c·x)^3 with d = shape - 1/3 and
    // c = 1/sqrt(9d); below 1: a draw with shape + 1 times U^(1/shape).
    double Gamma(double shape);
    // Chi-square with `df` (> 0) degrees of freedom: twice a gamma of shape df/2.
    double ChiSquare(double df);

  private:
    void Refill();

    std::array<std::uint32_t, 2> key_;
    std::array<std::uint32_t, 4> counter_;
    std::array<std::uint32_t, 4> words_{};
    int used_ = 4; // words of words_ already taken
    double spareNormal_ = 0;
    bool haveSpare_ = false;
};

// Inverse Wishart draws of a 2x2 covariance matrix with `df` degrees of freedom
// and a positive definite scale matrix: the inverse of a Wishart draw with df
// degrees of freedom and the inverse scale, that draw formed as L·B·Bᵀ·Lᵀ
// with L the lower Cholesky factor of the inverse scale and B lower triangular with
// sqrt(chi-square(df)), sqrt(chi-square(df - 1)) on its diagonal and a standard normal below it.
// Needs df > 1.
class InverseWishart2 {
  public:
    InverseWishart2(double df, const Symmetric2& scale);

    // False when the scale is not positive definite or df <= 1 in floating
    // point (then Draw must not be called).
    bool Valid() const { return valid_; }
    Symmetric2 Draw(BayesRandom& random) const;

  private:
    double df_ = 0;
    double l11_ = 0; // Cholesky factor of the inverse scale
    double l21_ = 0;
    double l22_ = 0;
    bool valid_ = false;
};

} // namespace montecarlo
