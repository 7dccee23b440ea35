// SPDX-License-Identifier: BSD-3-Clause
// The power of the test with covariates (an integral over the noncentral F)
// and of the profile test (the noncentral F, its limit the noncentral
// chi-square).

#include <algorithm>
#include <cmath>
#include <queue>
#include <vector>

#include "distrib/chi_square_distribution.h"
#include "distrib/errors.h"
#include "distrib/extended_math.h"
#include "distrib/f_distribution.h"
#include "distrib/noncentral_t_distribution.h"
#include "power/power_exact.h"

namespace power {

namespace {

// The 15-point Gauss-Kronrod rule and its embedded 7-point Gauss rule on
// [-1, 1]: nodes (the positive half, the Gauss nodes at odd places) and weights.
constexpr distrib::Extended kKronrodNodes[8] = {
    0.991455371120812639206854697526329_ext, 0.949107912342758524526189684047851_ext,
    0.864864423359769072789712788640926_ext, 0.741531185599394439863864773280788_ext,
    0.586087235467691130294144845693013_ext, 0.405845151377397166906606412076961_ext,
    0.207784955007898467600689403773245_ext, 0.000000000000000000000000000000000_ext};
constexpr distrib::Extended kKronrodWeights[8] = {
    0.022935322010529224963732008058970_ext, 0.063092092629978553290700663189204_ext,
    0.104790010322250183839876322541518_ext, 0.140653259715525918745189590510238_ext,
    0.169004726639267902826583426598550_ext, 0.190350578064785409913256402421014_ext,
    0.204432940075298892414161999234649_ext, 0.209482141084727828012999174891714_ext};
constexpr distrib::Extended kGaussWeights[4] = {
    0.129484966168869693270611432679082_ext, 0.279705391489276667901467771423780_ext,
    0.381830050505118944950369775488975_ext, 0.417959183673469387755102040816327_ext};

struct Piece {
    distrib::Extended A, B, Value, Error;
    bool operator<(const Piece& other) const { return Error < other.Error; }
};

template <class F> Piece KronrodPiece(const F& f, distrib::Extended a, distrib::Extended b) {
    const distrib::Extended centre = (a + b) / 2.0_ext;
    const distrib::Extended half = (b - a) / 2.0_ext;
    const distrib::Extended fc = f(centre);
    distrib::Extended kronrod = kKronrodWeights[7] * fc;
    distrib::Extended gauss = kGaussWeights[3] * fc;
    for (int i = 0; i < 7; ++i) {
        const distrib::Extended x = half * kKronrodNodes[i];
        const distrib::Extended sum = f(centre - x) + f(centre + x);
        kronrod += kKronrodWeights[i] * sum;
        if (i % 2 == 1)
            gauss += kGaussWeights[i / 2] * sum;
    }
    // The difference from the Gauss rule overstates the Kronrod rule's error
    // by far on smooth pieces; scaled as QUADPACK scales it.
    const distrib::Extended difference = xmath::fabs((kronrod - gauss) * half);
    const distrib::Extended error =
        std::min(difference, xmath::pow(200.0_ext * difference, 1.5_ext));
    return {a, b, kronrod * half, error};
}

// ∫ f over [a, b] by globally adaptive Gauss-Kronrod: the piece with the
// largest error estimate is halved until the summed estimate is below
// `tolerance` (or a generous number of pieces is reached).
template <class F>
distrib::Extended Integrate(const F& f, distrib::Extended a, distrib::Extended b, int startPieces,
                            distrib::Extended tolerance) {
    std::priority_queue<Piece> pieces;
    distrib::Extended error = 0.0_ext;
    for (int i = 0; i < startPieces; ++i) {
        const Piece p =
            KronrodPiece(f, a + (b - a) * i / startPieces, a + (b - a) * (i + 1) / startPieces);
        error += p.Error;
        pieces.push(p);
    }
    for (int split = 0; split < 400 && error > tolerance; ++split) {
        const Piece worst = pieces.top();
        pieces.pop();
        const distrib::Extended middle = (worst.A + worst.B) / 2.0_ext;
        const Piece left = KronrodPiece(f, worst.A, middle);
        const Piece right = KronrodPiece(f, middle, worst.B);
        error += left.Error + right.Error - worst.Error;
        pieces.push(left);
        pieces.push(right);
    }
    // The running sums drift; the pieces' own values are summed afresh.
    distrib::Extended total = 0.0_ext;
    while (!pieces.empty()) {
        total += pieces.top().Value;
        pieces.pop();
    }
    return total;
}

} // namespace

// The noncentrality from which the integral is taken over a window about
// the F's centre (below it, over the wide range every earlier result came
// from).
constexpr distrib::Extended kNarrowWindowFrom = 10000.0_ext;

double CovariatesPower(double delta, int m, double lamX, std::int64_t n, double alpha,
                       Alternative alternative) {
    const distrib::Extended nn = static_cast<distrib::Extended>(n);
    const distrib::Extended d1 = m;
    const distrib::Extended d2 = nn - m;
    const distrib::Extended nu = nn - m - 1.0_ext;
    const distrib::Extended noncentrality = nn * lamX;
    // The test's critical values depend on n alone: taken once.
    const bool twoSided = alternative == Alternative::TwoSided;
    const distrib::Extended c =
        TQuantile(twoSided ? alpha / 2.0_ext : static_cast<distrib::Extended>(alpha), nu);
    const distrib::Extended sign = alternative == Alternative::Greater ? -1.0_ext : 1.0_ext;
    distrib::NoncentralTDistribution t(nu, 1.0_ext);
    const auto tPower = [&](distrib::Extended f) {
        const distrib::Extended d = delta / xmath::sqrt(1.0_ext + 1.0_ext / nn + m * f / (nn * d2));
        if (d == 0.0_ext)
            return static_cast<distrib::Extended>(alpha);
        t.SetParameters(nu, sign * d, 0.0_ext);
        distrib::Extended p = t.Cdf(c);
        if (twoSided) {
            t.SetParameters(nu, -d, 0.0_ext);
            p += t.Cdf(c);
        }
        return p;
    };
    // The range is cut at f_c above and, for a large noncentrality, at f_0
    // below. Beyond f_c the conditional power lies between its value at f_c
    // and α (its value as f grows without bound: it moves monotonically
    // between them), so that part is the F's upper tail at f_c times their
    // midpoint, within half their distance times the tail; below f_0 it lies
    // between its values at 0 and at f_0 in the same way. Each cut moves out
    // until its part is known within 1e-11. (Far out in the tail the density
    // also costs ever more to evaluate.)
    const distrib::Extended level = alpha;
    const distrib::Extended centre = (d1 + noncentrality) / d1;
    // A large noncentrality gathers the F's mass within a few of its standard
    // deviations of the centre, a sliver of the range the cuts start from
    // otherwise, where the quadrature would spend ever more pieces (and each
    // density ever more terms) to find it: there the cuts start 40 standard
    // deviations out, so that the work stays bounded at any n and lam_x.
    const bool narrow = noncentrality > kNarrowWindowFrom;
    const distrib::Extended spread =
        centre * xmath::sqrt(2.0_ext * (d1 + 2.0_ext * noncentrality) /
                                 ((d1 + noncentrality) * (d1 + noncentrality)) +
                             2.0_ext / d2);
    distrib::Extended cut =
        narrow ? centre + 40.0_ext * spread : std::max(20.0_ext, 3.0_ext * centre);
    distrib::Extended tail = distrib::NoncentralFUpperTail(cut, d1, d2, noncentrality);
    distrib::Extended atCut = tPower(cut);
    for (int i = 0; i < 12 && tail * xmath::fabs(atCut - level) / 2.0_ext > 1e-11_ext; ++i) {
        cut *= 4.0_ext;
        tail = distrib::NoncentralFUpperTail(cut, d1, d2, noncentrality);
        atCut = tPower(cut);
    }
    distrib::Extended outside = tail * (atCut + level) / 2.0_ext;
    distrib::Extended low = 0.0_ext;
    // The lower cut at `trial` when its part below is known within 1e-11.
    const auto cutsBelow = [&](distrib::Extended atZero, distrib::Extended trial) {
        const distrib::Extended head = distrib::NoncentralFCdf(trial, d1, d2, noncentrality);
        const distrib::Extended atTrial = tPower(trial);
        if (head * xmath::fabs(atZero - atTrial) / 2.0_ext > 1e-11_ext)
            return false;
        low = trial;
        outside += head * (atZero + atTrial) / 2.0_ext;
        return true;
    };
    if (narrow) {
        const distrib::Extended atZero = tPower(0.0_ext);
        for (distrib::Extended trial = centre - 40.0_ext * spread; trial > 0.0_ext;
             trial -= 40.0_ext * spread)
            if (cutsBelow(atZero, trial))
                break;
    } else if (centre > 8.0_ext) {
        const distrib::Extended atZero = tPower(0.0_ext);
        for (distrib::Extended trial = centre / 4.0_ext; trial > 1e-3_ext * centre;
             trial /= 2.0_ext)
            if (cutsBelow(atZero, trial))
                break;
    }

    // Between them, f = (d₂/m)·tan²θ: the density's f^(m/2 − 1) at 0 becomes a
    // finite factor for every m, and the mass spreads evenly enough in θ.
    const distrib::Extended scale = d2 / d1;
    const auto integrand = [&](distrib::Extended theta) {
        const distrib::Extended tangent = xmath::tan(theta);
        const distrib::Extended cosine = xmath::cos(theta);
        const distrib::Extended f = scale * tangent * tangent;
        if (!(f > 0.0_ext))
            return 0.0_ext;
        const distrib::Extended jacobian = 2.0_ext * scale * tangent / (cosine * cosine);
        const distrib::Extended density = distrib::NoncentralFDensity(f, d1, d2, noncentrality);
        if (density == 0.0_ext)
            return 0.0_ext;
        return density * jacobian * tPower(f);
    };
    const distrib::Extended bottom = xmath::atan(xmath::sqrt(low / scale));
    const distrib::Extended top = xmath::atan(xmath::sqrt(cut / scale));
    return static_cast<double>(Integrate(integrand, bottom, top, 4, 1e-9_ext) + outside);
}

double ProfilePower(int k, double delta2, std::int64_t n, double alpha) {
    const distrib::Extended nn = static_cast<distrib::Extended>(n);
    const distrib::Extended d2 = nn - k;
    const distrib::Extended critical = distrib::FQuantile(1.0_ext - alpha, k, d2);
    return static_cast<double>(
        distrib::NoncentralFUpperTail(critical, k, d2, nn * delta2 / (nn + 1.0_ext)));
}

double ProfileLimit(int k, double delta2, double alpha) {
    const distrib::Extended critical = distrib::ChiSquareQuantile(1.0_ext - alpha, k);
    return static_cast<double>(distrib::NoncentralChiSquareUpperTail(critical, k, delta2));
}

} // namespace power
