// SPDX-License-Identifier: BSD-3-Clause
// The counter-based generator and the samplers of the Bayesian estimates.
// Every sampler takes its uniforms from the stream in a fixed order, so the
// same stream gives the same draws on any thread.

#include "montecarlo/bayes_random.h"

#include <cmath>

namespace montecarlo {

namespace {

constexpr std::uint32_t kMultiplier0 = 0xD2511F53u;
constexpr std::uint32_t kMultiplier1 = 0xCD9E8D57u;
constexpr std::uint32_t kKeyStep0 = 0x9E3779B9u;
constexpr std::uint32_t kKeyStep1 = 0xBB67AE85u;
constexpr int kRounds = 10;

} // namespace

namespace {

struct PhiloxState {
    std::uint32_t c0, c1, c2, c3, k0, k1;

    void Round() {
        const std::uint64_t product0 = static_cast<std::uint64_t>(kMultiplier0) * c0;
        const std::uint64_t product1 = static_cast<std::uint64_t>(kMultiplier1) * c2;
        const std::uint32_t next0 = static_cast<std::uint32_t>(product1 >> 32) ^ c1 ^ k0;
        const std::uint32_t next2 = static_cast<std::uint32_t>(product0 >> 32) ^ c3 ^ k1;
        c1 = static_cast<std::uint32_t>(product1);
        c3 = static_cast<std::uint32_t>(product0);
        c0 = next0;
        c2 = next2;
    }
    void NextKey() {
        k0 += kKeyStep0;
        k1 += kKeyStep1;
    }
};

} // namespace

std::array<std::uint32_t, 4> Philox4x32(std::array<std::uint32_t, 4> c,
                                        std::array<std::uint32_t, 2> key) {
    // The rounds written out, in scalars: every draw of the Monte Carlo runs
    // through here, and a compiler at its usual optimization (R's, say)
    // neither unrolls the loop nor keeps the arrays in registers.
    static_assert(kRounds == 10, "the rounds below are ten");
    PhiloxState s{c[0], c[1], c[2], c[3], key[0], key[1]};
    s.Round();
    s.NextKey();
    s.Round();
    s.NextKey();
    s.Round();
    s.NextKey();
    s.Round();
    s.NextKey();
    s.Round();
    s.NextKey();
    s.Round();
    s.NextKey();
    s.Round();
    s.NextKey();
    s.Round();
    s.NextKey();
    s.Round();
    s.NextKey();
    s.Round();
    return {s.c0, s.c1, s.c2, s.c3};
}

// The counter: words 0 and 1 count the stream's blocks of four words, word 2
// is the block of iterations, word 3 the stream (which estimate draws).
BayesRandom::BayesRandom(std::uint64_t seed, std::uint32_t stream, std::uint32_t block)
    : key_{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)}, counter_{
                                                                                          0, 0,
                                                                                          block,
                                                                                          stream} {}

void BayesRandom::Refill() {
    words_ = Philox4x32(counter_, key_);
    if (++counter_[0] == 0) {
        ++counter_[1];
    }
    used_ = 0;
}

double BayesRandom::Normal() {
    if (haveSpare_) {
        haveSpare_ = false;
        return spareNormal_;
    }
    double v1;
    double v2;
    double s;
    do {
        v1 = 2 * Uniform() - 1; // exact: (2k - 2^53) / 2^53
        v2 = 2 * Uniform() - 1;
        s = v1 * v1 + v2 * v2;
    } while (s >= 1 || s == 0);
    const double factor = std::sqrt(-2 * std::log(s) / s);
    spareNormal_ = v2 * factor;
    haveSpare_ = true;
    return v1 * factor;
}

double BayesRandom::Gamma(double shape) {
    if (shape < 1) {
        const double g = Gamma(shape + 1);
        return g * std::exp(std::log(Uniform()) / shape);
    }
    const double d = shape - 1.0 / 3.0;
    const double c = 1 / std::sqrt(9 * d);
    for (;;) {
        double x;
        double v;
        do {
            x = Normal();
            v = 1 + c * x;
        } while (v <= 0);
        v = v * v * v;
        const double u = Uniform();
        const double x2 = x * x;
        // The squeeze accepts most draws without a logarithm.
        if (u < 1 - 0.0331 * x2 * x2) {
            return d * v;
        }
        if (std::log(u) < 0.5 * x2 + d * (1 - v + std::log(v))) {
            return d * v;
        }
    }
}

double BayesRandom::ChiSquare(double df) {
    return 2 * Gamma(df / 2);
}

// The inverse scale V = Ψ⁻¹ has the lower Cholesky factor
// l11 = sqrt(Ψ22 / det), l21 = -Ψ12 / (det · l11), l22 = 1 / sqrt(Ψ22)
// (the last from V22 - l21² = 1/Ψ22), det = Ψ11·Ψ22 - Ψ12².
InverseWishart2::InverseWishart2(double df, const Symmetric2& scale) : df_(df) {
    const double det = scale.A11 * scale.A22 - scale.A12 * scale.A12;
    if (!(df > 1) || !std::isfinite(df) || !(scale.A11 > 0) || !(scale.A22 > 0) || !(det > 0) ||
        !std::isfinite(det)) {
        return;
    }
    l11_ = std::sqrt(scale.A22 / det);
    l21_ = -scale.A12 / (det * l11_);
    l22_ = 1 / std::sqrt(scale.A22);
    valid_ =
        std::isfinite(l11_) && std::isfinite(l21_) && std::isfinite(l22_) && l11_ > 0 && l22_ > 0;
}

// With L·B = [[p, 0], [q, s]] the Wishart draw is W = [[p², pq], [pq, q² + s²]]
// and its inverse [[q² + s², -pq], [-pq, p²]] / (p²s²).
Symmetric2 InverseWishart2::Draw(BayesRandom& random) const {
    const double c1 = std::sqrt(random.ChiSquare(df_));
    const double c2 = std::sqrt(random.ChiSquare(df_ - 1));
    const double z = random.Normal();
    const double p = l11_ * c1;
    const double q = l21_ * c1 + l22_ * z;
    const double s = l22_ * c2;
    const double s2 = s * s;
    Symmetric2 sigma;
    sigma.A11 = (q * q + s2) / (p * p * s2);
    sigma.A12 = -q / (p * s2);
    sigma.A22 = 1 / s2;
    return sigma;
}

} // namespace montecarlo
