// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The x87 80-bit real in software, for processors and compilers whose long
// double is not it (Apple silicon, Microsoft's compiler, WebAssembly). Every
// operation rounds as the x87 does with its precision control at 64 bits:
// a 64-bit significand with an explicit integer bit, a 15-bit exponent, round
// to nearest with ties to even, gradual underflow into the x87's denormals,
// infinities and NaN (the x87's "indefinite" NaN, sign set, for an invalid
// operation). The value is held in the x87's own memory layout, so that on
// x86-64 a test can compare it with the hardware bit for bit.
//
// Conversion from every arithmetic type is implicit and exact (as the x87
// loads a double or a 64-bit integer); conversion to double is implicit and
// rounds as the x87's store does, so that the statistics' fields of type
// double take the same bits. A mixed expression (extended with double or an
// integer) computes in the extended real, as with long double.
//
// Wide integer arithmetic lives only here: unsigned __int128 where the
// compiler has it, otherwise 64-bit halves (the shape Microsoft's compiler
// offers); both are always compiled, so that a test can check one against
// the other.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace distrib {

namespace soft {

using U64 = std::uint64_t;

// The common cases of the operations inline at every use, the rare ones
// (specials, denormals) called.
#if defined(__GNUC__) || defined(__clang__)
#define VESKARN_SOFT_INLINE __attribute__((always_inline)) inline
#define VESKARN_SOFT_CALLED __attribute__((noinline))
#else
#define VESKARN_SOFT_INLINE inline
#define VESKARN_SOFT_CALLED
#endif

struct Wide {
    U64 Hi = 0, Lo = 0;
};

constexpr int LeadingZeros(U64 x) {
#if defined(__GNUC__) || defined(__clang__)
    return x == 0 ? 64 : __builtin_clzll(x);
#else
    int n = 0;
    if (x == 0)
        return 64;
    for (U64 bit = U64(1) << 63; (x & bit) == 0; bit >>= 1)
        ++n;
    return n;
#endif
}

// a·b as 128 bits, from four 32×32 products.
VESKARN_SOFT_INLINE constexpr Wide MultiplyWidePortable(U64 a, U64 b) {
    const U64 aLo = a & 0xffffffffu, aHi = a >> 32, bLo = b & 0xffffffffu, bHi = b >> 32;
    const U64 ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const U64 mid = (ll >> 32) + (lh & 0xffffffffu) + (hl & 0xffffffffu);
    return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xffffffffu)};
}

struct QuotientRemainder {
    U64 Quotient = 0, Remainder = 0;
};

// (hi·2^64 + lo) / d for a normalized divisor (d ≥ 2^63) and hi < d, so that
// the quotient fits in 64 bits: long division by 32-bit digits, each digit
// estimated from the divisor's top half and corrected (at most twice).
constexpr QuotientRemainder DivideWidePortable(U64 hi, U64 lo, U64 d) {
    constexpr U64 kBase = U64(1) << 32;
    const U64 dHi = d >> 32, dLo = d & 0xffffffffu;
    const U64 lo1 = lo >> 32, lo0 = lo & 0xffffffffu;
    U64 q1 = hi / dHi, rest = hi - q1 * dHi;
    while (q1 >= kBase || q1 * dLo > ((rest << 32) | lo1)) {
        --q1;
        rest += dHi;
        if (rest >= kBase)
            break;
    }
    const U64 mid = (hi << 32) + lo1 - q1 * d;
    U64 q0 = mid / dHi;
    rest = mid - q0 * dHi;
    while (q0 >= kBase || q0 * dLo > ((rest << 32) | lo0)) {
        --q0;
        rest += dHi;
        if (rest >= kBase)
            break;
    }
    return {(q1 << 32) + q0, (mid << 32) + lo0 - q0 * d};
}

// WebAssembly has 128-bit integers only as calls into its runtime, slower
// there than the four 32×32 products inline.
#if defined(__SIZEOF_INT128__) && !defined(__EMSCRIPTEN__)
VESKARN_SOFT_INLINE constexpr Wide MultiplyWide(U64 a, U64 b) {
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<U64>(p >> 64), static_cast<U64>(p)};
}
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// One divide instruction, where the library's 128-bit division would take
// two calls (quotient and remainder).
inline QuotientRemainder DivideInstruction(U64 hi, U64 lo, U64 d) {
    U64 quotient = 0, remainder = 0;
    __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(lo), "d"(hi), "rm"(d));
    return {quotient, remainder};
}
#endif
constexpr QuotientRemainder DivideWide(U64 hi, U64 lo, U64 d) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (!__builtin_is_constant_evaluated())
        return DivideInstruction(hi, lo, d);
#endif
    const unsigned __int128 n = (static_cast<unsigned __int128>(hi) << 64) | lo;
    return {static_cast<U64>(n / d), static_cast<U64>(n % d)};
}
#else
VESKARN_SOFT_INLINE constexpr Wide MultiplyWide(U64 a, U64 b) {
    return MultiplyWidePortable(a, b);
}
constexpr QuotientRemainder DivideWide(U64 hi, U64 lo, U64 d) {
    return DivideWidePortable(hi, lo, d);
}
#endif

// The wide operations a SoftExtended computes with: the compiler's 128-bit
// integers where it has them (but WebAssembly); the test instantiates the arithmetic with the
// portable halves too.
struct NativeWide {
    VESKARN_SOFT_INLINE static constexpr Wide Multiply(U64 a, U64 b) { return MultiplyWide(a, b); }
    static constexpr QuotientRemainder Divide(U64 hi, U64 lo, U64 d) {
        return DivideWide(hi, lo, d);
    }
};
struct PortableWide {
    static constexpr Wide Multiply(U64 a, U64 b) { return MultiplyWidePortable(a, b); }
    static constexpr QuotientRemainder Divide(U64 hi, U64 lo, U64 d) {
        return DivideWidePortable(hi, lo, d);
    }
};

