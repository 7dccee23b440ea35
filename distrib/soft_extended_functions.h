// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The software real's exponential and logarithms, correctly rounded in all
// but a vanishing share of arguments: each is computed to about 120 bits in
// 128-bit fixed point (a table of 2^(j/256) or of ln over cells of 1/256, then
// a short polynomial) and rounded once to the real's 64 bits. The x87's C
// library rounds its own expl and logl within about one unit of the last
// place, so the two differ at most there; a 64-bit series would differ by a
// few units, which the statistics' searches then carry into the doubles.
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
    static constexpr U128 Word(const tables::Word2& w) { return {w.Hi, w.Lo}; }

    static constexpr U128 Add(U128 a, U128 b) {
        const U64 lo = a.Lo + b.Lo;
        return {a.Hi + b.Hi + (lo < a.Lo ? 1 : 0), lo};
    }
    static constexpr U128 Sub(U128 a, U128 b) {
        return {a.Hi - b.Hi - (a.Lo < b.Lo ? 1 : 0), a.Lo - b.Lo};
    }
    static constexpr bool Below(U128 a, U128 b) {
        return a.Hi < b.Hi || (a.Hi == b.Hi && a.Lo < b.Lo);
    }
    static constexpr U128 ShiftLeft(U128 a, int n) {
        if (n == 0)
            return a;
        if (n >= 128)
            return {};
        if (n >= 64)
            return {a.Lo << (n - 64), 0};
        return {(a.Hi << n) | (a.Lo >> (64 - n)), a.Lo << n};
    }
    static constexpr U128 ShiftRight(U128 a, int n) {
        if (n == 0)
            return a;
        if (n >= 128)
            return {};
        if (n >= 64)
            return {0, a.Hi >> (n - 64)};
        return {a.Hi >> n, (a.Lo >> n) | (a.Hi << (64 - n))};
    }
    static constexpr int LeadingZeros128(U128 a) {
        return a.Hi != 0 ? LeadingZeros(a.Hi) : 64 + LeadingZeros(a.Lo);
    }

    // ⌊a·b/2^128⌋ less at most two units (the low words' product is left out).
    static constexpr U128 MultiplyHigh(U128 a, U128 b) {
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
    static constexpr Float Negated(Float a) {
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

    // The top words' product alone: within 2^-63 of the high part.
    static constexpr U128 MultiplyShort(U128 a, U128 b) {
        const Wide hh = WideOps::Multiply(a.Hi, b.Hi);
        return {hh.Hi, hh.Lo};
    }

    // Σ c_n·(±r)^n in units of 2^-127 by Horner's rule, for r = magnitude·2^-128
    // and coefficients for which every partial sum stays positive (alternate
    // for −r). A partial sum's error reaches the result times r^n, so from
    // the step n = shortFrom up the top words' product is enough.
    static constexpr U128 Horner(U128 magnitude, bool alternate, const tables::Word2* c, int degree,
                                 int shortFrom) {
        U128 p = Word(c[degree]);
        for (int n = degree - 1; n >= 0; --n) {
            const U128 t =
                n >= shortFrom ? MultiplyShort(magnitude, p) : MultiplyHigh(magnitude, p);
            p = alternate ? Sub(Word(c[n]), t) : Add(Word(c[n]), t);
        }
        return p;
    }

    // e^r for |r| ≤ ln2/512 (r = ±magnitude·2^-128): the Taylor polynomial to
    // degree 11, whose next term falls below 2^-129 (short products where
    // 2^-63·r^n < 2^-126).
    static constexpr U128 ExpKernel(U128 magnitude, bool negative) {
        return Horner(magnitude, negative, tables::kExpCoefficients, tables::kExpDegree, 7);
    }

    // ln(1 + r)/r for |r| ≤ 2^-8.4: Σ (−r)^n/(n + 1) to degree 15.
    static constexpr U128 LogKernel(U128 magnitude, bool negative) {
        return Horner(magnitude, !negative, tables::kLogCoefficients, tables::kLogDegree, 8);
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

    // e^x for |x| ≤ 11500: x = k·ln2/256 + r with |r| ≤ ln2/512 (k from x in
    // double; a k one off widens r a little, which the polynomial's degree
    // allows), then 2^(k/256)·e^r.
    static Float ExpOf(const Float& x) {
        const long long k = Nearest(ToDouble(x) * tables::kTableOverLn2);
        const Float r = Sum(x, Negated(Multiply(FromInteger(k), Constant(tables::kLn2OverTable))));
        const U128 p = ExpKernel(FixedFraction(r), r.Negative);
        const int j = static_cast<int>(k & (tables::kExpTable - 1));
        const long long q = (k - j) / tables::kExpTable;
        // 2^(j/256)·e^r in units of 2^-126, about 1 to 2.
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
                              tables::kExpDegree - 1, 7);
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
        // The cell j = round(t·256), c = 1 + j/256.
        const U128 half = {U64(1) << 55, 0}; // 2^119
        const int j = static_cast<int>(ShiftRight(Add(t, half), 120).Lo) * (negative ? -1 : 1);
        U128 r = t; // r = m·I/2^16 − 1, exact: t itself in the cell about 1
        const tables::LogCell& cell = tables::kLogCells[j - tables::kLogFirst];
        if (j != 0) {
            // m·2^127 (m/2 loses a bit below 2^-127) times I: 145 bits in three
            // words, in units of 2^-143; r is its difference from 2^143.
            const U128 m = negative ? ShiftRight(significand, 1) : significand;
            const Wide lo = WideOps::Multiply(m.Lo, cell.Inverse);
            const Wide hi = WideOps::Multiply(m.Hi, cell.Inverse);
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
            // To units of 2^-128 (|r| < 2^-8.4, so the top word's bits fit).
            constexpr int kDrop = tables::kInverseBits - 1;
            r = {(d2 << (64 - kDrop)) | (d1 >> kDrop), (d1 << (64 - kDrop)) | (d0 >> kDrop)};
        }
        const Float rFloat = FromWords(negative, r, -128);
        Float result = Multiply(rFloat, FromWords(false, LogKernel(r, negative), -127));
        if (j != 0)
            result = Sum(result, Constant(cell.MinusLogInverse));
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
    static constexpr U128 Alternating(U128 u, const tables::Word2* coefficients, int degree,
                                      int shortFrom) {
        return Horner(u, true, coefficients, degree, shortFrom);
    }

    // sin r or cos r for |r| ≤ π/4 (r² < 0.62), by their Taylor series to
    // degree 33 and 32 (the next terms fall below 2^-133).
    static constexpr Float SineReduced(const Float& r) {
        const U128 u = FixedFraction(Multiply(r, r));
        return Multiply(
            r, FromWords(false, Alternating(u, tables::kSineCoefficients, tables::kSineDegree, 99),
                         -127));
    }
    static constexpr Float CosineReduced(const Float& r) {
        const U128 u = FixedFraction(Multiply(r, r));
        return FromWords(
            false, Alternating(u, tables::kCosineCoefficients, tables::kSineDegree, 99), -127);
    }

    // sin(x + quarterTurns·π/2) for a finite x with |x| < 2^30: x = q·π/2 + r,
    // |r| ≤ π/4, with π/2 to 224 bits (q·(π/2)₉₆ exact), so that r keeps its
    // relative accuracy next to a zero.
    static SoftExtended SineAfterQuarterTurns(const SoftExtended& x, int quarterTurns) {
        Float r = FromSoft(x);
        long long q = 0;
        if (r.Exponent >= 0 || x > SoftExtended(0.785) || x < SoftExtended(-0.785)) {
            q = Nearest(static_cast<double>(x) * 0.63661977236758134308);
            const Float turns = FromInteger(q);
            r = Sum(r, Negated(Multiply(turns, Constant(tables::kHalfPiHigh))));
            r = Sum(r, Negated(Multiply(turns, Constant(tables::kHalfPiLow))));
        }
        const int quadrant = static_cast<int>(((q + quarterTurns) % 4 + 4) % 4);
        const Float value = quadrant % 2 == 0 ? SineReduced(r) : CosineReduced(r);
        return ToSoft(quadrant >= 2 ? Negated(value) : value);
    }

    // atan z for 0 ≤ z ≤ 1: atan(j/64) + atan w, w = (z − j/64)/(1 + z·j/64),
    // |w| ≤ 1/128, by its series to degree 21.
    static constexpr Float AtanUnit(const Float& z) {
        const int j = static_cast<int>(Nearest(ToDouble(z) * tables::kAtanStep));
        Float w = z;
        if (j != 0) {
            const Float cell = FromWords(false, {0, static_cast<U64>(j)}, -6); // j/64
            w = Quotient(Sum(z, Negated(cell)), Sum(FromInteger(1), Multiply(z, cell)));
        }
        const U128 u = FixedFraction(Multiply(w, w));
        Float atan = Multiply(
            w, FromWords(false, Alternating(u, tables::kAtanCoefficients, tables::kAtanDegree, 5),
                         -127));
        if (j != 0)
            atan = Sum(Constant(tables::kAtanCells[j]), atan);
        return atan;
    }

    // atan2(y, x) for finite y and x, not both zero.
    static SoftExtended Atan2(const SoftExtended& y, const SoftExtended& x) {
        const Float fy = FromSoft(y), fx = FromSoft(x);
        const Float ay = {false, fy.Exponent, fy.Significand},
                    ax = {false, fx.Exponent, fx.Significand};
        Float angle;
        if (x.IsZero())
            angle = Constant(tables::kHalfPi);
        else if (y.IsZero())
            angle = Float{};
        else if (fy.Exponent < fx.Exponent ||
                 (fy.Exponent == fx.Exponent && !Below(fx.Significand, fy.Significand)))
            angle = AtanUnit(x == 1 ? ay : Quotient(ay, ax));
        else
            angle = Sum(Constant(tables::kHalfPi), Negated(AtanUnit(Quotient(ax, ay))));
        if (x < 0)
            angle = Sum(Constant(tables::kPi), Negated(angle));
        if (y < 0)
            angle = Negated(angle);
        return ToSoft(angle);
    }
};

} // namespace distrib::soft
