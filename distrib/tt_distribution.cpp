// Student's t distribution.
//   f(t) = Γ((ν+1)/2) / (Γ(ν/2)·√(νπ)) · (1 + t²/ν)^(−(ν+1)/2)
//   F(t) = 1 − ½·I_x(ν/2, ½) for t ≥ 0 and ½·I_x(ν/2, ½) for t < 0, x = ν/(ν+t²);
//   above 1000 degrees of freedom F is the standard normal probability.

#include "distrib/tt_distribution.h"

#include <cmath>
#include <limits>

namespace distrib {

static_assert(std::numeric_limits<long double>::digits == 64, "long double must be the 80-bit extended real");

namespace {

constexpr long double Pi = 3.14159265358979323851L;

// Above this the direct form of the ratio-of-uniforms bound overflows
// (from about 5297); below it the direct form is kept.
constexpr long double DirectScaleLimit = 4096.0L;

// No rejection sampler here accepts fewer than half its trials; a sampler that
// has not accepted after this many is broken, not unlucky.
constexpr long MaxRandomTrials = 1000000;

[[noreturn]] void NoSampleAccepted()
{
    throw EFloatingPointError("Student t random value: no sample accepted after 1000000 trials");
}

} // namespace

tT_distribution::tT_distribution(long double nu)
{
    ParameterCount_ = 1;
    Parameters_[0].LowerLimit = 0.0L;
    Parameters_[0].UpperLimit = Unbounded;
    Parameters_[0].WholeNumber = false;
    StandardNormal_ = std::make_unique<tNormal_distribution>(0.0L, 1.0L);
    HalfDfGamma_ = std::make_unique<tGamma_distribution>(nu / 2.0L, 1.0L);
    tT_distribution::SetParameters(nu, 0.0L, 0.0L);
}

tT_distribution::~tT_distribution()
{
    StandardNormal_.reset();
    HalfDfGamma_.reset();
}

bool tT_distribution::SetParameters(long double p1, long double p2, long double p3)
{
    const bool result = tDistribution::SetParameters(p1, p2, p3);
    const long double nu = p1;
    DegreesOfFreedom_ = nu;
    LogNormaliser_ = LogGamma((nu + 1.0L) / 2.0L) - LogGamma(nu / 2.0L) - 0.5L * std::log(nu * Pi);
    if (nu > 1.0L) {
        if (nu <= DirectScaleLimit) {
            RandomScale_ = RaisePower(nu - 1.0L, (nu - 1.0L) / 4.0L) * std::sqrt(2.0L * nu)
                / RaisePower(nu + 1.0L, (nu + 1.0L) / 4.0L);
        } else {
            // The two powers leave the 80-bit range although their quotient is
            // modest (it tends to √2·e^(-1/2)): combine them as logarithms.
            RandomScale_ = std::exp((nu - 1.0L) / 4.0L * std::log(nu - 1.0L) + 0.5L * std::log(2.0L * nu)
                                    - (nu + 1.0L) / 4.0L * std::log(nu + 1.0L));
        }
    } else if (nu == 1.0L) {
        RandomScale_ = 1.0L;
    } else {
        RandomScale_ = std::sqrt(nu / 2.0L);
        HalfDfGamma_->SetParameters(nu / 2.0L, 1.0L, 0.0L);
    }
    return result;
}

long double tT_distribution::Density(long double t) const
{
    if (!InSupport(t))
        return 0.0L;
    const long double nu = DegreesOfFreedom_;
    return std::exp(LogNormaliser_ + ((nu + 1.0L) / 2.0L) * std::log(nu / (t * t + nu)));
}

long double tT_distribution::Cdf(long double t) const
{
    if (std::isnan(t))
        throw EFloatingPointError("Student t probability of a value that is not a number");
    if (!InSupport(t))
        return tDistribution::Cdf(t);
    const long double nu = DegreesOfFreedom_;
    if (nu > 1000.0L) {
        const long double p = IncompleteGammaRatio(t * t / 2.0L, 0.5L);
        return t > 0.0L ? (1.0L + p) / 2.0L : (1.0L - p) / 2.0L;
    }
    const long double i = IncompleteBetaRatio(nu / (nu + t * t), nu / 2.0L, 0.5L);
    return t >= 0.0L ? 1.0L - i / 2.0L : i / 2.0L;
}

bool tT_distribution::HasMean() const
{
    return tDistribution::HasMean() && DegreesOfFreedom_ > 1.0L;
}

bool tT_distribution::HasVariance() const
{
    return DegreesOfFreedom_ > 2.0L;
}

long double tT_distribution::Mean() const
{
    RequireArgument(!HasMean(), 1362);
    return 0.0L;
}

long double tT_distribution::Variance() const
{
    RequireArgument(!HasVariance(), 1363);
    return DegreesOfFreedom_ / (DegreesOfFreedom_ - 2.0L);
}

long double tT_distribution::RandomValue()
{
    const long double nu = DegreesOfFreedom_;
    if (nu == 1.0L || nu == 3.0L) {
        // Polar method: a uniform point of the unit disc.
        for (long trial = 0; trial < MaxRandomTrials; ++trial) {
            const long double u1 = 2.0L * UniformRandom() - 1.0L;
            const long double u2 = 2.0L * UniformRandom() - 1.0L;
            if (u1 * u1 + u2 * u2 <= 1.0L)
                return nu == 1.0L ? u2 / u1 : std::sqrt(3.0L) * u2 / (u1 + 1.0L);
        }
        NoSampleAccepted();
    }
    if (nu > 1.0L) {
        // Ratio of uniforms: accept when u² ≤ (1 + x²/ν)^(−(ν+1)/2).
        for (long trial = 0; trial < MaxRandomTrials; ++trial) {
            const long double u = UniformRandom();
            const long double v = (2.0L * UniformRandom() - 1.0L) * RandomScale_;
            const long double x = v / u;
            if ((RaisePower(u, -4.0L / (nu + 1.0L)) - 1.0L) * nu >= x * x)
                return x;
        }
        NoSampleAccepted();
    }
    // ν < 1: z / √(χ²_ν / ν) with χ²_ν = 2g.
    const long double z = StandardNormal_->RandomValue();
    const long double g = HalfDfGamma_->RandomValue();
    if (!(g > 0.0L)) {
        // Very small ν: the gamma variate underflowed, and the quotient lies
        // beyond the 80-bit range.
        throw EFloatingPointError(
            "Student t random value: division by zero (the degrees of freedom are too small for a finite value)");
    }
    return z * RandomScale_ / std::sqrt(g);
}

} // namespace distrib