constexpr U64 kTopBit = U64(1) << 63;

constexpr int kBias = 16383;
constexpr int kMaxExponent = 0x7fff; // infinities and NaN

} // namespace soft

class SoftExtended;

namespace soft {
template <typename WideOps> struct Arithmetic;

template <typename I> constexpr U64 Magnitude(I x) {
    return x < 0 ? U64(0) - static_cast<U64>(x) : static_cast<U64>(x);
}
} // namespace soft

class SoftExtended {
  public:
    constexpr SoftExtended() = default;

    constexpr SoftExtended(double x) : SoftExtended(FromDouble(x)) {}
    constexpr SoftExtended(float x) : SoftExtended(FromDouble(x)) {}
    constexpr SoftExtended(int x) : SoftExtended(FromInteger(x < 0, soft::Magnitude(x))) {}
    constexpr SoftExtended(long x) : SoftExtended(FromInteger(x < 0, soft::Magnitude(x))) {}
    constexpr SoftExtended(long long x) : SoftExtended(FromInteger(x < 0, soft::Magnitude(x))) {}
    constexpr SoftExtended(unsigned x) : SoftExtended(FromInteger(false, x)) {}
    constexpr SoftExtended(unsigned long x) : SoftExtended(FromInteger(false, x)) {}
    constexpr SoftExtended(unsigned long long x) : SoftExtended(FromInteger(false, x)) {}
    // A long double may be double or binary128 here: converting it would
    // round a constant where the x87 keeps it. Say the value another way.
    SoftExtended(long double) = delete;
    // Where long double is the x87 real (a test on x86-64), the same bits;
    // elsewhere through double. For comparisons with reference libraries.
    static SoftExtended FromLongDouble(long double x) {
#if LDBL_MANT_DIG == 64
        unsigned char bytes[sizeof x] = {};
        std::memcpy(bytes, &x, sizeof x);
        SoftExtended y;
        std::memcpy(&y.significand_, bytes, 8);
        std::memcpy(&y.signExponent_, bytes + 8, 2);
        return y;
#else
        return SoftExtended(static_cast<double>(x));
#endif
    }
    explicit operator long double() const {
#if LDBL_MANT_DIG == 64
        unsigned char bytes[sizeof(long double)] = {};
        std::memcpy(bytes, &significand_, 8);
        std::memcpy(bytes + 8, &signExponent_, 2);
        long double x = 0;
        std::memcpy(&x, bytes, sizeof x);
        return x;
#else
        return ToDouble();
#endif
    }

