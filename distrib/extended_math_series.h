// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Exponential, logarithms, sine, cosine and arc tangent for a real type with
// a 113-bit significand (IEEE binary128), by argument reduction and series,
// for platforms whose C library gives only double precision for long double
// (WebAssembly). Written for any such Real so that a native test can run them
// on GCC's __float128 against libquadmath; `Ops` supplies the exact scaling
// by powers of two: Ops::Frexp(x, &e) and Ops::Ldexp(x, e).
//
// Accuracy: a few units of 2^-113 relative in the reduced range; the series
// are summed until a term drops below 2^-120 of the sum. Every constant is a
// sum of two 64-bit parts (about 128 bits).

#include <limits>

namespace distrib::extended {

// Infinity and NaN through double, whose limits every compiler knows (GCC
// does not describe __float128 in std::numeric_limits) and which every real
// here takes exactly.
template <typename Real> Real Infinity() {
    return Real(std::numeric_limits<double>::infinity());
}
template <typename Real> Real NotANumber() {
    return Real(std::numeric_limits<double>::quiet_NaN());
}

} // namespace distrib::extended

namespace distrib::extended {

template <typename Real> struct Constants {
    static Real Pi() {
        return Real(3.14159265358979323851280895940618620443274267017841339111328125L) +
               Real(
                   -5.016557612668332023451757600391263648516072589758401445951967696844191191e-20L);
    }
    static Real HalfPi() {
        return Real(1.570796326794896619256404479703093102216371335089206695556640625L) +
               Real(
                   -2.508278806334166011725878800195631824258036294879200722975983848422095595e-20L);
    }
    static Real SixthPi() {
        return Real(0.5235987755982988730673981236929392935053328983485698699951171875L) +
               Real(
                   9.709106853644520527704617347180255776236233183735997590080053838593014681e-21L);
    }
    static Real Ln2Hi() {
        return Real(0.69314718055994530942869047418497530088643543422222137451171875L);
    }
    static Real Ln2Lo() {
        return Real(
            -1.145835272679873281094620812100629354948787458685665469773671344054467510e-20L);
    }
    static Real Sqrt3() {
        return Real(1.73205080756887729357372529559455642811371944844722747802734375L) +
               Real(
                   -4.627895408868406117134862882980957320884091014506023361703632360681336110e-20L);
    }
    // π/2 in three 64-bit parts, for the reduction of sine and cosine.
    static Real HalfPiHi() {
        return Real(1.570796326794896619256404479703093102216371335089206695556640625L);
    }
    static Real HalfPiMid() {
        return Real(
            -2.508278806334166011725878800195631824258036294879200722975983848422095595e-20L);
    }
    static Real HalfPiLo() {
        return Real(
            -5.278473996974668265905122030959053273085462647832036139852091927856994253e-40L);
    }
    // Where the logarithm and the arc tangent switch their reductions.
    static Real SqrtHalf() { return Real(0.70710678118654752440L); }
    static Real TanTwelfthPi() { return Real(0.26794919243112270647L); }
};

// Terms below this fraction of the sum end a series: far below the last of
// 113 bits.
template <typename Real> Real SeriesEnd() {
    Real e = 1;
    for (int i = 0; i < 120; ++i)
        e /= 2;
    return e;
}

// e^r − 1 for |r| ≤ ln2/2: the series on r/2^8, then eight doublings of the
// form e^(2s) − 1 = (e^s − 1)·(2 + e^s − 1), which keep the relative error of
// a small result.
template <typename Real> Real ExpMinusOneReduced(Real r) {
    Real s = r;
    for (int i = 0; i < 8; ++i)
        s /= 2;
    Real term = s, sum = s;
    const Real end = SeriesEnd<Real>();
    for (int n = 2; n < 60; ++n) {
        term = term * s / n;
        sum += term;
        if ((term < 0 ? -term : term) <= end * (sum < 0 ? -sum : sum))
            break;
    }
    for (int i = 0; i < 8; ++i)
        sum = sum * (2 + sum);
    return sum;
}

template <typename Real, typename Ops> Real Exp(Real x) {
    if (x != x)
        return x;
    if (x > Real(11357))
        return Infinity<Real>();
    if (x < Real(-11500))
        return 0;
    using C = Constants<Real>;
    // x = k·ln 2 + r, |r| ≤ ln2/2; k·Ln2Hi is exact (64 + 15 bits).
    const Real kReal = x / (C::Ln2Hi() + C::Ln2Lo());
    const long k = static_cast<long>(kReal < 0 ? kReal - Real(0.5) : kReal + Real(0.5));
    const Real r = (x - Real(k) * C::Ln2Hi()) - Real(k) * C::Ln2Lo();
    return Ops::Ldexp(1 + ExpMinusOneReduced(r), static_cast<int>(k));
}

// 2·atanh(s) = ln((1 + s)/(1 − s)), |s| small.
template <typename Real> Real TwiceAtanh(Real s) {
    const Real s2 = s * s;
    Real power = s, sum = s;
    const Real end = SeriesEnd<Real>();
    for (int n = 3; n < 400; n += 2) {
        power *= s2;
        const Real term = power / n;
        sum += term;
        if ((term < 0 ? -term : term) <= end * (sum < 0 ? -sum : sum))
            break;
    }
    return 2 * sum;
}

template <typename Real, typename Ops> Real Log(Real x) {
    if (x != x || x < 0)
        return NotANumber<Real>();
    if (x == 0)
        return -Infinity<Real>();
    if (x == Infinity<Real>())
        return x;
    using C = Constants<Real>;
    int e = 0;
    Real m = Ops::Frexp(x, &e); // m in [1/2, 1)
    // m in [1/√2, √2): |s| = |(m − 1)/(m + 1)| ≤ 0.172.
    if (m < C::SqrtHalf()) {
        m *= 2;
        --e;
    }
    const Real logM = TwiceAtanh((m - 1) / (m + 1));
    return (Real(e) * C::Ln2Hi() + (Real(e) * C::Ln2Lo() + logM));
}

template <typename Real, typename Ops> Real Log1p(Real x) {
    if (x != x || x < -1)
        return NotANumber<Real>();
    if (x == -1)
        return -Infinity<Real>();
    // ln(1 + x) = 2·atanh(x/(2 + x)), accurate for small x where 1 + x is not.
    if (x > Real(-0.25) && x < Real(0.25))
        return TwiceAtanh(x / (2 + x));
    return Log<Real, Ops>(1 + x);
}

// sin r and cos r for |r| ≤ π/4.
template <typename Real> Real SinReduced(Real r) {
    const Real r2 = r * r, end = SeriesEnd<Real>();
    Real term = r, sum = r;
    for (int n = 2; n < 80; n += 2) {
        term = -term * r2 / (Real(n) * Real(n + 1));
        sum += term;
        if ((term < 0 ? -term : term) <= end * (sum < 0 ? -sum : sum))
            break;
    }
    return sum;
}

template <typename Real> Real CosReduced(Real r) {
    const Real r2 = r * r, end = SeriesEnd<Real>();
    Real term = 1, sum = 1;
    for (int n = 1; n < 80; n += 2) {
        term = -term * r2 / (Real(n) * Real(n + 1));
        sum += term;
        if ((term < 0 ? -term : term) <= end * (sum < 0 ? -sum : sum))
            break;
    }
    return sum;
}

// x = q·π/2 + r with |r| ≤ π/4, q mod 4, with π/2 in three 64-bit parts so
// that r keeps its relative accuracy even next to a zero of sin or cos.
// Accurate for |x| up to about 2^40, far beyond the angles the statistics
// take (within ±π/2).
template <typename Real> Real ReduceQuarterTurns(Real x, int& quadrant) {
    using C = Constants<Real>;
    const Real hi = C::HalfPiHi(), mid = C::HalfPiMid(), lo = C::HalfPiLo();
    const Real qReal = x / C::HalfPi();
    const long long q = static_cast<long long>(qReal < 0 ? qReal - Real(0.5) : qReal + Real(0.5));
    quadrant = static_cast<int>(((q % 4) + 4) % 4);
    return ((x - Real(q) * hi) - Real(q) * mid) - Real(q) * lo;
}

// sin(x + quarterTurns·π/2): cos x is the sine a quarter turn on.
template <typename Real> Real SineAfterQuarterTurns(Real x, int quarterTurns) {
    if (x != x || x == Infinity<Real>() || x == -Infinity<Real>())
        return NotANumber<Real>();
    int quadrant = 0;
    const Real r = ReduceQuarterTurns(x, quadrant);
    switch ((quadrant + quarterTurns) % 4) {
    case 0:
        return SinReduced(r);
    case 1:
        return CosReduced(r);
    case 2:
        return -SinReduced(r);
    default:
        return -CosReduced(r);
    }
}

template <typename Real> Real Sin(Real x) {
    return SineAfterQuarterTurns(x, 0);
}

template <typename Real> Real Cos(Real x) {
    return SineAfterQuarterTurns(x, 1);
}

// atan z for 0 ≤ z ≤ 1: above tan(π/12) shifted by π/6, then the series.
template <typename Real> Real AtanUnit(Real z) {
    using C = Constants<Real>;
    Real offset = 0;
    if (z > C::TanTwelfthPi()) {
        z = (z * C::Sqrt3() - 1) / (z + C::Sqrt3());
        offset = C::SixthPi();
    }
    const Real z2 = z * z, end = SeriesEnd<Real>();
    Real power = z, sum = z;
    for (int n = 3; n < 400; n += 2) {
        power = -power * z2;
        const Real term = power / n;
        sum += term;
        if ((term < 0 ? -term : term) <= end * (sum < 0 ? -sum : sum))
            break;
    }
    return offset + sum;
}

template <typename Real> Real Atan2(Real y, Real x) {
    using C = Constants<Real>;
    if (x != x || y != y)
        return NotANumber<Real>();
    const Real ay = y < 0 ? -y : y, ax = x < 0 ? -x : x;
    Real angle;
    if (ay == 0 && ax == 0)
        angle = 0;
    else if (ay <= ax)
        angle = AtanUnit(ay / ax);
    else
        angle = C::HalfPi() - AtanUnit(ax / ay);
    if (x < 0)
        angle = C::Pi() - angle;
    return y < 0 ? -angle : angle;
}

} // namespace distrib::extended
