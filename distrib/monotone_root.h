// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The root of a monotone function inside a bracket, to a few units in the
// last place: the Illinois variant of regula falsi, with a bisection whenever
// a step would not shrink the bracket by half within two steps.

#include <cmath>
#include <limits>

#include "distrib/extended_math.h"

namespace distrib::detail {

// g(lo) and g(hi) of opposite signs (or zero); returns x in [lo, hi] with
// g changing sign within a few ulps of x.
template <typename G>
distrib::Extended SolveBracketed(G g, distrib::Extended lo, distrib::Extended hi) {
    distrib::Extended glo = g(lo);
    distrib::Extended ghi = g(hi);
    if (glo == 0.0_ext) {
        return lo;
    }
    if (ghi == 0.0_ext) {
        return hi;
    }
    constexpr distrib::Extended kUlp = std::numeric_limits<distrib::Extended>::epsilon();
    int side = 0;
    distrib::Extended width = hi - lo;
    for (int iteration = 0; iteration < 2000; ++iteration) {
        if (hi - lo <= 4.0_ext * kUlp * xmath::fmax(xmath::fabs(lo), xmath::fabs(hi)) ||
            hi - lo <= std::numeric_limits<distrib::Extended>::min()) {
            break;
        }
        distrib::Extended x = hi - ghi * (hi - lo) / (ghi - glo);
        if (iteration % 3 == 2) {
            if (hi - lo > 0.5_ext * width) {
                x = 0.5_ext * (lo + hi);
            }
            width = hi - lo;
        }
        if (!(x > lo && x < hi)) {
            x = 0.5_ext * (lo + hi);
            if (!(x > lo && x < hi)) {
                break;
            }
        }
        const distrib::Extended gx = g(x);
        if (gx == 0.0_ext) {
            return x;
        }
        if ((gx < 0.0_ext) == (glo < 0.0_ext)) {
            lo = x;
            glo = gx;
            if (side == -1) {
                ghi *= 0.5_ext;
            }
            side = -1;
        } else {
            hi = x;
            ghi = gx;
            if (side == 1) {
                glo *= 0.5_ext;
            }
            side = 1;
        }
    }
    return xmath::fabs(glo) < xmath::fabs(ghi) ? lo : hi;
}

} // namespace distrib::detail