    static constexpr SoftExtended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
        SoftExtended x;
        x.signExponent_ = signExponent;
        x.significand_ = significand;
        return x;
    }
    constexpr std::uint16_t SignExponentBits() const {
        return signExponent_;
    }
    constexpr std::uint64_t SignificandBits() const {
        return significand_;
    }

    constexpr operator double() const {
        return ToDouble();
    }
    explicit constexpr operator float() const {
        return static_cast<float>(ToDouble()); // not used where a float's rounding matters
    }
    explicit constexpr operator bool() const {
        return !IsZero() || IsNan();
    }
    explicit constexpr operator int() const {
        return static_cast<int>(ToInteger());
    }
    explicit constexpr operator long() const {
        return static_cast<long>(ToInteger());
    }
    explicit constexpr operator long long() const {
        return ToInteger();
    }
    explicit constexpr operator unsigned() const {
        return static_cast<unsigned>(ToUnsigned());
    }
    explicit constexpr operator unsigned long() const {
        return static_cast<unsigned long>(ToUnsigned());
    }
    explicit constexpr operator unsigned long long() const {
        return ToUnsigned();
    }

    constexpr bool Negative() const {
        return (signExponent_ & 0x8000u) != 0;
    }
    constexpr int BiasedExponent() const {
        return signExponent_ & 0x7fff;
    }
    constexpr bool IsZero() const {
        return BiasedExponent() == 0 && significand_ == 0;
    }
    constexpr bool IsNan() const {
        return BiasedExponent() == soft::kMaxExponent && (significand_ << 1) != 0;
    }
    constexpr bool IsInf() const {
        return BiasedExponent() == soft::kMaxExponent && (significand_ << 1) == 0;
    }
    constexpr bool IsFinite() const {
        return BiasedExponent() != soft::kMaxExponent;
    }

    constexpr SoftExtended operator-() const {
        return FromBits(static_cast<std::uint16_t>(signExponent_ ^ 0x8000u), significand_);
    }
    constexpr SoftExtended operator+() const {
        return *this;
    }

    static constexpr SoftExtended Infinity(bool negative) {
        return FromBits(static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | soft::kMaxExponent),
                        soft::kTopBit);
    }
    // The x87's "indefinite": what an invalid operation gives.
    static constexpr SoftExtended DefaultNan() {
        return FromBits(0xffff, soft::kTopBit | (soft::kTopBit >> 1));
    }
    static constexpr SoftExtended Zero(bool negative) {
        return FromBits(negative ? 0x8000u : 0u, 0);
    }

    // value = (hi·2^64 + lo)·2^(exponent − 16383 − 127), hi's top bit set,
    // the biased exponent possibly out of range: rounded to nearest even at
    // 64 bits, to infinity above the range, to a denormal below it.
    static constexpr SoftExtended RoundPack(bool negative, int exponent, soft::U64 hi,
                                            soft::U64 lo) {
        using soft::kTopBit;
        if (exponent >= soft::kMaxExponent)
            return Infinity(negative);
        if (exponent <= 0) {
            const int shift = 1 - exponent;
            if (shift >= 128) {
                lo = (hi | lo) != 0 ? 1 : 0;
                hi = 0;
            } else if (shift >= 64) {
                // What falls below the new low word: all of lo, and hi's low bits.
                const bool sticky = lo != 0 || (shift > 64 && (hi << (128 - shift)) != 0);
                lo = (shift == 64 ? hi : hi >> (shift - 64)) | (sticky ? 1 : 0);
                hi = 0;
            } else {
                const bool sticky = (lo << (64 - shift)) != 0;
                lo = (lo >> shift) | (hi << (64 - shift)) | (sticky ? 1 : 0);
                hi >>= shift;
            }
            exponent = 0;
        }
        if (lo > kTopBit || (lo == kTopBit && (hi & 1) != 0)) {
            ++hi;
            if (hi == 0) {
                hi = kTopBit;
                if (++exponent >= soft::kMaxExponent)
                    return Infinity(negative);
            }
        }
        if (exponent == 0 && (hi & kTopBit) != 0)
            exponent = 1;
        return FromBits(static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | exponent), hi);
    }

    // A finite nonzero value as significand·2^(exponent − 16383 − 63) with the
    // significand's top bit set (a denormal's exponent falls below 1).
    constexpr void Normalized(int& exponent, soft::U64& significand) const {
        exponent = BiasedExponent();
        significand = significand_;
        if (exponent == 0) {
            const int shift = soft::LeadingZeros(significand);
            significand <<= shift;
            exponent = 1 - shift;
        }
    }

  private:
    template <typename WideOps> friend struct soft::Arithmetic;

    static constexpr SoftExtended FromInteger(bool negative, soft::U64 magnitude) {
        if (magnitude == 0)
            return Zero(false);
        const int shift = soft::LeadingZeros(magnitude);
        return FromBits(
            static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | (soft::kBias + 63 - shift)),
            magnitude << shift);
    }

    static constexpr soft::U64 DoubleBits(double x) {
#if defined(__GNUC__) || defined(__clang__) || defined(_MSC_VER)
        return __builtin_bit_cast(soft::U64, x);
#else
        soft::U64 bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
#endif
    }
    static constexpr double BitsDouble(soft::U64 bits) {
#if defined(__GNUC__) || defined(__clang__) || defined(_MSC_VER)
        return __builtin_bit_cast(double, bits);
#else
        double x = 0;
        std::memcpy(&x, &bits, sizeof x);
        return x;
#endif
    }

    static constexpr SoftExtended FromDouble(double x) {
        const soft::U64 bits = DoubleBits(x);
        const bool negative = (bits >> 63) != 0;
        const int e = static_cast<int>((bits >> 52) & 0x7ff);
        const soft::U64 fraction = bits & ((soft::U64(1) << 52) - 1);
        const unsigned sign = negative ? 0x8000u : 0u;
        if (e == 0x7ff) // an infinity, or a NaN made quiet as the x87's load does
            return FromBits(static_cast<std::uint16_t>(sign | soft::kMaxExponent),
                            soft::kTopBit |
                                (fraction == 0 ? 0 : (fraction << 11) | (soft::kTopBit >> 1)));
        if (e == 0) {
            if (fraction == 0)
                return Zero(negative);
            const int shift = soft::LeadingZeros(fraction);
            return FromBits(static_cast<std::uint16_t>(sign | (soft::kBias + 63 - 1074 - shift)),
                            fraction << shift);
        }
        return FromBits(static_cast<std::uint16_t>(sign | (e - 1023 + soft::kBias)),
                        soft::kTopBit | (fraction << 11));
    }

    constexpr double ToDouble() const {
        const soft::U64 sign = Negative() ? soft::kTopBit : 0;
        const int e = BiasedExponent();
        if (e == soft::kMaxExponent) {
            if (IsInf())
                return BitsDouble(sign | (soft::U64(0x7ff) << 52));
            return BitsDouble(sign | (soft::U64(0x7ff) << 52) | (soft::U64(1) << 51) |
                              ((significand_ << 1) >> 12));
        }
        if (e == 0) // zero, or a denormal far below double's range
            return BitsDouble(sign);
        const int unbiased = e - soft::kBias; // value = significand/2^63 · 2^unbiased
        if (unbiased >= -1022) {
            soft::U64 kept = significand_ >> 11;
            const soft::U64 rest = significand_ & 0x7ff;
            int exponent = unbiased;
            if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) {
                if (++kept == (soft::U64(1) << 53)) {
                    kept >>= 1;
                    ++exponent;
                }
            }
            if (exponent > 1023)
                return BitsDouble(sign | (soft::U64(0x7ff) << 52));
            return BitsDouble(sign | (soft::U64(exponent + 1023) << 52) |
                              (kept & ((soft::U64(1) << 52) - 1)));
        }
        // A double denormal: units of 2^-1074.
        const int shift = -1011 - unbiased; // ≥ 12
        if (shift > 64)
            return BitsDouble(sign);
        const soft::U64 kept = shift == 64 ? 0 : significand_ >> shift;
        const soft::U64 rest = shift == 64 ? significand_ : significand_ << (64 - shift);
        const bool up = rest > soft::kTopBit || (rest == soft::kTopBit && (kept & 1) != 0);
        return BitsDouble(sign | (kept + (up ? 1 : 0))); // a carry makes the smallest normal
    }

    // Truncation toward zero, as a C++ cast; out of range gives the x87's
    // "integer indefinite".
    constexpr long long ToInteger() const {
        if (!IsFinite())
            return std::numeric_limits<long long>::min();
        const int unbiased = BiasedExponent() - soft::kBias;
        if (unbiased < 0)
            return 0;
        if (unbiased >= 63) // out of range, or exactly −2^63
            return std::numeric_limits<long long>::min();
        const soft::U64 magnitude = significand_ >> (63 - unbiased);
        return Negative() ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    }
    constexpr soft::U64 ToUnsigned() const {
        if (!IsFinite() || Negative())
            return static_cast<soft::U64>(ToInteger());
        const int unbiased = BiasedExponent() - soft::kBias;
        if (unbiased < 0)
            return 0;
        if (unbiased > 63)
            return 0;
        return significand_ >> (63 - unbiased);
    }

    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

