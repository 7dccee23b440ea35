// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The root of a monotone function inside a bracket, to a few units in the
// last place: the Illinois variant of regula falsi, with a bisection whenever
// a step would not shrink the bracket by half within two steps.

#include <cmath>
#include <limits>

namespace distrib::detail {

// g(lo) and g(hi) of opposite signs (or zero); returns x in [lo, hi] with
// g changing sign within a few ulps of x.
template <typename G> long double SolveBracketed(G g, long double lo, long double hi) {
    long double glo = g(lo);
    long double ghi = g(hi);
    if (glo == 0.0L) {
        return lo;
    }
    if (ghi == 0.0L) {
        return hi;
    }
    constexpr long double kUlp = std::numeric_limits<long double>::epsilon();
    int side = 0;
    long double width = hi - lo;
    for (int iteration = 0; iteration < 2000; ++iteration) {
        if (hi - lo <= 4.0L * kUlp * std::fmax(std::fabs(lo), std::fabs(hi)) ||
            hi - lo <= std::numeric_limits<long double>::min()) {
            break;
        }
        long double x = hi - ghi * (hi - lo) / (ghi - glo);
        if (iteration % 3 == 2) {
            if (hi - lo > 0.5L * width) {
                x = 0.5L * (lo + hi);
            }
            width = hi - lo;
        }
        if (!(x > lo && x < hi)) {
            x = 0.5L * (lo + hi);
            if (!(x > lo && x < hi)) {
                break;
            }
        }
        const long double gx = g(x);
        if (gx == 0.0L) {
            return x;
        }
        if ((gx < 0.0L) == (glo < 0.0L)) {
            lo = x;
            glo = gx;
            if (side == -1) {
                ghi *= 0.5L;
            }
            side = -1;
        } else {
            hi = x;
            ghi = gx;
            if (side == 1) {
                glo *= 0.5L;
            }
            side = 1;
        }
    }
    return std::fabs(glo) < std::fabs(ghi) ? lo : hi;
}

} // namespace distrib::detail
