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
long double UpwardLimit(long double k, long double lambda) {
    return k + 1000.0L + 16.0L * std::sqrt(lambda);
}

// λ rounded to the nearest integer, halves to the even neighbour.
std::int64_t RoundHalfEven(long double lambda) {
    const long double f = std::floor(lambda);
    const long double diff = lambda - f;
    auto k = static_cast<std::int64_t>(f);
    if (diff > 0.5L || (diff == 0.5L && (k % 2) != 0))
        ++k;
    return k;
}

// The term indices are 32-bit: λ = δ²/2 must stay within the library's bound.
void RequireIndexRange(long double lambda) {
    if (lambda > Unbounded)
        throw ArgumentError("The noncentrality is too large for the noncentral t series: its "
                            "magnitude must be below 65535.99998");
}

} // namespace

namespace detail {

long double SeriesStartFactor(long double logCoefficient, long double coefficient, long double y,
                              long double oneMinusY, long double yPower,
                              long double complementPower, long double yRaised,
                              long double complementRaised) {
    long double direct = std::numeric_limits<long double>::quiet_NaN();
    if (std::isfinite(coefficient)) {
        direct = coefficient * yRaised * complementRaised;
        // A normal result, or an underflow that no large coefficient caused.
        if (std::isfinite(direct) && (direct >= LDBL_MIN || coefficient <= 1.0L))
            return direct;
    }
    long double logSum = logCoefficient;
    for (const auto& [base, power] :
         {std::pair{y, yPower}, std::pair{oneMinusY, complementPower}}) {
        if (power == 0.0L)
            continue;
        if (base == 0.0L) {
            if (power > 0.0L)
                return 0.0L;
            throw FloatingPointError("Noncentral t series: a zero base raised to a negative power");
        }
        logSum += power * Log(base);
    }
    const long double logged = Exp(logSum);
    if (!std::isfinite(logged))
        throw FloatingPointError("Noncentral t series: overflow in the first term");
    // Where the product is below the normal range anyway, the direct form is as good.
    if (std::isfinite(direct) && logged < LDBL_MIN)
        return direct;
    return logged;
}

} // namespace detail

NoncentralTDistribution::NoncentralTDistribution(long double nu, long double delta) {
    parameterCount_ = 2;
    parameters_[0].LowerLimit = 0.0L;
    parameters_[0].UpperLimit = Unbounded;
    parameters_[0].WholeNumber = false;
    parameters_[1].LowerLimit = -Unbounded;
    parameters_[1].UpperLimit = Unbounded;
    parameters_[1].WholeNumber = false;
    centralT_ = std::make_unique<StudentTDistribution>(nu);
    NoncentralTDistribution::SetParameters(nu, delta, 0.0L);
}

NoncentralTDistribution::~NoncentralTDistribution() {
    centralT_.reset();
}

void NoncentralTDistribution::SetParameters(long double p1, long double p2, long double p3) {
    Distribution::SetParameters(p1, p2, p3);
    if (p1 != degreesOfFreedom_ || p2 != noncentrality_)
        setupValid_ = densitySetupValid_ = false;
    degreesOfFreedom_ = p1;
    noncentrality_ = p2;
    centralT_->SetParameters(p1, 0.0L, 0.0L);
}