namespace soft {

template <typename WideOps> struct Arithmetic {
    using S = SoftExtended;

    static constexpr S Nan(const S& a, const S& b) {
        // One NaN passes through, made quiet; of two, the larger significand.
        auto quiet = [](const S& x) {
            return S::FromBits(x.signExponent_, x.significand_ | (kTopBit >> 1));
        };
        if (a.IsNan() && b.IsNan())
            return (a.significand_ | (kTopBit >> 1)) >= (b.significand_ | (kTopBit >> 1))
                       ? quiet(a)
                       : quiet(b);
        return a.IsNan() ? quiet(a) : quiet(b);
    }

    VESKARN_SOFT_CALLED static constexpr S AddAnyKind(const S& a, const S& b) {
        if (!a.IsFinite() || !b.IsFinite()) {
            if (a.IsNan() || b.IsNan())
                return Nan(a, b);
            if (a.IsInf() && b.IsInf())
                return a.Negative() == b.Negative() ? a : S::DefaultNan();
            return a.IsInf() ? a : b;
        }
        if (a.IsZero())
            return b.IsZero() ? S::Zero(a.Negative() && b.Negative()) : b;
        if (b.IsZero())
            return a;
        int ea = 0, eb = 0;
        U64 ma = 0, mb = 0;
        a.Normalized(ea, ma);
        b.Normalized(eb, mb);
        bool negative = a.Negative();
        const bool subtract = a.Negative() != b.Negative();
        if (eb > ea || (eb == ea && mb > ma)) {
            std::swap(ea, eb);
            std::swap(ma, mb);
            negative = b.Negative();
        }
        // The smaller operand aligned as 128 bits, with what falls off as a sticky bit.
        const int d = ea - eb;
        U64 bHi = mb, bLo = 0;
        if (d >= 128) {
            bHi = 0;
            bLo = 1;
        } else if (d >= 64) {
            bHi = 0;
            bLo = (d == 64 ? mb : mb >> (d - 64)) | (d > 64 && (mb << (128 - d)) != 0 ? 1 : 0);
        } else if (d > 0) {
            bHi = mb >> d;
            bLo = mb << (64 - d);
        }
        U64 hi = ma, lo = 0;
        if (!subtract) {
            lo = bLo;
            hi = ma + bHi;
            if (hi < ma) { // a carry out: one bit to the right
                lo = (lo >> 1) | (hi << 63) | (lo & 1);
                hi = (hi >> 1) | kTopBit;
                ++ea;
            }
            return S::RoundPack(negative, ea, hi, lo);
        }
        lo = U64(0) - bLo;
        hi = ma - bHi - (bLo != 0 ? 1 : 0);
        if (hi == 0 && lo == 0)
            return S::Zero(false);
        const int shift = hi == 0 ? 64 + LeadingZeros(lo) : LeadingZeros(hi);
        if (shift >= 64) {
            hi = lo << (shift - 64);
            lo = 0;
        } else if (shift > 0) {
            hi = (hi << shift) | (lo >> (64 - shift));
            lo <<= shift;
        }
        return S::RoundPack(negative, ea - shift, hi, lo);
    }

    VESKARN_SOFT_CALLED static constexpr S MultiplyAnyKind(const S& a, const S& b) {
        const bool negative = a.Negative() != b.Negative();
        if (!a.IsFinite() || !b.IsFinite()) {
            if (a.IsNan() || b.IsNan())
                return Nan(a, b);
            if (a.IsZero() || b.IsZero())
                return S::DefaultNan();
            return S::Infinity(negative);
        }
        if (a.IsZero() || b.IsZero())
            return S::Zero(negative);
        int ea = 0, eb = 0;
        U64 ma = 0, mb = 0;
        a.Normalized(ea, ma);
        b.Normalized(eb, mb);
        Wide p = WideOps::Multiply(ma, mb);
        int exponent = ea + eb - kBias + 1;
        if ((p.Hi & kTopBit) == 0) {
            p.Hi = (p.Hi << 1) | (p.Lo >> 63);
            p.Lo <<= 1;
            --exponent;
        }
        return S::RoundPack(negative, exponent, p.Hi, p.Lo);
    }

    // The exact tail r/d of a quotient, as the bits below a significand:
    // the top bit for "at least a half", a lower bit for "not exactly".
    static constexpr U64 Tail(U64 r, U64 d) {
        if (r == 0)
            return 0;
        const U64 other = d - r;
        if (r < other)
            return kTopBit >> 1;
        return r == other ? kTopBit : kTopBit | (kTopBit >> 1);
    }

    VESKARN_SOFT_CALLED static constexpr S DivideAnyKind(const S& a, const S& b) {
        const bool negative = a.Negative() != b.Negative();
        if (!a.IsFinite() || !b.IsFinite()) {
            if (a.IsNan() || b.IsNan())
                return Nan(a, b);
            if (a.IsInf())
                return b.IsInf() ? S::DefaultNan() : S::Infinity(negative);
            return S::Zero(negative);
        }
        if (b.IsZero())
            return a.IsZero() ? S::DefaultNan() : S::Infinity(negative);
        if (a.IsZero())
            return S::Zero(negative);
        int ea = 0, eb = 0;
        U64 ma = 0, mb = 0;
        a.Normalized(ea, ma);
        b.Normalized(eb, mb);
        int exponent = ea - eb + kBias;
        if (mb == kTopBit) // a power of two: exact scaling
            return S::RoundPack(negative, exponent, ma, 0);
        QuotientRemainder q;
        if (ma >= mb) {
            q = WideOps::Divide(ma >> 1, ma << 63, mb);
        } else {
            q = WideOps::Divide(ma, 0, mb);
            --exponent;
        }
        return S::RoundPack(negative, exponent, q.Quotient, Tail(q.Remainder, mb));
    }

    static S Sqrt(const S& a) {
        if (a.IsNan())
            return Nan(a, a);
        if (a.IsZero())
            return a;
        if (a.Negative())
            return S::DefaultNan();
        if (a.IsInf())
            return a;
        int e = 0;
        U64 m = 0;
        a.Normalized(e, m);
        const int unbiased = e - kBias - 63; // value = m·2^unbiased
        // The radicand m·2^s as 128 bits, s making unbiased − s even.
        const int s = ((unbiased - 64) % 2 == 0) ? 64 : 63;
        const U64 hi = s == 64 ? m : m >> 1, lo = s == 64 ? 0 : m << 63;
        // A double's root to 53 bits, one Newton step to 64, then exact.
        const double estimate = std::sqrt(static_cast<double>(hi) * 18446744073709551616.0);
        U64 q = estimate >= 18446744073709551615.0 ? ~U64(0) : static_cast<U64>(estimate);
        if (q < kTopBit)
            q = kTopBit;
        {
            const U64 quotient = hi >= q ? ~U64(0) : WideOps::Divide(hi, lo, q).Quotient;
            q = (q >> 1) + (quotient >> 1) + (q & quotient & 1);
            if (q < kTopBit)
                q = kTopBit;
        }
        auto square_above = [&](U64 x) { // x² > radicand
            const Wide p = WideOps::Multiply(x, x);
            return p.Hi > hi || (p.Hi == hi && p.Lo > lo);
        };
        while (square_above(q))
            --q;
        while (q != ~U64(0) && !square_above(q + 1))
            ++q;
        const Wide p = WideOps::Multiply(q, q);
        // remainder = radicand − q² (fits in 65 bits: at most 2q)
        const U64 remLo = lo - p.Lo;
        const U64 remHi = hi - p.Hi - (lo < p.Lo ? 1 : 0);
        U64 tail = 0;
        if (remHi != 0 || remLo != 0)
            tail = (remHi != 0 || remLo > q) ? (kTopBit | (kTopBit >> 1)) : (kTopBit >> 1);
        return S::RoundPack(false, (unbiased - s) / 2 + kBias + 63, q, tail);
    }

    VESKARN_SOFT_INLINE static constexpr S Subtract(const S& a, const S& b) { return Add(a, -b); }

    // Both operands normal and the result in the normal range: the common
    // case, with the compiler's 128-bit integers and inline; every other
    // case (and the portable arithmetic) takes the general code above.
    VESKARN_SOFT_INLINE static constexpr bool BothNormal(const S& a, const S& b) {
        return static_cast<unsigned>(a.BiasedExponent() - 1) < kMaxExponent - 1 &&
               static_cast<unsigned>(b.BiasedExponent() - 1) < kMaxExponent - 1;
    }
#if defined(__SIZEOF_INT128__)
    using U128 = unsigned __int128;
    static constexpr bool kFast = std::is_same_v<WideOps, NativeWide>;
    // (hi:lo) rounded, for a biased exponent known to be at least 1.
    VESKARN_SOFT_INLINE static constexpr S RoundNormal(bool negative, int exponent, U64 hi,
                                                       U64 lo) {
        if (lo > kTopBit || (lo == kTopBit && (hi & 1) != 0)) {
            if (++hi == 0) {
                hi = kTopBit;
                ++exponent;
            }
        }
        if (exponent >= kMaxExponent)
            return S::Infinity(negative);
        return S::FromBits(static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | exponent), hi);
    }
#else
    static constexpr bool kFast = false;
#endif

