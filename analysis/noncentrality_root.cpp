// SPDX-License-Identifier: BSD-3-Clause
#include "analysis/noncentrality_root.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "distrib/noncentral_t_distribution.h"

namespace analysis {

namespace {

using Real = long double;

// Φ⁻¹(p) by a rational approximation (Acklam's, good to about 1e-9): only
// where the search starts, never a result.
Real NormalQuantileGuess(double p) {
    static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                               -2.759285104469687e+02, 1.383577518672690e+02,
                               -3.066479806614716e+01, 2.506628277459239e+00};
    static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                               -1.556989798598866e+02, 6.680131188771972e+01,
                               -1.328068155288572e+01};
    static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                               -2.400758277161838e+00, -2.549671010114973e+00,
                               4.374664141464968e+00,  2.938163982698783e+00};
    static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                               3.754408661907416e+00};
    const auto tail = [&](double q) {
        return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
               ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    };
    constexpr double kLow = 0.02425;
    if (p < kLow)
        return tail(std::sqrt(-2 * std::log(p)));
    if (p > 1 - kLow)
        return -tail(std::sqrt(-2 * std::log(1 - p)));
    const double q = p - 0.5;
    const double r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

} // namespace

double NoncentralityAtProbability(double t, double nu, double p) {
    if (!(p > 0 && p < 1))
        throw std::domain_error("NoncentralityAtProbability: p must lie in (0, 1)");
    distrib::NoncentralTDistribution distribution(nu, 0);
    const auto excess = [&](Real lambda) {
        distribution.SetParameters(nu, lambda, 0);
        return distribution.Cdf(t) - static_cast<Real>(p);
    };
    // T = (Z + λ)/√(V/ν) is nearly normal with mean λ and standard
    // deviation √(1 + t²/(2ν)) about t·(1 − 1/(4ν)), so the root lies near
    // t·(1 − 1/(4ν)) − Φ⁻¹(p)·√(1 + t²/(2ν)): start there and walk outward
    // with a doubling step until the sign changes.
    const Real n = nu;
    const Real spread = std::sqrt(1 + static_cast<Real>(t) * t / (2 * n));
    Real a = static_cast<Real>(t) * (1 - 1 / (4 * n)) - NormalQuantileGuess(p) * spread;
    Real fa = excess(a);
    if (fa == 0)
        return static_cast<double>(a);
    // G falls with λ: above p, the root lies to the right.
    const Real direction = fa > 0 ? 1 : -1;
    Real step = 0.03L * spread;
    Real b = a + direction * step;
    Real fb = excess(b);
    while ((fa > 0) == (fb > 0) && fb != 0) {
        a = b;
        fa = fb;
        step *= 2;
        b = a + direction * step;
        fb = excess(b);
    }
    if (fb == 0)
        return static_cast<double>(b);
    // Anderson-Björck: regula falsi that scales the value at the end kept by
    // 1 − f(new)/f(replaced) (by ½ when that is not positive), superlinear
    // without leaving the bracket.
    for (int iteration = 0; iteration < 200; ++iteration) {
        const Real width = std::fabs(b - a);
        if (width <= 4 * std::numeric_limits<double>::epsilon() *
                         std::fmax(std::fabs(a), std::fabs(b)) ||
            width < 1e-300L)
            break;
        Real c = (a * fb - b * fa) / (fb - fa);
        if (!(c > std::fmin(a, b) && c < std::fmax(a, b)))
            c = (a + b) / 2;
        const Real fc = excess(c);
        if (fc == 0)
            return static_cast<double>(c);
        if ((fc > 0) == (fb > 0)) {
            const Real scale = 1 - fc / fb;
            fa *= scale > 0 ? scale : 0.5L;
            b = c;
            fb = fc;
        } else {
            const Real scale = 1 - fc / fa;
            fb *= scale > 0 ? scale : 0.5L;
            a = c;
            fa = fc;
        }
    }
    return static_cast<double>(std::fabs(fa) < std::fabs(fb) ? a : b);
}

EffectInterval EffectLimits(double z, double h, double nu) {
    const double rootH = std::sqrt(h);
    const double c = z / rootH;
    return EffectInterval{rootH * NoncentralityAtProbability(c, nu, 0.975),
                          rootH * NoncentralityAtProbability(c, nu, 0.025)};
}

} // namespace analysis