const NoncentralTDistribution::SeriesSetup& NoncentralTDistribution::Setup() const {
    if (setupValid_)
        return setup_;
    const long double d = std::fabs(noncentrality_);
    SeriesSetup s{};
    s.Lambda = d * d / 2.0L;
    const long double lambda = s.Lambda;
    RequireIndexRange(lambda);

    s.K0 = FloorToInt(lambda - 8.0L * std::sqrt(lambda));
    if (s.K0 < 0)
        s.K0 = 0;
    s.K = RoundHalfEven(lambda);
    if (s.K < s.K0)
        s.K = s.K0;
    const auto k = static_cast<long double>(s.K);

    const StartTerms& terms = StartTermsAt(s.K);
    const long double logLambda = Log(lambda);
    s.LogGammaK1 = terms.LogGammaK1;
    s.LogGammaHalfNu = terms.LogGammaHalfNu;
    s.PoissonK = Exp(k * logLambda - lambda - s.LogGammaK1);
    s.OddK = d * Exp(k * logLambda - lambda - 0.5L * Log(2.0L) - terms.LogGammaK3Halves);
    s.PhiMinusD = (1.0L - IncompleteGammaRatio(d * d / 2.0L, 0.5L)) / 2.0L;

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
NoncentralTDistribution::ComputeStartTerms(long double nu, std::int64_t kIndex,
                                           long double logGammaHalfNu) {
    const auto k = static_cast<long double>(kIndex);
    StartTerms s{};
    s.LogGammaK1 = LogGamma(k + 1.0L);
    s.LogGammaK3Halves = LogGamma(k + 1.5L);
    s.LogGammaHalfNu = logGammaHalfNu;
    s.LogGammaKHalf = LogGamma(k + 0.5L);
    s.LogGammaKHalfNu = LogGamma(k + 0.5L + nu / 2.0L);
    s.LogGammaK1Nu = LogGamma(k + 1.0L + nu / 2.0L);
    s.LogG = s.LogGammaKHalfNu - s.LogGammaK3Halves - s.LogGammaHalfNu;
    s.LogH = s.LogGammaK1Nu - LogGamma(k + 2.0L) - s.LogGammaHalfNu;
    s.ExpG = Exp(s.LogG);
    s.ExpH = Exp(s.LogH);
    return s;
}

const NoncentralTDistribution::StartTerms&
NoncentralTDistribution::StartTermsAt(std::int64_t k) const {
    const long double nu = degreesOfFreedom_;
    if (startTermsK_ != k || startTermsNu_ != nu) {
        startTermsK_ = -1; // no half-written entry survives an exception
        startTerms_ = ComputeStartTerms(nu, k, LogGammaHalfNu());
        startTermsNu_ = nu;
        startTermsK_ = k;
    }
    return startTerms_;
}

long double NoncentralTDistribution::LogGammaHalfNu() const {
    const long double nu = degreesOfFreedom_;
    if (logGammaHalfNuFor_ != nu) {
        logGammaHalfNu_ = LogGamma(nu / 2.0L);
        logGammaHalfNuFor_ = nu;
    }
    return logGammaHalfNu_;
}

const NoncentralTDistribution::DensitySetup& NoncentralTDistribution::SetupDensity() const {
    if (densitySetupValid_)
        return densitySetup_;
    const SeriesSetup& setup = Setup();
    const long double nu = degreesOfFreedom_;
    const auto k = static_cast<long double>(setup.K);
    DensitySetup s{};
    s.LogA = LogGamma(nu / 2.0L + k + 0.5L) - setup.LogGammaKHalf - setup.LogGammaHalfNu;
    s.LogB = LogGamma(nu / 2.0L + k + 1.0L) - setup.LogGammaK1 - setup.LogGammaHalfNu;
    s.ExpA = Exp(s.LogA);
    s.ExpB = Exp(s.LogB);
    densitySetup_ = s;
    densitySetupValid_ = true;
    return densitySetup_;
}

long double NoncentralTDistribution::Cdf(long double t) const {
    const long double delta = noncentrality_;
    if (NearlyEqual(0.0L, delta))
        return centralT_->Cdf(t);
    if (std::isnan(t))
        throw FloatingPointError("Noncentral t probability of a value that is not a number");
    if (!InSupport(t))
        return Distribution::Cdf(t);
    const bool reflected = delta < 0.0L;
    if (reflected)
        t = -t;

    const SeriesSetup& setup = Setup();
    const long double nu = degreesOfFreedom_;
    const long double lambda = setup.Lambda;
    const std::int64_t k0 = setup.K0;
    const std::int64_t k = setup.K;
    const auto kr = static_cast<long double>(k);

    long double p = 0.5L * setup.PoissonK;
    long double q = 0.5L * setup.OddK;
    const long double sign = t < 0.0L ? -1.0L : 1.0L;
    const long double tt = t * t;
    const long double y = tt / (tt + nu);
    const long double halfNu = nu / 2.0L;

    const CdfStart& start = CdfStartAt(t, setup);
    long double a = start.A;
    long double b = start.B;
    long double g = start.G;
    long double h = start.H;

    long double r = 0.5L - p; // half the Poisson mass not yet summed
    long double f = setup.PhiMinusD + sign * p * a + q * b;

    {
        long double pd = p, qd = q, ad = a, bd = b, gd = g, hd = h;
        for (std::int64_t j = k - 1; j >= k0; --j) {
            const auto jr = static_cast<long double>(j);
            pd = pd * (jr + 1.0L) / lambda;
            qd = qd * (jr + 1.5L) / lambda;
            r = r - pd;
            if (y > 0.0L) {
                gd = gd * (jr + 1.5L) / (jr + 0.5L + halfNu) / y;
                hd = hd * (jr + 2.0L) / (jr + 1.0L + halfNu) / y;
            }
            ad = ad + gd;
            bd = bd + hd;
            f = f + sign * pd * ad + qd * bd;
        }
    }

    const long double last = UpwardLimit(kr, lambda);
    for (std::int64_t j = k + 1;; ++j) {
        const auto jr = static_cast<long double>(j);
        p = p * lambda / jr;
        q = q * lambda / (jr + 0.5L);
        r = r - p;
        a = a - g;
        b = b - h;
        f = f + sign * p * a + q * b;
        g = g * y * (jr - 0.5L + halfNu) / (jr + 0.5L);
        h = h * y * (jr + halfNu) / (jr + 1.0L);
        if ((a - g) * r < 2.5e-12L || jr >= last)
            break;
    }
    return reflected ? 1.0L - f : f;
}

NoncentralTDistribution::CdfStart
NoncentralTDistribution::ComputeCdfStart(long double t, long double nu, std::int64_t k,
                                         const SeriesSetup& setup) {
    const auto kr = static_cast<long double>(k);
    const long double tt = t * t;
    const long double y = tt / (tt + nu);
    const long double halfNu = nu / 2.0L;
    CdfStart s{};
    s.A = IncompleteBetaRatio(y, kr + 0.5L, halfNu,
                              {setup.LogGammaKHalfNu, setup.LogGammaKHalf, setup.LogGammaHalfNu});
    s.B = IncompleteBetaRatio(y, kr + 1.0L, halfNu,
                              {setup.LogGammaK1Nu, setup.LogGammaK1, setup.LogGammaHalfNu});
    // G and H: the steps I_y(α, ν/2) − I_y(α + 1, ν/2) for α = k + ½ and k + 1.
    // (1 − y)^(ν/2) is common to both; computed once.
    const long double oneMinusY = 1.0L - y;
    const long double complementRaised = RaisePower(oneMinusY, halfNu);
    s.G = detail::SeriesStartFactor(setup.LogG, setup.ExpG, y, oneMinusY, kr + 0.5L, halfNu,
                                    RaisePower(y, kr + 0.5L), complementRaised);
    s.H = detail::SeriesStartFactor(setup.LogH, setup.ExpH, y, oneMinusY, kr + 1.0L, halfNu,
                                    RaisePower(y, kr + 1.0L), complementRaised);
    return s;
}

const NoncentralTDistribution::CdfStart&
NoncentralTDistribution::CdfStartAt(long double t, const SeriesSetup& setup) const {
    const long double nu = degreesOfFreedom_;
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

long double NoncentralTDistribution::Density(long double t) const {
    const long double delta = noncentrality_;
    if (NearlyEqual(0.0L, delta))
        return centralT_->Density(t);
    if (!InSupport(t))
        return 0.0L;
    long double d = delta;
    if (delta < 0.0L) {
        t = -t;
        d = -delta;
    }
    const long double nu = degreesOfFreedom_;
    const long double halfNu = nu / 2.0L;

    if (t == 0.0L) {
        // Only the first term survives: e^(−λ) times the central density at 0.
        const long double lambda = d * d / 2.0L;
        RequireIndexRange(lambda);
        const long double p = Exp(0.0L * Log(lambda) - lambda - LogGamma(1.0L));
        const long double a =
            Exp(LogGamma(halfNu + 0.5L) - LogGamma(0.5L) - LogGamma(halfNu) - 0.5L * Log(nu));
        return p * a;
    }

    const SeriesSetup& setup = Setup();
    const long double lambda = setup.Lambda;
    const std::int64_t k0 = setup.K0;
    const std::int64_t k = setup.K;
    const auto kr = static_cast<long double>(k);

    long double p = setup.PoissonK;
    long double q = setup.OddK;
    const long double sign = t < 0.0L ? -1.0L : 1.0L;
    const long double tt = t * t;
    const long double ttnu = tt + nu;
    const long double y = tt / ttnu;
    long double oneMinusY = 1.0L - y;
    // For ν < 2 the power of 1 − y is negative; where t² swamps ν, 1 − y
    // rounds to 0 and ν/(t² + ν) is the same quantity without the rounding.
    if (oneMinusY == 0.0L && nu < 2.0L)
        oneMinusY = nu / ttnu;
    const long double squared = ttnu * ttnu;

    const long double complementRaised = RaisePower(oneMinusY, halfNu - 1.0L);
    const DensitySetup& density = SetupDensity();
    long double a =
        detail::SeriesStartFactor(density.LogA, density.ExpA, y, oneMinusY, kr - 0.5L,
                                  halfNu - 1.0L, RaisePower(y, kr - 0.5L), complementRaised) *
        nu / squared * t;
    long double b = detail::SeriesStartFactor(density.LogB, density.ExpB, y, oneMinusY, kr,
                                              halfNu - 1.0L, RaisePower(y, kr), complementRaised) *
                    nu / squared * t;
    long double f = sign * p * a + q * b;

    {
        long double pd = p, qd = q, ad = a, bd = b;
        for (std::int64_t j = k - 1; j >= k0; --j) {
            const auto jr = static_cast<long double>(j);
            pd = pd * (jr + 1.0L) / lambda;
            qd = qd * (jr + 1.5L) / lambda;
            ad = ad * ttnu / tt * (jr + 0.5L) / (jr + 0.5L + halfNu);
            bd = bd * ttnu / tt * (jr + 1.0L) / (jr + 1.0L + halfNu);
            f = f + sign * pd * ad + qd * bd;
        }
    }

    const long double last = UpwardLimit(kr, lambda);
    for (std::int64_t j = k + 1;; ++j) {
        const auto jr = static_cast<long double>(j);
        p = p * lambda / jr;
        q = q * lambda / (jr + 0.5L);
        a = tt * a / ttnu * (jr - 0.5L + halfNu) / (jr - 0.5L);
        b = tt * b / ttnu * (jr + halfNu) / jr;
        f = f + sign * p * a + q * b;
        if (std::fabs(q * b) < 5e-12L || jr >= last)
            break;
    }
    return f;
}

bool NoncentralTDistribution::HasMean() const {
    return degreesOfFreedom_ > 1.0L;
}

bool NoncentralTDistribution::HasVariance() const {
    return degreesOfFreedom_ > 2.0L;
}

long double NoncentralTDistribution::Mean() const {
    RequireArgument(!HasMean(), 1362);
    const long double nu = degreesOfFreedom_;
    return noncentrality_ * std::sqrt(nu / 2.0L) *
           Exp(LogGamma((nu - 1.0L) / 2.0L) - LogGamma(nu / 2.0L));
}

long double NoncentralTDistribution::Variance() const {
    RequireArgument(!HasVariance(), 1363);
    const long double nu = degreesOfFreedom_;
    const long double delta = noncentrality_;
    const long double mean = Mean();
    return (delta * delta + 1.0L) * nu / (nu - 2.0L) - mean * mean;
}

} // namespace distrib