    VESKARN_SOFT_INLINE static constexpr S Add(const S& a, const S& b) {
#if defined(__SIZEOF_INT128__)
        if (kFast && BothNormal(a, b)) {
            int ea = a.BiasedExponent(), eb = b.BiasedExponent();
            U64 ma = a.significand_, mb = b.significand_;
            bool negative = a.Negative();
            const bool subtract = a.Negative() != b.Negative();
            if (eb > ea || (eb == ea && mb > ma)) {
                std::swap(ea, eb);
                std::swap(ma, mb);
                negative = b.Negative();
            }
            const int d = ea - eb;
            if (d <= 64) {
                const U128 big = static_cast<U128>(ma) << 64;
                const U128 small = (static_cast<U128>(mb) << 64) >> d; // exact
                if (!subtract) {
                    U128 sum = big + small;
                    if (sum < big) { // a carry out
                        sum = (sum >> 1) | (sum & 1) | (static_cast<U128>(kTopBit) << 64);
                        ++ea;
                    }
                    return RoundNormal(negative, ea, static_cast<U64>(sum >> 64),
                                       static_cast<U64>(sum));
                }
                U128 difference = big - small;
                if (difference == 0)
                    return S::Zero(false);
                const U64 high = static_cast<U64>(difference >> 64);
                const int shift = high == 0 ? 64 + LeadingZeros(static_cast<U64>(difference))
                                            : LeadingZeros(high);
                if (ea - shift >= 1) {
                    difference <<= shift;
                    return RoundNormal(negative, ea - shift, static_cast<U64>(difference >> 64),
                                       static_cast<U64>(difference));
                }
            } else if (d >= 66) {
                // Less than a quarter of the unit of the larger: it stands.
                return S::FromBits(static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | ea), ma);
            }
        }
#endif
        return AddAnyKind(a, b);
    }

    VESKARN_SOFT_INLINE static constexpr S Multiply(const S& a, const S& b) {
#if defined(__SIZEOF_INT128__)
        if (kFast && BothNormal(a, b)) {
            U128 p = static_cast<U128>(a.significand_) * b.significand_;
            int exponent = a.BiasedExponent() + b.BiasedExponent() - kBias + 1;
            if ((static_cast<U64>(p >> 64) & kTopBit) == 0) {
                p <<= 1;
                --exponent;
            }
            if (exponent >= 1)
                return RoundNormal(a.Negative() != b.Negative(), exponent,
                                   static_cast<U64>(p >> 64), static_cast<U64>(p));
        }
#endif
        return MultiplyAnyKind(a, b);
    }

    VESKARN_SOFT_INLINE static constexpr S Divide(const S& a, const S& b) {
#if defined(__SIZEOF_INT128__)
        if (kFast && BothNormal(a, b)) {
            const U64 ma = a.significand_, mb = b.significand_;
            int exponent = a.BiasedExponent() - b.BiasedExponent() + kBias;
            QuotientRemainder q;
            if (mb == kTopBit) {
                q = {ma, 0};
            } else if (ma >= mb) {
                q = WideOps::Divide(ma >> 1, ma << 63, mb);
            } else {
                q = WideOps::Divide(ma, 0, mb);
                --exponent;
            }
            if (exponent >= 1)
                return RoundNormal(a.Negative() != b.Negative(), exponent, q.Quotient,
                                   mb == kTopBit ? 0 : Tail(q.Remainder, mb));
        }
#endif
        return DivideAnyKind(a, b);
    }

    static constexpr bool Less(const S& a, const S& b) {
        if (a.IsNan() || b.IsNan() || (a.IsZero() && b.IsZero()))
            return false;
        if (a.Negative() != b.Negative())
            return a.Negative();
        const int ea = a.BiasedExponent(), eb = b.BiasedExponent();
        const bool smaller = ea < eb || (ea == eb && a.significand_ < b.significand_);
        const bool larger = ea > eb || (ea == eb && a.significand_ > b.significand_);
        return a.Negative() ? larger : smaller;
    }
    static constexpr bool Equal(const S& a, const S& b) {
        if (a.IsNan() || b.IsNan())
            return false;
        if (a.IsZero() && b.IsZero())
            return true;
        return a.signExponent_ == b.signExponent_ && a.significand_ == b.significand_;
    }
};

