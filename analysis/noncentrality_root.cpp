// SPDX-License-Identifier: BSD-3-Clause
#include "analysis/noncentrality_root.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "distrib/noncentral_t_distribution.h"

namespace analysis {

namespace {

using Real = long double;

} // namespace

double NoncentralityAtProbability(double t, double nu, double p) {
    if (!(p > 0 && p < 1))
        throw std::domain_error("NoncentralityAtProbability: p must lie in (0, 1)");
    distrib::NoncentralTDistribution distribution(nu, 0);
    const auto excess = [&](Real lambda) {
        distribution.SetParameters(nu, lambda, 0);
        return distribution.Cdf(t) - static_cast<Real>(p);
    };
    // Near λ = t·(1 − 1/(4ν)) the distribution function is close to ½; the
    // root lies within a few units of it for any p of a confidence limit,
    // farther for small ν. Walk outward with a doubling step until the sign
    // changes.
    const Real centre = static_cast<Real>(t) * (1 - 1 / (4 * static_cast<Real>(nu)));
    Real a = centre;
    Real fa = excess(a);
    if (fa == 0)
        return static_cast<double>(a);
    // G falls with λ: above p, the root lies to the right.
    const Real direction = fa > 0 ? 1 : -1;
    Real step = 1 + std::fabs(static_cast<Real>(t)) / std::sqrt(static_cast<Real>(nu));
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
    // Illinois: regula falsi that halves the value at the end kept twice
    // running, which makes it superlinear without leaving the bracket.
    int side = 0;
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
            b = c;
            fb = fc;
            if (side == -1)
                fa /= 2;
            side = -1;
        } else {
            a = c;
            fa = fc;
            if (side == 1)
                fb /= 2;
            side = 1;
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
