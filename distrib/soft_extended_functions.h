// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The software real's exponential, logarithms, sine, cosine, arc tangent and
// power: each computed to about 120 bits in 128-bit fixed point (a table of
// 2^(j/64), of ln over cells of 1/128 or of atan over cells of 1/64, then a
// short polynomial) and rounded once to the real's 64 bits, or, where the
// x87's C library rounds an intermediate step (its ln 2 constant, its
// f2xm1), rounded there too. The two then differ at most in the last bit,
// where the C library's own functions are off by a unit (as the x87s of two
// makers differ); a 64-bit series differed by a few units, which the
// statistics' searches carried into the doubles.
//
// Written over the wide operations (soft::NativeWide, soft::PortableWide) so
// that a test can check the portable halves against the compiler's 128 bits.

#include "distrib/soft_extended.h"
#include "distrib/soft_extended_tables.h"

namespace distrib::soft {

template <typename WideOps> struct Functions {
    // 128-bit unsigned words, high word first.
    struct U128 {
        U64 Hi = 0, Lo = 0;
    };
    VESKARN_SOFT_INLINE static constexpr U128 Word(const tables::Word2& w) { return {w.Hi, w.Lo}; }

    VESKARN_SOFT_INLINE static constexpr U128 Add(U128 a, U128 b) {
        const U64 lo = a.Lo + b.Lo;
        return {a.Hi + b.Hi + (lo < a.Lo ? 1 : 0), lo};
    }
    VESKARN_SOFT_INLINE static constexpr U128 Sub(U128 a, U128 b) {
        return {a.Hi - b.Hi - (a.Lo < b.Lo ? 1 : 0), a.Lo - b.Lo};
    }
    VESKARN_SOFT_INLINE static constexpr bool Below(U128 a, U128 b) {
        return a.Hi < b.Hi || (a.Hi == b.Hi && a.Lo < b.Lo);
    }
    VESKARN_SOFT_INLINE static constexpr U128 ShiftLeft(U128 a, int n) {
        if (n == 0)
            return a;
        if (n >= 128)
            return {};
        if (n >= 64)
            return {a.Lo << (n - 64), 0};
        return {(a.Hi << n) | (a.Lo >> (64 - n)), a.Lo << n};
    }
    VESKARN_SOFT_INLINE static constexpr U128 ShiftRight(U128 a, int n) {
        if (n == 0)
            return a;
        if (n >= 128)
            return {};
        if (n >= 64)
            return {0, a.Hi >> (n - 64)};
        return {a.Hi >> n, (a.Lo >> n) | (a.Hi << (64 - n))};
    }
    VESKARN_SOFT_INLINE static constexpr int LeadingZeros128(U128 a) {
        return a.Hi != 0 ? LeadingZeros(a.Hi) : 64 + LeadingZeros(a.Lo);
    }

    // ⌊a·b/2^128⌋ less at most two units (the low words' product is left out).
    VESKARN_SOFT_INLINE static constexpr U128 MultiplyHigh(U128 a, U128 b) {
        const Wide hh = WideOps::Multiply(a.Hi, b.Hi);
        const Wide hl = WideOps::Multiply(a.Hi, b.Lo);
        const Wide lh = WideOps::Multiply(a.Lo, b.Hi);
        const U64 mid = hl.Lo + lh.Lo;
        const U64 carry = mid < hl.Lo ? 1 : 0;
        U128 high = Add({hh.Hi, hh.Lo}, {0, hl.Hi});
        high = Add(high, {0, lh.Hi});
        return Add(high, {0, carry});
    }

    // value = Significand·2^(Exponent − 127), the significand's top bit set,
    // or zero: the working real of these functions, rounded by truncation.
    struct Float {
        bool Negative = false;
        int Exponent = 0;
        U128 Significand;
        constexpr bool IsZero() const { return Significand.Hi == 0 && Significand.Lo == 0; }
    };

    static constexpr Float Constant(const tables::Float128& c) {
        return {c.Negative, c.Exponent, Word(c.Significand)};
    }
    // The value m·2^unit, normalized.
    static constexpr Float FromWords(bool negative, U128 m, int unit) {
        if (m.Hi == 0 && m.Lo == 0)
            return {};
        const int shift = LeadingZeros128(m);
        return {negative, unit + 127 - shift, ShiftLeft(m, shift)};
    }
    // A finite nonzero software real, exactly.
    static constexpr Float FromSoft(const SoftExtended& x) {
        int exponent = 0;
        U64 significand = 0;
        x.Normalized(exponent, significand);
        return {x.Negative(), exponent - kBias, {significand, 0}};
    }
    static constexpr Float FromInteger(long long n) {
        return FromWords(n < 0, {0, Magnitude(n)}, 0);
    }

    static constexpr Float Multiply(const Float& a, const Float& b) {
        if (a.IsZero() || b.IsZero())
            return {};
        const U128 m = MultiplyHigh(a.Significand, b.Significand);
        // a·b = m·2^(Ea + Eb − 126), m in [2^126, 2^128)
        if ((m.Hi & kTopBit) != 0)
            return {a.Negative != b.Negative, a.Exponent + b.Exponent + 1, m};
        return {a.Negative != b.Negative, a.Exponent + b.Exponent, ShiftLeft(m, 1)};
    }

    // a + b, exact but for b's bits below a's last (|a| ≥ |b|).
    static constexpr Float Sum(Float a, Float b) {
        if (a.IsZero())
            return b;
        if (b.IsZero())
            return a;
        if (a.Exponent < b.Exponent ||
            (a.Exponent == b.Exponent && Below(a.Significand, b.Significand)))
            std::swap(a, b);
        const int gap = a.Exponent - b.Exponent;
        const U128 small = ShiftRight(b.Significand, gap);
        const int unit = a.Exponent - 127;
        if (a.Negative != b.Negative)
            return FromWords(a.Negative, Sub(a.Significand, small), unit);
        const U128 sum = Add(a.Significand, small);
        if (!Below(sum, a.Significand))
            return {a.Negative, a.Exponent, sum};
        // The carry: one bit up.
        const U128 shifted = ShiftRight(sum, 1);
        return {a.Negative, a.Exponent + 1, {shifted.Hi | kTopBit, shifted.Lo}};
    }
    VESKARN_SOFT_INLINE static constexpr Float Negated(Float a) {
        a.Negative = !a.Negative;
        return a;
    }

    // 1/b to about 2^-125: the double's reciprocal, then two of Newton's
    // steps y·(2 − b·y), each doubling the bits.
    static constexpr Float Reciprocal(const Float& b) {
        const double top = static_cast<double>(b.Significand.Hi >> 11) * 0x1p-52; // in [1, 2)
        const double guess = 1 / top;
        Float y = FromWords(false, {0, static_cast<U64>(guess * 0x1p63)}, -63 - b.Exponent);
        y.Negative = b.Negative;
        const Float two = FromInteger(2);
        for (int i = 0; i < 2; ++i)
            y = Multiply(y, Sum(two, Negated(Multiply(b, y))));
        return y;
    }
    static constexpr Float Quotient(const Float& a, const Float& b) {
        return Multiply(a, Reciprocal(b));
    }

    // Rounded once to the real. The exact value is never a tie or a value of
    // the real here (a transcendental result of a nonzero argument), so the
    // lowest bit stands for what lies below the 128.
    static constexpr SoftExtended ToSoft(const Float& f) {
        if (f.IsZero())
            return SoftExtended(0);
        return SoftExtended::RoundPack(f.Negative, f.Exponent + kBias, f.Significand.Hi,
                                       f.Significand.Lo | 1);
    }

    // |x|·2^128 for |x| < 1, truncated.
    static constexpr U128 FixedFraction(const Float& f) {
        if (f.IsZero())
            return {};
        const int shift = -(f.Exponent + 1);
        return shift < 0 ? U128{~U64(0), ~U64(0)} : ShiftRight(f.Significand, shift);
    }

    // A double in [2^-60, 2) in units of 2^-127.
    static U128 FixedOfDouble(double d) {
        U64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        const int e = static_cast<int>(bits >> 52) - 1023; // d in [2^e, 2^(e+1))
        const U64 significand = (bits & ((U64(1) << 52) - 1)) | (U64(1) << 52);
        return ShiftLeft({0, significand}, 75 + e);
    }

    // Σ c_n·(±r)^n in units of 2^-127 by Horner's rule, for r = magnitude·2^-128
    // and coefficients for which every partial sum stays positive (alternate
    // for −r). A partial sum's error reaches the result times r^n: from the
    // step n = tailFrom up the sum is formed in double (tail, the same
    // coefficients), whose 2^-53 becomes 2^-100 and less there; below, each
    // product is exact to 2^-126.
    static U128 Horner(U128 magnitude, bool alternate, const tables::Word2* c, const double* tail,
                       int degree, int tailFrom) {
        const double r =
            (static_cast<double>(magnitude.Hi) + static_cast<double>(magnitude.Lo) * 0x1p-64) *
            (alternate ? -0x1p-64 : 0x1p-64);
        double high = tail[degree];
        for (int n = degree - 1; n >= tailFrom; --n)
            high = tail[n] + r * high;
        U128 p = FixedOfDouble(high);
        for (int n = tailFrom - 1; n >= 0; --n) {
            const U128 t = MultiplyHigh(magnitude, p);
            p = alternate ? Sub(Word(c[n]), t) : Add(Word(c[n]), t);
        }
        return p;
    }

    // e^r for |r| ≤ ln2/128 (r = ±magnitude·2^-128): the Taylor polynomial to
    // degree 13, whose next term falls below 2^-130; from r^6 on in double.
    static U128 ExpKernel(U128 magnitude, bool negative) {
        return Horner(magnitude, negative, tables::kExpCoefficients, tables::kExpTail,
                      tables::kExpDegree, 6);
    }

    // ln(1 + r)/r for |r| ≤ 2^-7.5: Σ (−r)^n/(n + 1) to degree 16; from r^7
    // on in double.
    static U128 LogKernel(U128 magnitude, bool negative) {
        return Horner(magnitude, !negative, tables::kLogCoefficients, tables::kLogTail,
                      tables::kLogDegree, 7);
    }

    // The nearest integer to f, |f| < 2^62 (ties away from zero).
    static constexpr long long NearestInteger(const Float& f) {
        if (f.IsZero() || f.Exponent < -1)
            return 0;
        // ⌊|f|·2 + 1⌋/2: the top Exponent + 2 bits hold 2|f|.
        const U64 twice = (f.Significand.Hi >> (62 - f.Exponent)) + 1;
        const long long n = static_cast<long long>(twice >> 1);
        return f.Negative ? -n : n;
    }

    static constexpr long long Nearest(double d) {
        return static_cast<long long>(d < 0 ? d - 0.5 : d + 0.5);
    }

    // The value in double, truncated (to choose a reduction's multiple);
    // zero below 2^-1000.
    static double ToDouble(const Float& f) {
        if (f.IsZero() || f.Exponent < -1000)
            return 0;
        const U64 bits = (f.Negative ? kTopBit : 0) | (static_cast<U64>(f.Exponent + 1023) << 52) |
                         ((f.Significand.Hi << 1) >> 12);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    // e^x for |x| ≤ 11500: x = k·ln2/64 + r with |r| ≤ ln2/128 (k from x in
    // double; a k one off widens r a little, which the polynomial's degree
    // allows), then 2^(k/64)·e^r.
    static Float ExpOf(const Float& x) {
        const long long k = Nearest(ToDouble(x) * tables::kTableOverLn2);
        const Float r = Sum(x, Negated(Multiply(FromInteger(k), Constant(tables::kLn2OverTable))));
        const U128 p = ExpKernel(FixedFraction(r), r.Negative);
        const int j = static_cast<int>(k & (tables::kExpTable - 1));
        const long long q = (k - j) / tables::kExpTable;
        // 2^(j/64)·e^r in units of 2^-126, about 1 to 2.
        Float result = FromWords(false, MultiplyHigh(Word(tables::kExpTwoPowers[j]), p), -126);
        result.Exponent += static_cast<int>(q);
        return result;
    }

    // e^w − 1 for |w| ≤ ln2/2, to about 2^-116 relative: about zero as
    // r·Σ r^n/(n + 1)!, which keeps a small result's digits.
    static Float ExpMinusOneOf(const Float& w) {
        const long long k = Nearest(ToDouble(w) * tables::kTableOverLn2);
        if (k != 0)
            return Sum(ExpOf(w), FromInteger(-1));
        const U128 p = Horner(FixedFraction(w), w.Negative, tables::kExpCoefficients + 1,
                              tables::kExpTail + 1, tables::kExpDegree - 1, 6);
        return Multiply(w, FromWords(false, p, -127));
    }

    // e^x for a finite x with 2^-70 ≤ |x| ≤ 11500, as the x87's C library
    // forms it: x/ln2 = n + f with n the nearest integer, f rounded to the
    // real, 2^f − 1 rounded (the x87's f2xm1), 1 added and rounded, then
    // scaled by 2^n (rounded again where that falls among the denormals).
    static SoftExtended Exp(const SoftExtended& x) {
        const Float t = Multiply(FromSoft(x), Constant(tables::kInverseLn2));
        const long long n = Nearest(ToDouble(t));
        const SoftExtended f = ToSoft(Sum(t, FromInteger(-n)));
        if (f.IsZero())
            return Ldexp(SoftExtended(1), static_cast<int>(n));
        const SoftExtended twoPowerMinusOne =
            ToSoft(ExpMinusOneOf(Multiply(FromSoft(f), Constant(tables::kLn2))));
        return Ldexp(1 + twoPowerMinusOne, static_cast<int>(n));
    }

    // x^y = e^(y·ln x) for x > 0, ln x and the product to about 120 bits, so
    // that a large y·ln x keeps its last bits; rounded once. Zero or
    // infinity beyond the real's range.
    static SoftExtended Pow(const SoftExtended& x, const SoftExtended& y) {
        int exponent = 0;
        U64 significand = 0;
        x.Normalized(exponent, significand);
        const Float z = Multiply(FromSoft(y), LogOf(exponent - kBias, {significand, 0}));
        if (z.Exponent >= 14) // |z| ≥ 16384
            return z.Negative ? SoftExtended(0) : SoftExtended::Infinity(false);
        return ToSoft(ExpOf(z));
    }

    // ln(m·2^e) for m = significand·2^-127 in [1, 2).
    static Float LogOf(int e, U128 significand) {
        // m in [0.75, 1.5): t = m − 1 in units of 2^-128.
        bool negative = false;
        U128 t;
        if (significand.Hi >= (U64(3) << 62)) {
            ++e; // m/2 − 1 < 0
            t = Sub({0, 0}, significand);
            negative = true;
        } else {
            t = ShiftLeft(Sub(significand, {kTopBit, 0}), 1);
        }
        // The cell j = round(t·128), c = 1 + j/128.
        constexpr int kCellShift = 128 - 7;
        static_assert(tables::kLogStep == 1 << 7, "the cells' width");
        const U128 half = ShiftLeft({0, 1}, kCellShift - 1);
        const int j =
            static_cast<int>(ShiftRight(Add(t, half), kCellShift).Lo) * (negative ? -1 : 1);
        U128 r = t; // r = m·I/2^16 − 1, exact: t itself in the cell about 1
        const int cell = j - tables::kLogFirst;
        const U64 inverse = tables::kLogInverses[cell];
        if (j != 0) {
            // m·2^127 (m/2 loses a bit below 2^-127) times I: 145 bits in three
            // words, in units of 2^-143; r is its difference from 2^143.
            const U128 m = negative ? ShiftRight(significand, 1) : significand;
            const Wide lo = WideOps::Multiply(m.Lo, inverse);
            const Wide hi = WideOps::Multiply(m.Hi, inverse);
            const U64 p0 = lo.Lo, p1 = lo.Hi + hi.Lo, p2 = hi.Hi + (p1 < lo.Hi ? 1 : 0);
            constexpr U64 kOne = U64(1) << (tables::kInverseBits - 1); // 2^143 in the top word
            U64 d0 = 0, d1 = 0, d2 = 0;
            negative = p2 < kOne;
            if (negative) {
                d0 = U64(0) - p0;
                const U64 borrow0 = p0 != 0 ? 1 : 0;
                d1 = U64(0) - p1 - borrow0;
                const U64 borrow1 = (p1 != 0 || borrow0 != 0) ? 1 : 0;
                d2 = kOne - p2 - borrow1;
            } else {
                d0 = p0;
                d1 = p1;
                d2 = p2 - kOne;
            }
            // To units of 2^-128 (|r| < 2^-7.5, so the top word's bits fit).
            constexpr int kDrop = tables::kInverseBits - 1;
            r = {(d2 << (64 - kDrop)) | (d1 >> kDrop), (d1 << (64 - kDrop)) | (d0 >> kDrop)};
        }
        const Float rFloat = FromWords(negative, r, -128);
        Float result = Multiply(rFloat, FromWords(false, LogKernel(r, negative), -127));
        if (j != 0)
            result = Sum(
                result, {j < 0, tables::kLogExponents[cell], Word(tables::kLogSignificands[cell])});
        if (e != 0)
            result = Sum(result, Multiply(FromInteger(e), Constant(tables::kLn2)));
        return result;
    }

    // The x87 computes a logarithm as its ln 2 constant (64 bits) times
    // log2 x, rounded once: the same product here, from ln x.
    static constexpr SoftExtended AsTheX87(const Float& ln) {
        return ToSoft(Multiply(ln, Constant(tables::kX87Ln2OverLn2)));
    }

    // ln x for a finite x > 0, x ≠ 1.
    static SoftExtended Log(const SoftExtended& x) {
        int exponent = 0;
        U64 significand = 0;
        x.Normalized(exponent, significand);
        return AsTheX87(LogOf(exponent - kBias, {significand, 0}));
    }

    // ln(1 + x) for a finite x > −1, x ≠ 0: as the x87's C library, log2 of
    // 1 + x itself within 1 − √2/2 of zero, else of 1 + x rounded to the real.
    static SoftExtended Log1p(const SoftExtended& x) {
        const Float f = FromSoft(x);
        if (f.Exponent < -9) {
            // Within the cell about 1: x·(ln(1 + x)/x), x exact.
            const U128 q = LogKernel(FixedFraction(f), f.Negative);
            return AsTheX87(Multiply(f, FromWords(false, q, -127)));
        }
        const SoftExtended kNear = SoftExtended::FromBits(0x3ffd, 0x95f619980c4336f7u);
        if (-kNear < x && x < kNear) {
            const Float u = Sum(FromInteger(1), f); // exact to 2^-72 here
            return AsTheX87(LogOf(u.Exponent, u.Significand));
        }
        return Log(1 + x);
    }

    // Σ c_n·(−u)^n in units of 2^-127 for u = magnitude·2^-128 < 1 and
    // coefficients falling fast enough that every partial sum is positive.
    // Σ c_n·(−u)^n, every product exact to 2^-126 (u up to 0.62 here).
    static constexpr U128 Alternating(U128 u, const tables::Word2* c, int degree) {
        U128 p = Word(c[degree]);
        for (int n = degree - 1; n >= 0; --n)
            p = Sub(Word(c[n]), MultiplyHigh(u, p));
        return p;
    }

    // sin r or cos r for |r| ≤ π/4 (r² < 0.62), by their Taylor series to
    // degree 33 and 32 (the next terms fall below 2^-133).
    static constexpr Float SineReduced(const Float& r) {
        const U128 u = FixedFraction(Multiply(r, r));
        return Multiply(
            r,
            FromWords(false, Alternating(u, tables::kSineCoefficients, tables::kSineDegree), -127));
    }
    static constexpr Float CosineReduced(const Float& r) {
        const U128 u = FixedFraction(Multiply(r, r));
        return FromWords(false, Alternating(u, tables::kCosineCoefficients, tables::kSineDegree),
                         -127);
    }

    // sin(x + quarterTurns·π/2) for a finite x with |x| < 2^62: x = q·π/2 + r,
    // |r| ≤ π/4, with π/2 to 256 bits in three parts (q times each of the
    // first two exact), so that r keeps its relative accuracy next to a zero.
    static SoftExtended SineAfterQuarterTurns(const SoftExtended& x, int quarterTurns) {
        Float r = FromSoft(x);
        long long q = 0;
        if (r.Exponent >= 0 || x > SoftExtended(0.785) || x < SoftExtended(-0.785)) {
            q = NearestInteger(Multiply(r, Constant(tables::kTwoOverPi)));
            const Float turns = FromInteger(q);
            r = Sum(r, Negated(Multiply(turns, Constant(tables::kHalfPiHigh))));
            r = Sum(r, Negated(Multiply(turns, Constant(tables::kHalfPiMiddle))));
            r = Sum(r, Negated(Multiply(turns, Constant(tables::kHalfPiLow))));
        }
        const int quadrant = static_cast<int>(((q % 4) + quarterTurns + 4) % 4);
        const Float value = quadrant % 2 == 0 ? SineReduced(r) : CosineReduced(r);
        return ToSoft(quadrant >= 2 ? Negated(value) : value);
    }

    // atan z for 0 ≤ z ≤ 1: atan(j/64) + atan w, w = (z − j/64)/(1 + z·j/64),
    // |w| ≤ 1/128, by its series to degree 21.
    static Float AtanUnit(const Float& z) {
        const int j = static_cast<int>(Nearest(ToDouble(z) * tables::kAtanStep));
        Float w = z;
        if (j != 0) {
            const Float cell = FromWords(false, {0, static_cast<U64>(j)}, -6); // j/64
            w = Quotient(Sum(z, Negated(cell)), Sum(FromInteger(1), Multiply(z, cell)));
        }
        const U128 u = FixedFraction(Multiply(w, w));
        Float atan = Multiply(w, FromWords(false,
                                           Horner(u, true, tables::kAtanCoefficients,
                                                  tables::kAtanTail, tables::kAtanDegree, 4),
                                           -127));
        if (j != 0)
            atan =
                Sum({false, tables::kAtanExponents[j], Word(tables::kAtanSignificands[j])}, atan);
        return atan;
    }

    // atan2(y, x) for y and x not NaN and not both zero; an infinity as the
    // x87's fpatan takes it (atan2(∞, ∞) = π/4).
    static SoftExtended Atan2(const SoftExtended& y, const SoftExtended& x) {
        Float angle;
        if (x.IsInf() || y.IsInf()) {
            if (!y.IsInf())
                angle = Float{};
            else
                angle = Constant(x.IsInf() ? tables::kQuarterPi : tables::kHalfPi);
        } else if (x.IsZero()) {
            angle = Constant(tables::kHalfPi);
        } else if (!y.IsZero()) {
            const Float fy = FromSoft(y), fx = FromSoft(x);
            const Float ay = {false, fy.Exponent, fy.Significand},
                        ax = {false, fx.Exponent, fx.Significand};
            if (fy.Exponent < fx.Exponent ||
                (fy.Exponent == fx.Exponent && !Below(fx.Significand, fy.Significand)))
                angle = AtanUnit(x == 1 ? ay : Quotient(ay, ax));
            else
                angle = Sum(Constant(tables::kHalfPi), Negated(AtanUnit(Quotient(ax, ay))));
        }
        if (x < 0)
            angle = Sum(Constant(tables::kPi), Negated(angle));
        if (y < 0)
            angle = Negated(angle);
        return ToSoft(angle);
    }

    // erfc x for a finite x, 0 < |x| ≤ 107, from z = x² (exact) and e^-z to
    // about 120 bits: below z = 6 as 1 − P(1/2, z) by P's series (1 − P
    // loses at most 11 bits there), above as Q(1/2, z) by its continued
    // fraction, evaluated forward (numerators and denominators, no division
    // but every fourth term's ratio for the test of its end).
    static SoftExtended Erfc(const SoftExtended& x) {
        const Float f = FromSoft(x);
        const Float a = {false, f.Exponent, f.Significand};
        const Float z = Multiply(a, a);
        const Float scale =
            Multiply(Multiply(ExpOf(Negated(z)), a), Constant(tables::kInverseSqrtPi));
        Float q;
        if (ToDouble(z) < 6) {
            // P(1/2, z) = 2·a·e^-z/√π · Σ z^n/((3/2)(5/2)…(n + 1/2))
            Float term = FromInteger(1), sum = term;
            const Float twiceZ = Multiply(z, FromInteger(2));
            for (int n = 1; n < 400; ++n) {
                term = Quotient(Multiply(term, twiceZ), FromInteger(2 * n + 1));
                sum = Sum(sum, term);
                if (term.Exponent < sum.Exponent - 122)
                    break;
            }
            Float p = Multiply(scale, sum);
            p.Exponent += 1;
            q = Sum(FromInteger(1), Negated(p));
        } else {
            // h = 1/(b0 + a1/(b1 + a2/(b2 + …))), b_i = z + 1/2 + 2i,
            // a_i = −i(i − 1/2): h_n = B_n/A_n with A_n = b_n·A_(n−1) + a_n·A_(n−2).
            const Float half = FromWords(false, {0, 1}, -1);
            Float b = Sum(z, half);
            Float previousA = FromInteger(1), a0 = b, previousB = Float{}, b0 = FromInteger(1);
            Float h = Quotient(b0, a0);
            for (int i = 1; i < 2000; ++i) {
                b = Sum(b, FromInteger(2));
                // a_i = −i(i − 1/2) = −(2i² − i)/2
                Float an = FromInteger(-(2LL * i * i - i));
                an.Exponent -= 1;
                const Float nextA = Sum(Multiply(b, a0), Multiply(an, previousA));
                const Float nextB = Sum(Multiply(b, b0), Multiply(an, previousB));
                previousA = a0;
                a0 = nextA;
                previousB = b0;
                b0 = nextB;
                if (i % 4 == 0) {
                    const Float next = Quotient(b0, a0);
                    const Float change = Sum(next, Negated(h));
                    h = next;
                    if (change.IsZero() || change.Exponent < h.Exponent - 118)
                        break;
                }
            }
            q = Multiply(scale, h);
        }
        if (f.Negative)
            q = Sum(FromInteger(2), Negated(q));
        return ToSoft(q);
    }
};

} // namespace distrib::soft
