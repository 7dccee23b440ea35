// SPDX-License-Identifier: BSD-3-Clause
// Noncentral t distribution, for δ ≥ 0 (negative δ by reflection,
// F(t; ν, δ) = 1 − F(−t; ν, −δ) and f(t; ν, δ) = f(−t; ν, −δ)):
//   F(t) = Φ(−δ) + Σ_{j ≥ k₀} [ s·p_j·I_y(j + ½, ν/2) + q_j·I_y(j + 1, ν/2) ]
//   f(t) = Σ_{j ≥ k₀} [ s·p_j·β(y; j + ½, ν/2) + q_j·β(y; j + 1, ν/2) ] · ν·t/(t² + ν)²
// with y = t²/(t² + ν), s the sign of t, p_j = e^(−λ)·λ^j/j!,
// q_j = δ·e^(−λ)·λ^j/(√2·Γ(j + 3/2)), λ = δ²/2 (both halved in F), and
// β(y; a, b) the beta density. The sums start at the largest Poisson weight
// and run down to k₀ = ⌊λ − 8√λ⌋ and up until the neglected mass is below
// tolerance; neighbouring terms come from ratio recurrences, so log-gamma and
// exp are needed only at the start index.

#include "distrib/noncentral_t_distribution.h"
#include "distrib/extended_math.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

