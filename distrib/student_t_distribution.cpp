// SPDX-License-Identifier: BSD-3-Clause
// Student's t distribution.
//   f(t) = Γ((ν+1)/2) / (Γ(ν/2)·√(νπ)) · (1 + t²/ν)^(−(ν+1)/2)
//   F(t) = 1 − ½·I_x(ν/2, ½) for t ≥ 0 and ½·I_x(ν/2, ½) for t < 0, x = ν/(ν+t²);
//   above 1000 degrees of freedom F is the standard normal probability.

#include "distrib/student_t_distribution.h"
#include "distrib/extended_math.h"

#include <cmath>
#include <limits>

namespace distrib {

static_assert(std::numeric_limits<distrib::Extended>::digits == 64 ||
                  std::numeric_limits<distrib::Extended>::digits == 113,
              "the statistics need an extended real: the x87 80-bit one or IEEE binary128");

namespace {

constexpr distrib::Extended Pi = 3.14159265358979323851_ext;

// Above this the direct form of the ratio-of-uniforms bound overflows
// (from about 5297); below it the direct form is kept.
constexpr distrib::Extended DirectScaleLimit = 4096.0_ext;

constexpr distrib::Extended HalfLn2 = 0.346573590279972654708616060729088284_ext;

// No rejection sampler here accepts fewer than half its trials; a sampler that
// has not accepted after this many is broken, not unlucky.
constexpr long MaxRandomTrials = 1000000;

[[noreturn]] void NoSampleAccepted() {
    throw FloatingPointError("Student t random value: no sample accepted after 1000000 trials");
}

} // namespace

StudentTDistribution::StudentTDistribution(distrib::Extended nu) {
    parameterCount_ = 1;
    parameters_[0].LowerLimit = 0.0_ext;
    parameters_[0].UpperLimit = Unbounded;
    parameters_[0].WholeNumber = false;
    standardNormal_ = std::make_unique<NormalDistribution>(0.0_ext, 1.0_ext);
    halfDfGamma_ = std::make_unique<GammaDistribution>(nu / 2.0_ext, 1.0_ext);
    StudentTDistribution::SetParameters(nu, 0.0_ext, 0.0_ext);
}

StudentTDistribution::~StudentTDistribution() {
    standardNormal_.reset();
    halfDfGamma_.reset();
}

void StudentTDistribution::SetParameters(distrib::Extended p1, distrib::Extended p2,
                                         distrib::Extended p3) {
    Distribution::SetParameters(p1, p2, p3);
    const distrib::Extended nu = p1;
    // The noncentral t hands its ν to its central t at every change of δ: with
    // ν unchanged the normaliser would come out the same, so it is kept.
    const bool sameNu = normaliserKnown_ && nu == degreesOfFreedom_;
    degreesOfFreedom_ = nu;
    if (!sameNu) {
        normaliserKnown_ = false;
        logNormaliser_ = NormaliserFor(nu);
        normaliserKnown_ = true;
    }
    randomScaleKnown_ = false;
    if (nu < 1.0_ext) {
        halfDfGamma_->SetParameters(nu / 2.0_ext, 1.0_ext, 0.0_ext);
    }
}

distrib::Extended StudentTDistribution::NormaliserFor(distrib::Extended nu) {
    return LogGamma((nu + 1.0_ext) / 2.0_ext) - LogGamma(nu / 2.0_ext) - 0.5_ext * Log(nu * Pi);
}

distrib::Extended StudentTDistribution::RandomScale() const {
    const distrib::Extended nu = degreesOfFreedom_;
    if (nu == 1.0_ext) {
        return 1.0_ext;
    }
    if (nu < 1.0_ext) {
        return xmath::sqrt(nu / 2.0_ext);
    }
    if (nu <= DirectScaleLimit) {
        return RaisePower(nu - 1.0_ext, (nu - 1.0_ext) / 4.0_ext) * xmath::sqrt(2.0_ext * nu) /
               RaisePower(nu + 1.0_ext, (nu + 1.0_ext) / 4.0_ext);
    }
    // Above the limit the two powers leave the 80-bit range although their
    // quotient is modest. With ln(ν ± 1) = ln ν + log1p(±1/ν) the ln ν terms
    // cancel algebraically:
    //   ln b = ½·ln 2 + ¼·[(ν−1)·log1p(−1/ν) − (ν+1)·log1p(1/ν)],
    // where the two products are near −1 and +1 and their difference near −2
    // (it is −2 + 1/(3ν²) + O(1/ν⁴)), so nothing cancels numerically. Each
    // operand carries a few units of 2⁻⁶⁴ (one for 1/ν and ν ± 1, up to two for
    // each log1p, one per product), the bracket at most 10 units absolute, the
    // exponent at most 3, and exp adds its own: b is within 8·2⁻⁶⁴ (4.4e-19)
    // relative of the true value, for every ν up to the parameter limit, also
    // when every logarithm and exponential is off by one more unit.
    const distrib::Extended h = 1.0_ext / nu;
    const distrib::Extended bracket = (nu - 1.0_ext) * Log1p(-h) - (nu + 1.0_ext) * Log1p(h);
    return Exp(HalfLn2 + bracket / 4.0_ext);
}

distrib::Extended StudentTDistribution::Density(distrib::Extended t) const {
    if (!InSupport(t))
        return 0.0_ext;
    const distrib::Extended nu = degreesOfFreedom_;
    return Exp(logNormaliser_ + ((nu + 1.0_ext) / 2.0_ext) * Log(nu / (t * t + nu)));
}

distrib::Extended StudentTDistribution::Cdf(distrib::Extended t) const {
    if (xmath::isnan(t))
        throw FloatingPointError("Student t probability of a value that is not a number");
    if (!InSupport(t))
        return Distribution::Cdf(t);
    const distrib::Extended nu = degreesOfFreedom_;
    if (nu > 1000.0_ext) {
        const distrib::Extended p = IncompleteGammaRatio(t * t / 2.0_ext, 0.5_ext);
        return t > 0.0_ext ? (1.0_ext + p) / 2.0_ext : (1.0_ext - p) / 2.0_ext;
    }
    const distrib::Extended i = IncompleteBetaRatio(nu / (nu + t * t), nu / 2.0_ext, 0.5_ext);
    return t >= 0.0_ext ? 1.0_ext - i / 2.0_ext : i / 2.0_ext;
}

bool StudentTDistribution::HasMean() const {
    return Distribution::HasMean() && degreesOfFreedom_ > 1.0_ext;
}

bool StudentTDistribution::HasVariance() const {
    return degreesOfFreedom_ > 2.0_ext;
}

distrib::Extended StudentTDistribution::Mean() const {
    RequireArgument(!HasMean(), 1362);
    return 0.0_ext;
}

distrib::Extended StudentTDistribution::Variance() const {
    RequireArgument(!HasVariance(), 1363);
    return degreesOfFreedom_ / (degreesOfFreedom_ - 2.0_ext);
}

distrib::Extended StudentTDistribution::RandomValue() {
    const distrib::Extended nu = degreesOfFreedom_;
    if (nu == 1.0_ext || nu == 3.0_ext) {
        // Polar method: a uniform point of the unit disc.
        for (long trial = 0; trial < MaxRandomTrials; ++trial) {
            const distrib::Extended u1 = 2.0_ext * UniformRandom() - 1.0_ext;
            const distrib::Extended u2 = 2.0_ext * UniformRandom() - 1.0_ext;
            if (u1 * u1 + u2 * u2 <= 1.0_ext)
                return nu == 1.0_ext ? u2 / u1 : xmath::sqrt(3.0_ext) * u2 / (u1 + 1.0_ext);
        }
        NoSampleAccepted();
    }
    if (nu > 1.0_ext) {
        // The bound is needed only here: searches that re-parameterise the
        // distribution at every step never pay for it.
        if (!randomScaleKnown_) {
            randomScale_ = RandomScale();
            randomScaleKnown_ = true;
        }
        // Ratio of uniforms: accept when u² ≤ (1 + x²/ν)^(−(ν+1)/2).
        for (long trial = 0; trial < MaxRandomTrials; ++trial) {
            const distrib::Extended u = UniformRandom();
            const distrib::Extended v = (2.0_ext * UniformRandom() - 1.0_ext) * randomScale_;
            const distrib::Extended x = v / u;
            if ((RaisePower(u, -4.0_ext / (nu + 1.0_ext)) - 1.0_ext) * nu >= x * x)
                return x;
        }
        NoSampleAccepted();
    }
    // ν < 1: z / √(χ²_ν / ν) with χ²_ν = 2g.
    const distrib::Extended z = standardNormal_->RandomValue();
    const distrib::Extended g = halfDfGamma_->RandomValue();
    if (!(g > 0.0_ext)) {
        // Very small ν: the gamma variate underflowed, and the quotient lies
        // beyond the 80-bit range.
        throw FloatingPointError("Student t random value: division by zero (the degrees of freedom "
                                 "are too small for a finite value)");
    }
    return z * RandomScale() / xmath::sqrt(g);
}

} // namespace distrib