using Ops = Arithmetic<NativeWide>;

template <typename T>
using IfArithmetic =
    std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, long double>, int>;

} // namespace soft

// Operators as templates over the other operand's type, so that a mixed
// expression with double or an integer computes in the extended real (as
// with long double) rather than meeting the built-in operators through the
// conversion to double.
#define VESKARN_SOFT_BINARY(op, Fn)                                                                \
    constexpr SoftExtended operator op(const SoftExtended& a, const SoftExtended& b) {             \
        return soft::Ops::Fn(a, b);                                                                \
    }                                                                                              \
    template <typename T, soft::IfArithmetic<T> = 0>                                               \
    constexpr SoftExtended operator op(const SoftExtended& a, T b) {                               \
        return soft::Ops::Fn(a, SoftExtended(b));                                                  \
    }                                                                                              \
    template <typename T, soft::IfArithmetic<T> = 0>                                               \
    constexpr SoftExtended operator op(T a, const SoftExtended& b) {                               \
        return soft::Ops::Fn(SoftExtended(a), b);                                                  \
    }                                                                                              \
    constexpr SoftExtended& operator op##=(SoftExtended& a, const SoftExtended& b) {               \
        return a = soft::Ops::Fn(a, b);                                                            \
    }                                                                                              \
    template <typename T, soft::IfArithmetic<T> = 0>                                               \
    constexpr SoftExtended& operator op##=(SoftExtended& a, T b) {                                 \
        return a = soft::Ops::Fn(a, SoftExtended(b));                                              \
    }                                                                                              \
    template <typename T, soft::IfArithmetic<T> = 0>                                               \
    constexpr T& operator op##=(T& a, const SoftExtended& b) {                                     \
        return a = static_cast<T>(soft::Ops::Fn(SoftExtended(a), b));                              \
    }

VESKARN_SOFT_BINARY(+, Add)
VESKARN_SOFT_BINARY(-, Subtract)
VESKARN_SOFT_BINARY(*, Multiply)
VESKARN_SOFT_BINARY(/, Divide)
#undef VESKARN_SOFT_BINARY

#define VESKARN_SOFT_COMPARE(op, expr)                                                             \
    constexpr bool operator op(const SoftExtended& a, const SoftExtended& b) {                     \
        return expr;                                                                               \
    }                                                                                              \
    template <typename T, soft::IfArithmetic<T> = 0>                                               \
    constexpr bool operator op(const SoftExtended& a, T y) {                                       \
        const SoftExtended b(y);                                                                   \
        return expr;                                                                               \
    }                                                                                              \
    template <typename T, soft::IfArithmetic<T> = 0>                                               \
    constexpr bool operator op(T x, const SoftExtended& b) {                                       \
        const SoftExtended a(x);                                                                   \
        return expr;                                                                               \
    }

