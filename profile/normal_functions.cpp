// SPDX-License-Identifier: BSD-3-Clause
#include "profile/normal_functions.h"

#include <algorithm>
#include <cmath>

namespace profile {

namespace {

// Evaluates one- and two-variable normal probabilities by closed forms, rational approximations
// and fixed quadrature, with no iteration to converge. NormalInterval subtracts tails on the side
// where they are small, so that narrow or remote intervals keep their digits. BivariateNormal
// splits its work: the constructor turns the correlation into weights and nodes, and Cdf turns its
// limits into upper-tail ones for Upper, which only reads those tables. One object can therefore
// serve many pairs of limits, while BivariateNormalCdf builds a new one on each call.
constexpr double kPi = 3.14159265358979323846;
constexpr double kInverseRootTwoPi = 0.398942280401432677940;

} // namespace

// For x far below zero the argument of erfc is large and positive, so the tiny result keeps its
// relative digits. Far above zero the result rounds to 1, and the distance from 1 has to come from
// NormalUpper.
double NormalCdf(double x) {
    return 0.5 * std::erfc(-x * 0.70710678118654752440);
}

double NormalUpper(double x) {
    return 0.5 * std::erfc(x * 0.70710678118654752440);
}

double NormalDensity(double x) {
    return kInverseRootTwoPi * std::exp(-0.5 * x * x);
}

double NormalInterval(double a, double b) {
    // Written as a negation so that a NaN limit gives 0 as well as an empty or reversed interval.
    if (!(b > a))
        return 0.0;
    // Above zero both values of Φ crowd against 1. For a = 8 and b = 9 the upper tails 6.2e-16 and
    // 1.1e-19 still subtract with full digits, whereas Φ(8) itself lies only a few roundings below
    // 1.
    if (a > 0.0)
        return NormalUpper(a) - NormalUpper(b);
    if (b < 0.0)
        return NormalCdf(b) - NormalCdf(a);
    // Here a ≤ 0 ≤ b, so each tail taken away is at most one half.
    return 1.0 - NormalCdf(a) - NormalUpper(b);
}

// Three rational approximations cover the range: one in q for p from 0.075 to 0.925, and two in
// the square root of −ln(tail) beyond. For p = 0.025, q is −0.475, the root is 1.921, the shifted
// argument is 0.321 and the result is −1.96.
double NormalQuantile(double p) {
    const double q = p - 0.5;
    if (std::fabs(q) <= 0.425) {
        // 0.180625 is 0.425², so r falls from that value at p = 0.5 to 0 at the edge of the
        // central range. The factor q below supplies the sign and makes p = 0.5 give exactly 0.
        const double r = 0.180625 - q * q;
        return q *
               (((((((r * 2509.0809287301226727 + 33430.575583588128105) * r +
                     67265.770927008700853) *
                        r +
                    45921.953931549871457) *
                       r +
                   13731.693765509461125) *
                      r +
                  1971.5909503065514427) *
                     r +
                 133.14166789178437745) *
                    r +
                3.387132872796366608) /
               (((((((r * 5226.495278852545925 + 28729.085735721942674) * r +
                     39307.89580009271061) *
                        r +
                    21213.794301586595867) *
                       r +
                   5394.1960214247511077) *
                      r +
                  687.1870074920579083) *
                     r +
                 42.313330701600911252) *
                    r +
                1.0);
    }
    // The smaller tail is used on either side. Close to 1, p has already lost the digits of 1 − p,
    // so a caller who knows the upper tail does better to pass that and negate the result.
    double r = q < 0.0 ? p : 1.0 - p;
    r = std::sqrt(-std::log(r));
    double value;
    // A root of 5 corresponds to a tail of e⁻²⁵, about 1.4e-11; each branch shifts r to suit its
    // own coefficients.
    if (r <= 5.0) {
        r -= 1.6;
        value = (((((((r * 7.7454501427834140764e-4 + 0.0227238449892691845833) * r +
                      0.24178072517745061177) *
                         r +
                     1.27045825245236838258) *
                        r +
                    3.64784832476320460504) *
                       r +
                   5.7694972214606914055) *
                      r +
                  4.6303378461565452959) *
                     r +
                 1.42343711074968357734) /
                (((((((r * 1.05075007164441684324e-9 + 5.475938084995344946e-4) * r +
                      0.0151986665636164571966) *
                         r +
                     0.14810397642748007459) *
                        r +
                    0.68976733498510000455) *
                       r +
                   1.6763848301838038494) *
                      r +
                  2.05319162663775882187) *
                     r +
                 1.0);
    } else {
        r -= 5.0;
        value = (((((((r * 2.01033439929228813265e-7 + 2.71155556874348757815e-5) * r +
                      0.0012426609473880784386) *
                         r +
                     0.026532189526576123093) *
                        r +
                    0.29656057182850489123) *
                       r +
                   1.7848265399172913358) *
                      r +
                  5.4637849111641143699) *
                     r +
                 6.6579046435011037772) /
                (((((((r * 2.04426310338993978564e-15 + 1.4215117583164458887e-7) * r +
                      1.8463183175100546818e-5) *
                         r +
                     7.868691311456132591e-4) *
                        r +
                    0.0148753612908506148525) *
                       r +
                   0.13692988092273580531) *
                      r +
                  0.59983220655588793769) *
                     r +
                 1.0);
    }
    return q < 0.0 ? -value : value;
}

namespace {

// Gauss–Legendre abscissae (half of each symmetric rule) and weights for 6,
// 12 and 20 points.
const double kW6[] = {0.1713244923791705, 0.3607615730481384, 0.4679139345726904};
// Listed from the outermost node inwards, in step with the weights: the constructor pairs the two
// tables by index.
const double kX6[] = {0.9324695142031522, 0.6612093864662647, 0.2386191860831970};
const double kW12[] = {0.04717533638651177, 0.1069393259953183, 0.1600783285433464,
                       0.2031674267230659,  0.2334925365383547, 0.2491470458134029};
const double kX12[] = {0.9815606342467191, 0.9041172563704750, 0.7699026741943050,
                       0.5873179542866171, 0.3678314989981802, 0.1252334085114692};
const double kW20[] = {0.01761400713915212, 0.04060142980038694, 0.06267204833410906,
                       0.08327674157670475, 0.1019301198172404,  0.1181945319615184,
                       0.1316886384491766,  0.1420961093183821,  0.1491729864726037,
                       0.1527533871307259};
const double kX20[] = {0.9931285991850949, 0.9639719272779138, 0.9122344282513259,
                       0.8391169718222188, 0.7463319064601508, 0.6360536807265150,
                       0.5108670019508271, 0.3737060887154196, 0.2277858511416451,
                       0.07652652113349733};

} // namespace

// The rule grows with |r|: 6 points below 0.3, 12 below 0.75 and 20 from there on. The member
// arrays hold 20 entries, which is the most that 2·half can reach.
BivariateNormal::BivariateNormal(double r) : r_(std::clamp(r, -1.0, 1.0)) {
    const double ar = std::fabs(r_);
    const double* w = kW20;
    const double* x = kX20;
    int half = 10;
    if (ar < 0.3) {
        w = kW6;
        x = kX6;
        half = 3;
    } else if (ar < 0.75) {
        w = kW12;
        x = kX12;
        half = 6;
    }
    nodes_ = 2 * half;
    nearOne_ = ar >= 0.925;
    if (!nearOne_)
        asr_ = std::asin(r_) / 2.0;
    // The factored form keeps the digits that 1 − r² would lose by cancellation near ±1, and it is
    // exactly 0 at ±1.
    as_ = (1.0 - r_) * (1.0 + r_);
    a_ = std::sqrt(as_);
    for (int i = 0; i < half; ++i) {
        for (int side = 0; side < 2; ++side) {
            // t lies between 0 and 2, so asr_·t sweeps the angles from 0 to asin(r). For r = 0.5,
            // asr_ is 0.2618 and the 12 stored sines run from about 0.005 to 0.496.
            const double t = 1.0 + (side == 0 ? -x[i] : x[i]);
            const int at = 2 * i + side;
            weight_[at] = w[i];
            if (!nearOne_) {
                sn_[at] = std::sin(asr_ * t);
            } else {
                // Near ±1 the variable runs from 0 to √(1 − r²) instead. Its square and the
                // matching root do not depend on the limits, so they are stored for Upper.
                const double xs = (a_ / 2.0 * t) * (a_ / 2.0 * t);
                sn_[at] = xs;
                rs_[at] = std::sqrt(1.0 - xs);
            }
        }
    }
}

double BivariateNormal::Cdf(double a, double b) const {
    // Infinite limits must be settled here, because Upper forms products and differences of them
    // that could be NaN. Past the first test an infinite limit is +∞, which leaves the other
    // variable's own probability.
    if (std::isinf(a) || std::isinf(b)) {
        if (a == -INFINITY || b == -INFINITY)
            return 0.0;
        if (a == INFINITY)
            return b == INFINITY ? 1.0 : NormalCdf(b);
        return NormalCdf(a);
    }
    return Cdf(a, b, NormalCdf(a), NormalCdf(b));
}

// Changing the sign of both variables leaves their correlation as it is, so P(X < a, Y < b) equals
// P(X > −a, Y > −b), and Φ(a), Φ(b) are the upper tails at −a, −b. The clamp removes rounding just
// outside [0, 1].
double BivariateNormal::Cdf(double a, double b, double cdfA, double cdfB) const {
    return std::clamp(Upper(-a, -b, cdfA, cdfB), 0.0, 1.0);
}

// P(X > h, Y > k) for standard normal X, Y with correlation r and finite
// h, k, given 1 − Φ(h) and 1 − Φ(k): Genz's method.
double BivariateNormal::Upper(double h, double k, double upperH, double upperK) const {
    if (r_ == 0.0)
        return upperH * upperK;
    const double tp = 2.0 * kPi;
    double hk = h * k;
    double bvn = 0.0;
    // The sum integrates from correlation 0 to r and is added to the product for independence.
    // With h = k = 0 and r = 0.5 each exponential is 1 and the weights sum to 2, so 2·0.2618/2π +
    // 0.25 gives 1/3.
    if (!nearOne_) {
        const double hs = (h * h + k * k) / 2.0;
        for (int i = 0; i < nodes_; ++i) {
            const double sn = sn_[i];
            bvn += weight_[i] * std::exp((sn * hk - hs) / (1.0 - sn * sn));
        }
        return bvn * asr_ / tp + upperH * upperK;
    }
    // Reflecting Y lets the expansion work with the positive correlation |r|; the last branches
    // undo the reflection. From here on k has the opposite sign to the argument, while upperK
    // still belongs to the original.
    if (r_ < 0.0) {
        k = -k;
        hk = -hk;
    }
    // At exactly ±1 the divisions by as would fail, so bvn stays 0 and the endings below give the
    // degenerate answer, such as the smaller upper tail for r = 1.
    if (std::fabs(r_) < 1.0) {
        const double as = as_;
        const double a = a_;
        const double bs = (h - k) * (h - k);
        const double c = (4.0 - hk) / 8.0;
        const double d = (12.0 - hk) / 16.0;
        const double asr = -(bs / as + hk) / 2.0;
        if (asr > -100.0)
            bvn = a * std::exp(asr) *
                  (1.0 - c * (bs - as) * (1.0 - d * bs / 5.0) / 3.0 + c * d * as * as / 5.0);
        // For hk ≤ −100 the limits are at least 20 apart and a is at most 0.38, so the normal tail
        // vanishes. Skipping the term also avoids multiplying an overflowing exponential by zero.
        if (hk > -100.0) {
            const double b = std::sqrt(bs);
            const double sp = std::sqrt(tp) * NormalCdf(-b / a);
            bvn -= std::exp(-hk / 2.0) * sp * b * (1.0 - c * bs * (1.0 - d * bs / 5.0) / 3.0);
        }
        const double half = a / 2.0;
        // The sum only corrects the closed form above: each node contributes the integrand ep less
        // sp, its expansion already counted there.
        for (int i = 0; i < nodes_; ++i) {
            const double xs = sn_[i];
            const double asr2 = -(bs / xs + hk) / 2.0;
            if (asr2 > -100.0) {
                const double rs = rs_[i];
                const double sp = 1.0 + c * xs * (1.0 + d * xs);
                const double ep = std::exp(-hk * (1.0 - rs) / (2.0 * (1.0 + rs))) / rs;
                bvn += half * weight_[i] * std::exp(asr2) * (ep - sp);
            }
        }
        bvn = -bvn / tp;
    }
    if (r_ > 0.0)
        return bvn + (h >= k ? upperH : upperK);
    if (h >= k)
        return -bvn;
    // For negative r with h < k (reflected), the mass between the limits is taken from the tails
    // on h's side of zero before the joint part is removed.
    const double between = h < 0.0 ? NormalCdf(k) - NormalCdf(h) : NormalUpper(h) - NormalUpper(k);
    return between - bvn;
}

double BivariateNormalCdf(double a, double b, double r) {
    return BivariateNormal(r).Cdf(a, b);
}

} // namespace profile
