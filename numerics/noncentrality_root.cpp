// SPDX-License-Identifier: BSD-3-Clause
#include "numerics/noncentrality_root.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "distrib/extended_math.h"
#include "distrib/noncentral_t_distribution.h"
#include "numerics/normal_quantile_guess.h"

namespace numerics {

namespace {

using Real = distrib::Extended;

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
    const Real spread = xmath::sqrt(1 + static_cast<Real>(t) * t / (2 * n));
    Real a = static_cast<Real>(t) * (1 - 1 / (4 * n)) - NormalQuantileGuess(p) * spread;
    Real fa = excess(a);
    if (fa == 0)
        return static_cast<double>(a);
    // G falls with λ: above p, the root lies to the right.
    const Real direction = fa > 0 ? 1 : -1;
    Real step = 0.03_ext * spread;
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
        const Real width = xmath::fabs(b - a);
        if (width <= 4 * std::numeric_limits<double>::epsilon() *
                         xmath::fmax(xmath::fabs(a), xmath::fabs(b)) ||
            width < 1e-300_ext)
            break;
        Real c = (a * fb - b * fa) / (fb - fa);
        if (!(c > xmath::fmin(a, b) && c < xmath::fmax(a, b)))
            c = (a + b) / 2;
        const Real fc = excess(c);
        if (fc == 0)
            return static_cast<double>(c);
        if ((fc > 0) == (fb > 0)) {
            const Real scale = 1 - fc / fb;
            fa *= scale > 0 ? scale : 0.5_ext;
            b = c;
            fb = fc;
        } else {
            const Real scale = 1 - fc / fa;
            fb *= scale > 0 ? scale : 0.5_ext;
            a = c;
            fa = fc;
        }
    }
    return static_cast<double>(xmath::fabs(fa) < xmath::fabs(fb) ? a : b);
}

EffectInterval EffectLimits(double z, double h, double nu) {
    const double rootH = xmath::sqrt(h);
    const double c = z / rootH;
    return EffectInterval{rootH * NoncentralityAtProbability(c, nu, 0.975),
                          rootH * NoncentralityAtProbability(c, nu, 0.025)};
}

} // namespace numerics