VESKARN_SOFT_COMPARE(<, soft::Ops::Less(a, b))
VESKARN_SOFT_COMPARE(>, soft::Ops::Less(b, a))
VESKARN_SOFT_COMPARE(<=, soft::Ops::Less(a, b) || soft::Ops::Equal(a, b))
VESKARN_SOFT_COMPARE(>=, soft::Ops::Less(b, a) || soft::Ops::Equal(a, b))
VESKARN_SOFT_COMPARE(==, soft::Ops::Equal(a, b))
VESKARN_SOFT_COMPARE(!=, !soft::Ops::Equal(a, b))
#undef VESKARN_SOFT_COMPARE

inline SoftExtended Sqrt(const SoftExtended& x) {
    return soft::Ops::Sqrt(x);
}

// Rounding to an integral value, scaling by powers of two and splitting into
// significand and exponent: exact operations, done on the bits.
namespace soft {

// x with the bits below its units cleared (toward zero).
constexpr SoftExtended Trunc(const SoftExtended& x) {
    if (!x.IsFinite() || x.IsZero())
        return x;
    const int unbiased = x.BiasedExponent() - kBias;
    if (unbiased >= 63)
        return x;
    if (unbiased < 0)
        return SoftExtended::Zero(x.Negative());
    const U64 mask = ~U64(0) << (63 - unbiased);
    return SoftExtended::FromBits(x.SignExponentBits(), x.SignificandBits() & mask);
}

constexpr bool IsIntegral(const SoftExtended& x) {
    return Ops::Equal(Trunc(x), x);
}

} // namespace soft

constexpr SoftExtended Trunc(const SoftExtended& x) {
    return soft::Trunc(x);
}
constexpr SoftExtended Floor(const SoftExtended& x) {
    const SoftExtended t = soft::Trunc(x);
    return x.Negative() && !soft::Ops::Equal(t, x) && x.IsFinite() ? t - 1 : t;
}
constexpr SoftExtended Ceil(const SoftExtended& x) {
    const SoftExtended t = soft::Trunc(x);
    return !x.Negative() && !soft::Ops::Equal(t, x) && x.IsFinite() ? t + 1 : t;
}
// Halfway cases away from zero.
constexpr SoftExtended Round(const SoftExtended& x) {
    if (!x.IsFinite() || x.IsZero())
        return x;
    const SoftExtended magnitude = x.Negative() ? -x : x;
    SoftExtended t = soft::Trunc(magnitude);
    if (!(magnitude - t < SoftExtended(0.5)))
        t = t + 1;
    return x.Negative() ? -t : t;
}
// Halfway cases to even, as the x87's frndint in its default rounding.
constexpr SoftExtended Rint(const SoftExtended& x) {
    if (!x.IsFinite() || x.IsZero())
        return x;
    const SoftExtended magnitude = x.Negative() ? -x : x;
    SoftExtended t = soft::Trunc(magnitude);
    const SoftExtended rest = magnitude - t;
    if (rest > SoftExtended(0.5) ||
        (rest == SoftExtended(0.5) && !soft::Ops::Equal(soft::Trunc(t / 2) * 2, t)))
        t = t + 1;
    return x.Negative() ? -t : t;
}

constexpr SoftExtended Abs(const SoftExtended& x) {
    return x.Negative() ? -x : x;
}

constexpr SoftExtended Ldexp(const SoftExtended& x, int e) {
    if (!x.IsFinite() || x.IsZero())
        return x;
    int exponent = 0;
    soft::U64 significand = 0;
    x.Normalized(exponent, significand);
    if (e > 40000)
        e = 40000;
    if (e < -40000)
        e = -40000;
    return SoftExtended::RoundPack(x.Negative(), exponent + e, significand, 0);
}

// The significand in [1/2, 1) and the exponent, as std::frexp.
constexpr SoftExtended Frexp(const SoftExtended& x, int* e) {
    if (!x.IsFinite() || x.IsZero()) {
        *e = 0;
        return x;
    }
    int exponent = 0;
    soft::U64 significand = 0;
    x.Normalized(exponent, significand);
    *e = exponent - (soft::kBias - 1);
    return SoftExtended::FromBits(
        static_cast<std::uint16_t>((x.Negative() ? 0x8000u : 0u) | (soft::kBias - 1)), significand);
}

// Decimal literals to the x87's value, rounded once to nearest even, at
// compile time: the digits as an exact big integer, scaled by the power of
// ten (divided, for a negative one, with enough extra bits and a sticky bit).
namespace soft {

struct BigInteger {
    // 17920 bits: every decimal the x87 range holds, 10^-4951 to 10^4932, with
    // its digits and the extra bits of the quotient.
    static constexpr int kWords = 560;
    std::uint32_t Words[kWords] = {};
    int Used = 0; // words below this may be nonzero