namespace distrib {

namespace {

// Last index of the upward passes. They normally end a few √λ above the start
// index; 16√λ above it the Poisson weights are below e^(−128) of their largest
// value, so nothing left can change the sum. For large λ the rounding in the
// remaining Poisson mass can keep the Cdf's stopping test from ever passing
// (it stays far above 2.5e-12 while the incomplete betas decay only over
// hundreds of millions of terms): the sum is complete here all the same.
distrib::Extended UpwardLimit(distrib::Extended k, distrib::Extended lambda) {
    return k + 1000.0_ext + 16.0_ext * xmath::sqrt(lambda);
}

// λ rounded to the nearest integer, halves to the even neighbour.
std::int64_t RoundHalfEven(distrib::Extended lambda) {
    const distrib::Extended f = xmath::floor(lambda);
    const distrib::Extended diff = lambda - f;
    auto k = static_cast<std::int64_t>(f);
    if (diff > 0.5_ext || (diff == 0.5_ext && (k % 2) != 0))
        ++k;
    return k;
}

// The term indices are 32-bit: λ = δ²/2 must stay within the library's bound.
void RequireIndexRange(distrib::Extended lambda) {
    if (lambda > Unbounded)
        throw ArgumentError("The noncentrality is too large for the noncentral t series: its "
                            "magnitude must be below 65535.99998");
}

} // namespace

namespace detail {

distrib::Extended SeriesStartFactor(distrib::Extended logCoefficient, distrib::Extended coefficient,
                                    distrib::Extended y, distrib::Extended oneMinusY,
                                    distrib::Extended yPower, distrib::Extended complementPower,
                                    distrib::Extended yRaised, distrib::Extended complementRaised) {
    distrib::Extended direct = std::numeric_limits<distrib::Extended>::quiet_NaN();
    if (xmath::isfinite(coefficient)) {
        direct = coefficient * yRaised * complementRaised;
        // A normal result, or an underflow that no large coefficient caused.
        if (xmath::isfinite(direct) &&
            (direct >= std::numeric_limits<distrib::Extended>::min() || coefficient <= 1.0_ext))
            return direct;
    }
    distrib::Extended logSum = logCoefficient;
    for (const auto& [base, power] :
         {std::pair{y, yPower}, std::pair{oneMinusY, complementPower}}) {
        if (power == 0.0_ext)
            continue;
        if (base == 0.0_ext) {
            if (power > 0.0_ext)
                return 0.0_ext;
            throw FloatingPointError("Noncentral t series: a zero base raised to a negative power");
        }
        logSum += power * Log(base);
    }
    const distrib::Extended logged = Exp(logSum);
    if (!xmath::isfinite(logged))
        throw FloatingPointError("Noncentral t series: overflow in the first term");
    // Where the product is below the normal range anyway, the direct form is as good.
    if (xmath::isfinite(direct) && logged < std::numeric_limits<distrib::Extended>::min())
        return direct;
    return logged;
}

} // namespace detail

NoncentralTDistribution::NoncentralTDistribution(distrib::Extended nu, distrib::Extended delta) {
    parameterCount_ = 2;
    parameters_[0].LowerLimit = 0.0_ext;
    parameters_[0].UpperLimit = Unbounded;
    parameters_[0].WholeNumber = false;
    parameters_[1].LowerLimit = -Unbounded;
    parameters_[1].UpperLimit = Unbounded;
    parameters_[1].WholeNumber = false;
    centralT_ = std::make_unique<StudentTDistribution>(nu);
    NoncentralTDistribution::SetParameters(nu, delta, 0.0_ext);
}

NoncentralTDistribution::~NoncentralTDistribution() {
    centralT_.reset();
}

void NoncentralTDistribution::SetParameters(distrib::Extended p1, distrib::Extended p2,
                                            distrib::Extended p3) {
    Distribution::SetParameters(p1, p2, p3);
    if (p1 != degreesOfFreedom_ || p2 != noncentrality_)
        setupValid_ = densitySetupValid_ = false;
    degreesOfFreedom_ = p1;
    noncentrality_ = p2;
    centralT_->SetParameters(p1, 0.0_ext, 0.0_ext);
}

const NoncentralTDistribution::SeriesSetup& NoncentralTDistribution::Setup() const {
    if (setupValid_)
        return setup_;
    const distrib::Extended d = xmath::fabs(noncentrality_);
    SeriesSetup s{};
    s.Lambda = d * d / 2.0_ext;
    const distrib::Extended lambda = s.Lambda;
    RequireIndexRange(lambda);

    s.K0 = FloorToInt(lambda - 8.0_ext * xmath::sqrt(lambda));
    if (s.K0 < 0)
        s.K0 = 0;
    s.K = RoundHalfEven(lambda);
    if (s.K < s.K0)
        s.K = s.K0;
    const auto k = static_cast<distrib::Extended>(s.K);

    const StartTerms& terms = StartTermsAt(s.K);
    const distrib::Extended logLambda = Log(lambda);
    s.LogGammaK1 = terms.LogGammaK1;
    s.LogGammaHalfNu = terms.LogGammaHalfNu;
    s.PoissonK = Exp(k * logLambda - lambda - s.LogGammaK1);
    s.OddK = d * Exp(k * logLambda - lambda - 0.5_ext * Log(2.0_ext) - terms.LogGammaK3Halves);
    s.PhiMinusD = (1.0_ext - IncompleteGammaRatio(d * d / 2.0_ext, 0.5_ext)) / 2.0_ext;

    s.LogGammaKHalf = terms.LogGammaKHalf;
    s.LogGammaKHalfNu = terms.LogGammaKHalfNu;
    s.LogGammaK1Nu = terms.LogGammaK1Nu;
    s.LogG = terms.LogG;
    s.LogH = terms.LogH;
    s.ExpG = terms.ExpG;
    s.ExpH = terms.ExpH;

    setup_ = s;
    setupValid_ = true;
    return setup_;
}

NoncentralTDistribution::StartTerms
NoncentralTDistribution::ComputeStartTerms(distrib::Extended nu, std::int64_t kIndex,
                                           distrib::Extended logGammaHalfNu) {
    const auto k = static_cast<distrib::Extended>(kIndex);
    StartTerms s{};
    s.LogGammaK1 = LogGamma(k + 1.0_ext);
    s.LogGammaK3Halves = LogGamma(k + 1.5_ext);
    s.LogGammaHalfNu = logGammaHalfNu;
    s.LogGammaKHalf = LogGamma(k + 0.5_ext);
    s.LogGammaKHalfNu = LogGamma(k + 0.5_ext + nu / 2.0_ext);
    s.LogGammaK1Nu = LogGamma(k + 1.0_ext + nu / 2.0_ext);
    s.LogG = s.LogGammaKHalfNu - s.LogGammaK3Halves - s.LogGammaHalfNu;
    s.LogH = s.LogGammaK1Nu - LogGamma(k + 2.0_ext) - s.LogGammaHalfNu;
    s.ExpG = Exp(s.LogG);
    s.ExpH = Exp(s.LogH);
    return s;
}

const NoncentralTDistribution::StartTerms&
NoncentralTDistribution::StartTermsAt(std::int64_t k) const {
    const distrib::Extended nu = degreesOfFreedom_;
    if (startTermsK_ != k || startTermsNu_ != nu) {
        startTermsK_ = -1; // no half-written entry survives an exception
        startTerms_ = ComputeStartTerms(nu, k, LogGammaHalfNu());
        startTermsNu_ = nu;
        startTermsK_ = k;
    }
    return startTerms_;
}

distrib::Extended NoncentralTDistribution::LogGammaHalfNu() const {
    const distrib::Extended nu = degreesOfFreedom_;
    if (logGammaHalfNuFor_ != nu) {
        logGammaHalfNu_ = LogGamma(nu / 2.0_ext);
        logGammaHalfNuFor_ = nu;
    }
    return logGammaHalfNu_;
}

const NoncentralTDistribution::DensitySetup& NoncentralTDistribution::SetupDensity() const {
    if (densitySetupValid_)
        return densitySetup_;
    const SeriesSetup& setup = Setup();
    const distrib::Extended nu = degreesOfFreedom_;
    const auto k = static_cast<distrib::Extended>(setup.K);
    DensitySetup s{};
    s.LogA = LogGamma(nu / 2.0_ext + k + 0.5_ext) - setup.LogGammaKHalf - setup.LogGammaHalfNu;
    s.LogB = LogGamma(nu / 2.0_ext + k + 1.0_ext) - setup.LogGammaK1 - setup.LogGammaHalfNu;
    s.ExpA = Exp(s.LogA);
    s.ExpB = Exp(s.LogB);
    densitySetup_ = s;
    densitySetupValid_ = true;
    return densitySetup_;
}

distrib::Extended NoncentralTDistribution::Cdf(distrib::Extended t) const {
    const distrib::Extended delta = noncentrality_;
    if (NearlyEqual(0.0_ext, delta))
        return centralT_->Cdf(t);
    if (xmath::isnan(t))
        throw FloatingPointError("Noncentral t probability of a value that is not a number");
    if (!InSupport(t))
        return Distribution::Cdf(t);
    const bool reflected = delta < 0.0_ext;
    if (reflected)
        t = -t;

    const SeriesSetup& setup = Setup();
    const distrib::Extended nu = degreesOfFreedom_;
    const distrib::Extended lambda = setup.Lambda;
    const std::int64_t k0 = setup.K0;
    const std::int64_t k = setup.K;
    const auto kr = static_cast<distrib::Extended>(k);

    distrib::Extended p = 0.5_ext * setup.PoissonK;
    distrib::Extended q = 0.5_ext * setup.OddK;
    const distrib::Extended sign = t < 0.0_ext ? -1.0_ext : 1.0_ext;
    const distrib::Extended tt = t * t;
    const distrib::Extended y = tt / (tt + nu);
    const distrib::Extended halfNu = nu / 2.0_ext;

    const CdfStart& start = CdfStartAt(t, setup);
    distrib::Extended a = start.A;
    distrib::Extended b = start.B;
    distrib::Extended g = start.G;
    distrib::Extended h = start.H;

    distrib::Extended r = 0.5_ext - p; // half the Poisson mass not yet summed
    distrib::Extended f = setup.PhiMinusD + sign * p * a + q * b;

    {
        distrib::Extended pd = p, qd = q, ad = a, bd = b, gd = g, hd = h;
        for (std::int64_t j = k - 1; j >= k0; --j) {
            const auto jr = static_cast<distrib::Extended>(j);
            pd = pd * (jr + 1.0_ext) / lambda;
            qd = qd * (jr + 1.5_ext) / lambda;
            r = r - pd;
            if (y > 0.0_ext) {
                gd = gd * (jr + 1.5_ext) / (jr + 0.5_ext + halfNu) / y;
                hd = hd * (jr + 2.0_ext) / (jr + 1.0_ext + halfNu) / y;
            }
            ad = ad + gd;
            bd = bd + hd;
            f = f + sign * pd * ad + qd * bd;
        }
    }

    const distrib::Extended last = UpwardLimit(kr, lambda);
    for (std::int64_t j = k + 1;; ++j) {
        const auto jr = static_cast<distrib::Extended>(j);
        p = p * lambda / jr;
        q = q * lambda / (jr + 0.5_ext);
        r = r - p;
        a = a - g;
        b = b - h;
        f = f + sign * p * a + q * b;
        g = g * y * (jr - 0.5_ext + halfNu) / (jr + 0.5_ext);
        h = h * y * (jr + halfNu) / (jr + 1.0_ext);
        if ((a - g) * r < 2.5e-12_ext || jr >= last)
            break;
    }
    return reflected ? 1.0_ext - f : f;
}

NoncentralTDistribution::CdfStart
NoncentralTDistribution::ComputeCdfStart(distrib::Extended t, distrib::Extended nu, std::int64_t k,
                                         const SeriesSetup& setup) {
    const auto kr = static_cast<distrib::Extended>(k);
    const distrib::Extended tt = t * t;
    const distrib::Extended y = tt / (tt + nu);
    const distrib::Extended halfNu = nu / 2.0_ext;
    CdfStart s{};
    s.A = IncompleteBetaRatio(y, kr + 0.5_ext, halfNu,
                              {setup.LogGammaKHalfNu, setup.LogGammaKHalf, setup.LogGammaHalfNu});
    s.B = IncompleteBetaRatio(y, kr + 1.0_ext, halfNu,
                              {setup.LogGammaK1Nu, setup.LogGammaK1, setup.LogGammaHalfNu});
    // G and H: the steps I_y(α, ν/2) − I_y(α + 1, ν/2) for α = k + ½ and k + 1.
    // (1 − y)^(ν/2) is common to both; computed once.
    const distrib::Extended oneMinusY = 1.0_ext - y;
    const distrib::Extended complementRaised = RaisePower(oneMinusY, halfNu);
    s.G = detail::SeriesStartFactor(setup.LogG, setup.ExpG, y, oneMinusY, kr + 0.5_ext, halfNu,
                                    RaisePower(y, kr + 0.5_ext), complementRaised);
    s.H = detail::SeriesStartFactor(setup.LogH, setup.ExpH, y, oneMinusY, kr + 1.0_ext, halfNu,
                                    RaisePower(y, kr + 1.0_ext), complementRaised);
    return s;
}

const NoncentralTDistribution::CdfStart&
NoncentralTDistribution::CdfStartAt(distrib::Extended t, const SeriesSetup& setup) const {
    const distrib::Extended nu = degreesOfFreedom_;
    // t == cdfStartT_ also holds for +0 against −0, which give the same terms.
    if (cdfStartK_ != setup.K || cdfStartNu_ != nu || cdfStartT_ != t) {
        cdfStartK_ = -1; // no half-written entry survives an exception
        cdfStart_ = ComputeCdfStart(t, nu, setup.K, setup);
        cdfStartT_ = t;
        cdfStartNu_ = nu;
        cdfStartK_ = setup.K;
    }
    return cdfStart_;
}

distrib::Extended NoncentralTDistribution::Density(distrib::Extended t) const {
    const distrib::Extended delta = noncentrality_;
    if (NearlyEqual(0.0_ext, delta))
        return centralT_->Density(t);
    if (!InSupport(t))
        return 0.0_ext;
    distrib::Extended d = delta;
    if (delta < 0.0_ext) {
        t = -t;
        d = -delta;
    }
    const distrib::Extended nu = degreesOfFreedom_;
    const distrib::Extended halfNu = nu / 2.0_ext;

    if (t == 0.0_ext) {
        // Only the first term survives: e^(−λ) times the central density at 0.
        const distrib::Extended lambda = d * d / 2.0_ext;
        RequireIndexRange(lambda);
        const distrib::Extended p = Exp(0.0_ext * Log(lambda) - lambda - LogGamma(1.0_ext));
        const distrib::Extended a = Exp(LogGamma(halfNu + 0.5_ext) - LogGamma(0.5_ext) -
                                        LogGamma(halfNu) - 0.5_ext * Log(nu));
        return p * a;
    }

    const SeriesSetup& setup = Setup();
    const distrib::Extended lambda = setup.Lambda;
    const std::int64_t k0 = setup.K0;
    const std::int64_t k = setup.K;
    const auto kr = static_cast<distrib::Extended>(k);

    distrib::Extended p = setup.PoissonK;
    distrib::Extended q = setup.OddK;
    const distrib::Extended sign = t < 0.0_ext ? -1.0_ext : 1.0_ext;
    const distrib::Extended tt = t * t;
    const distrib::Extended ttnu = tt + nu;
    const distrib::Extended y = tt / ttnu;
    distrib::Extended oneMinusY = 1.0_ext - y;
    // For ν < 2 the power of 1 − y is negative; where t² swamps ν, 1 − y
    // rounds to 0 and ν/(t² + ν) is the same quantity without the rounding.
    if (oneMinusY == 0.0_ext && nu < 2.0_ext)
        oneMinusY = nu / ttnu;
    const distrib::Extended squared = ttnu * ttnu;

    const distrib::Extended complementRaised = RaisePower(oneMinusY, halfNu - 1.0_ext);
    const DensitySetup& density = SetupDensity();
    distrib::Extended a =
        detail::SeriesStartFactor(density.LogA, density.ExpA, y, oneMinusY, kr - 0.5_ext,
                                  halfNu - 1.0_ext, RaisePower(y, kr - 0.5_ext), complementRaised) *
        nu / squared * t;
    distrib::Extended b =
        detail::SeriesStartFactor(density.LogB, density.ExpB, y, oneMinusY, kr, halfNu - 1.0_ext,
                                  RaisePower(y, kr), complementRaised) *
        nu / squared * t;
    distrib::Extended f = sign * p * a + q * b;

    {
        distrib::Extended pd = p, qd = q, ad = a, bd = b;
        for (std::int64_t j = k - 1; j >= k0; --j) {
            const auto jr = static_cast<distrib::Extended>(j);
            pd = pd * (jr + 1.0_ext) / lambda;
            qd = qd * (jr + 1.5_ext) / lambda;
            ad = ad * ttnu / tt * (jr + 0.5_ext) / (jr + 0.5_ext + halfNu);
            bd = bd * ttnu / tt * (jr + 1.0_ext) / (jr + 1.0_ext + halfNu);
            f = f + sign * pd * ad + qd * bd;
        }
    }

    const distrib::Extended last = UpwardLimit(kr, lambda);
    for (std::int64_t j = k + 1;; ++j) {
        const auto jr = static_cast<distrib::Extended>(j);
        p = p * lambda / jr;
        q = q * lambda / (jr + 0.5_ext);
        a = tt * a / ttnu * (jr - 0.5_ext + halfNu) / (jr - 0.5_ext);
        b = tt * b / ttnu * (jr + halfNu) / jr;
        f = f + sign * p * a + q * b;
        if (xmath::fabs(q * b) < 5e-12_ext || jr >= last)
            break;
    }
    return f;
}

bool NoncentralTDistribution::HasMean() const {
    return degreesOfFreedom_ > 1.0_ext;
}

bool NoncentralTDistribution::HasVariance() const {
    return degreesOfFreedom_ > 2.0_ext;
}

distrib::Extended NoncentralTDistribution::Mean() const {
    RequireArgument(!HasMean(), 1362);
    const distrib::Extended nu = degreesOfFreedom_;
    return noncentrality_ * xmath::sqrt(nu / 2.0_ext) *
           Exp(LogGamma((nu - 1.0_ext) / 2.0_ext) - LogGamma(nu / 2.0_ext));
}

distrib::Extended NoncentralTDistribution::Variance() const {
    RequireArgument(!HasVariance(), 1363);
    const distrib::Extended nu = degreesOfFreedom_;
    const distrib::Extended delta = noncentrality_;
    const distrib::Extended mean = Mean();
    return (delta * delta + 1.0_ext) * nu / (nu - 2.0_ext) - mean * mean;
}

} // namespace distrib