    constexpr void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        U64 carry = addend;
        for (int i = 0; i < Used; ++i) {
            const U64 t = U64(Words[i]) * factor + carry;
            Words[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0) {
            if (Used == kWords)
                throw "a decimal beyond the extended real's range";
            Words[Used++] = static_cast<std::uint32_t>(carry);
        }
    }
    // Divides in place; true when the remainder is not zero.
    constexpr bool Divide(std::uint32_t divisor) {
        U64 rest = 0;
        for (int i = Used - 1; i >= 0; --i) {
            const U64 t = (rest << 32) | Words[i];
            Words[i] = static_cast<std::uint32_t>(t / divisor);
            rest = t % divisor;
        }
        while (Used > 0 && Words[Used - 1] == 0)
            --Used;
        return rest != 0;
    }
    constexpr void ShiftLeft(int bits) {
        const int words = bits / 32, rest = bits % 32;
        if (Used + words + 1 > kWords)
            throw "a decimal beyond the extended real's range";
        for (int i = Used + words; i >= 0; --i) {
            const std::uint32_t high = i - words < Used && i - words >= 0 ? Words[i - words] : 0;
            const std::uint32_t low =
                i - words - 1 >= 0 && i - words - 1 < Used ? Words[i - words - 1] : 0;
            Words[i] = rest == 0
                           ? high
                           : static_cast<std::uint32_t>((high << rest) | (low >> (32 - rest)));
        }
        Used += words + 1;
        while (Used > 0 && Words[Used - 1] == 0)
            --Used;
    }
    constexpr int BitLength() const {
        for (int i = Used - 1; i >= 0; --i)
            if (Words[i] != 0)
                return 32 * i + 64 - LeadingZeros(Words[i]);
        return 0;
    }
    constexpr bool Bit(int i) const {
        return i >= 0 && i < 32 * Used && ((Words[i / 32] >> (i % 32)) & 1) != 0;
    }
};

constexpr SoftExtended ParseDecimal(const char* text, int length) {
    BigInteger digits;
    int exponent10 = 0, i = 0;
    bool seenPoint = false, any = false;
    for (; i < length; ++i) {
        const char c = text[i];
        if (c == '.') {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            if (any || c != '0')
                digits.MultiplyAdd(10, static_cast<std::uint32_t>(c - '0'));
            any = any || c != '0';
            if (seenPoint)
                --exponent10;
        } else if (c == 'e' || c == 'E') {
            break;
        }
    }
    if (i < length) {
        ++i;
        bool negative = false;
        if (i < length && (text[i] == '-' || text[i] == '+'))
            negative = text[i++] == '-';
        int e = 0;
        for (; i < length; ++i)
            if (text[i] >= '0' && text[i] <= '9' && e < 100000)
                e = e * 10 + (text[i] - '0');
        exponent10 += negative ? -e : e;
    }
    if (!any)
        return SoftExtended::Zero(false);
    if (exponent10 > 5000)
        return SoftExtended::Infinity(false);
    if (exponent10 + length < -5000)
        return SoftExtended::Zero(false);
    int scale = 0; // value = digits·2^-scale
    bool sticky = false;
    if (exponent10 >= 0) {
        int left = exponent10;
        for (; left >= 9; left -= 9)
            digits.MultiplyAdd(1000000000u, 0);
        for (; left > 0; --left)
            digits.MultiplyAdd(10, 0);
    } else {
        const int k = -exponent10;
        scale = 136 + (10 * k + 2) / 3 - digits.BitLength();
        if (scale < 0)
            scale = 0;
        digits.ShiftLeft(scale);
        int left = k;
        for (; left >= 9; left -= 9)
            sticky = digits.Divide(1000000000u) || sticky;
        for (; left > 0; --left)
            sticky = digits.Divide(10u) || sticky;
    }
    const int length2 = digits.BitLength();
    U64 hi = 0, lo = 0;
    for (int b = 0; b < 128; ++b) {
        const bool bit = digits.Bit(length2 - 1 - b);
        if (b < 64)
            hi = (hi << 1) | (bit ? 1 : 0);
        else
            lo = (lo << 1) | (bit ? 1 : 0);
    }
    for (int b = 0; b < length2 - 128 && !sticky; ++b)
        sticky = digits.Bit(b);
    // value = (hi·2^64 + lo)·2^(length2 − 128 − scale)
    return SoftExtended::RoundPack(false, length2 - scale + kBias - 1, hi, lo | (sticky ? 1 : 0));
}

template <char... Cs> struct Literal {
    static constexpr char kText[] = {Cs..., '\0'};
    static constexpr SoftExtended kValue = ParseDecimal(kText, sizeof...(Cs));
};

} // namespace soft

} // namespace distrib

namespace std {
template <> class numeric_limits<distrib::SoftExtended> {
    using S = distrib::SoftExtended;

  public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool has_signaling_NaN = true;
    static constexpr float_denorm_style has_denorm = denorm_present;
    static constexpr bool has_denorm_loss = false;
    static constexpr float_round_style round_style = round_to_nearest;
    static constexpr bool is_iec559 = true;
    static constexpr bool is_bounded = true;
    static constexpr bool is_modulo = false;
    static constexpr int digits = 64;
    static constexpr int digits10 = 18;
    static constexpr int max_digits10 = 21;
    static constexpr int radix = 2;
    static constexpr int min_exponent = -16381;
    static constexpr int min_exponent10 = -4931;
    static constexpr int max_exponent = 16384;
    static constexpr int max_exponent10 = 4932;
    static constexpr bool traps = false;
    static constexpr bool tinyness_before = false;
    static constexpr S min() noexcept { return S::FromBits(1, distrib::soft::kTopBit); }
    static constexpr S lowest() noexcept { return S::FromBits(0xfffe, ~std::uint64_t(0)); }
    static constexpr S max() noexcept { return S::FromBits(0x7ffe, ~std::uint64_t(0)); }
    static constexpr S epsilon() noexcept {
        return S::FromBits(distrib::soft::kBias - 63, distrib::soft::kTopBit);
    }
    static constexpr S round_error() noexcept { return S(0.5); }
    static constexpr S infinity() noexcept { return S::Infinity(false); }
    static constexpr S quiet_NaN() noexcept {
        return S::FromBits(0x7fff, distrib::soft::kTopBit | (distrib::soft::kTopBit >> 1));
    }
    static constexpr S signaling_NaN() noexcept {
        return S::FromBits(0x7fff, distrib::soft::kTopBit | (distrib::soft::kTopBit >> 2));
    }
    static constexpr S denorm_min() noexcept { return S::FromBits(0, 1); }
};
} // namespace std
