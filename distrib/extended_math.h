// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The one math seam of the extended real (distrib/extended_real.h): the
// exponential, logarithms, sine, cosine and arc tangent the statistics call,
// and xmath, where every call of a <cmath> function on an extended value goes.
//
// On x86-64 the extended real is the x87's long double and all of it is the C
// library's own functions, exactly as called before. Where it is the software
// real, the exact operations (absolute value, square root, rounding to an
// integer, scaling by two) are its own and the transcendental ones the
// library's own (distrib/soft_extended_functions.h), as in the page. Where
// long double is binary128 and kept, its C library computes these in double
// precision only (expl(800) is infinite there), so the library's series for
// binary128 serve (distrib/extended_math_series.h).

#include <cmath>
#include <string>

#include "distrib/extended_real.h"
#include "distrib/soft_extended.h"

namespace distrib {

// The software real's functions, in every build (the x86-64 one tests them).
namespace soft {
SoftExtended Exp(SoftExtended x);
SoftExtended Log(SoftExtended x);
SoftExtended Log1p(SoftExtended x);
SoftExtended Sin(SoftExtended x);
SoftExtended Cos(SoftExtended x);
SoftExtended Atan2(SoftExtended y, SoftExtended x);
// tan = sin/cos, atan, x^y = e^(y·ln x), and erfc by the series and the
// continued fraction of the incomplete gamma function Q(1/2, x²).
SoftExtended Tan(SoftExtended x);
SoftExtended Atan(SoftExtended x);
SoftExtended Pow(SoftExtended x, SoftExtended y);
SoftExtended Erfc(SoftExtended x);
// The neighbouring value toward `to`, as std::nextafter.
SoftExtended NextAfter(SoftExtended from, SoftExtended to);
// As std::stold reads a decimal on x86-64.
SoftExtended FromString(const std::string& text);
} // namespace soft

#if defined(VESKARN_EXTENDED_IS_X87)

// A value held as the x87 real holds it: nothing to do here.
inline long double AsX87(long double x) {
    return x;
}

inline long double Exp(long double x) {
    return std::exp(x);
}
inline long double Log(long double x) {
    return std::log(x);
}
inline long double Log1p(long double x) {
    return std::log1p(x);
}
inline long double Sin(long double x) {
    return std::sin(x);
}
inline long double Cos(long double x) {
    return std::cos(x);
}
inline long double Atan2(long double y, long double x) {
    return std::atan2(y, x);
}

#else

#if defined(VESKARN_EXTENDED_IS_BINARY128)
// `x` rounded to a 64-bit significand (ties to even), as the x87 real holds
// it. A formula whose result depends on the 80-bit rounding of its steps (a
// cancellation the desktop's digits carry) rounds each step with it.
long double AsX87(long double x);
#else
// The software real is the x87's: nothing to do.
inline Extended AsX87(Extended x) {
    return x;
}
#endif

Extended Exp(Extended x);
Extended Log(Extended x);
Extended Log1p(Extended x);
Extended Sin(Extended x);
Extended Cos(Extended x);
Extended Atan2(Extended y, Extended x);

#endif

#if defined(VESKARN_EXTENDED_IS_SOFT)
// What else the statistics take from the C library in long double.
Extended Tan(Extended x);
Extended Atan(Extended x);
Extended Pow(Extended x, Extended y);
Extended Erfc(Extended x);
Extended NextAfter(Extended from, Extended to);
#endif

// A decimal number's text as the extended real, as std::stold reads it on
// x86-64: leading blanks, a sign, digits with a point and an exponent;
// std::invalid_argument when there is no number.
#if defined(VESKARN_EXTENDED_IS_SOFT)
Extended StringToExtended(const std::string& text);
#else
inline long double StringToExtended(const std::string& text) {
    return std::stold(text);
}
#endif

} // namespace distrib

// <cmath> for double and the extended real alike: xmath::fabs(x),
// xmath::sqrt(x), xmath::isfinite(x). For long double these are the very
// functions of std; the software real adds its own, and names the ones the
// statistics must not take from double as deleted, so that a call that would
// silently drop to double precision does not compile.
namespace xmath {

using std::abs;
using std::acos;
using std::asin;
using std::atan;
using std::atan2;
using std::cbrt;
using std::ceil;
using std::copysign;
using std::cos;
using std::cosh;
using std::erf;
using std::erfc;
using std::exp;
using std::exp2;
using std::expm1;
using std::fabs;
using std::floor;
using std::fmax;
using std::fmin;
using std::fmod;
using std::frexp;
using std::hypot;
using std::isfinite;
using std::isinf;
using std::isnan;
using std::ldexp;
using std::lgamma;
using std::llround;
using std::log;
using std::log10;
using std::log1p;
using std::log2;
using std::lround;
using std::nearbyint;
using std::nextafter;
using std::pow;
using std::rint;
using std::round;
using std::signbit;
using std::sin;
using std::sinh;
using std::sqrt;
using std::tan;
using std::tanh;
using std::tgamma;
using std::trunc;

#if defined(VESKARN_EXTENDED_IS_SOFT)

using X = distrib::SoftExtended;

inline X abs(const X& x) {
    return distrib::Abs(x);
}
inline X fabs(const X& x) {
    return distrib::Abs(x);
}
inline X sqrt(const X& x) {
    return distrib::Sqrt(x);
}
inline X floor(const X& x) {
    return distrib::Floor(x);
}
inline X ceil(const X& x) {
    return distrib::Ceil(x);
}
inline X trunc(const X& x) {
    return distrib::Trunc(x);
}
inline X round(const X& x) {
    return distrib::Round(x);
}
inline X rint(const X& x) {
    return distrib::Rint(x);
}
inline X nearbyint(const X& x) {
    return distrib::Rint(x);
}
inline long lround(const X& x) {
    return static_cast<long>(distrib::Round(x));
}
inline long long llround(const X& x) {
    return static_cast<long long>(distrib::Round(x));
}
inline X ldexp(const X& x, int e) {
    return distrib::Ldexp(x, e);
}
inline X frexp(const X& x, int* e) {
    return distrib::Frexp(x, e);
}
inline X copysign(const X& x, const X& y) {
    return x.Negative() == y.Negative() ? x : -x;
}
// fmax and fmin as the C library's: a NaN operand gives the other one.
inline X fmax(const X& x, const X& y) {
    if (x.IsNan())
        return y;
    if (y.IsNan())
        return x;
    return x < y ? y : x;
}
inline X fmin(const X& x, const X& y) {
    if (x.IsNan())
        return y;
    if (y.IsNan())
        return x;
    return y < x ? y : x;
}
inline bool isfinite(const X& x) {
    return x.IsFinite();
}
inline bool isinf(const X& x) {
    return x.IsInf();
}
inline bool isnan(const X& x) {
    return x.IsNan();
}
inline bool signbit(const X& x) {
    return x.Negative();
}
inline X exp(const X& x) {
    return distrib::Exp(x);
}
inline X log(const X& x) {
    return distrib::Log(x);
}
inline X log1p(const X& x) {
    return distrib::Log1p(x);
}
inline X sin(const X& x) {
    return distrib::Sin(x);
}
inline X cos(const X& x) {
    return distrib::Cos(x);
}
inline X atan2(const X& y, const X& x) {
    return distrib::Atan2(y, x);
}
inline X tan(const X& x) {
    return distrib::Tan(x);
}
inline X atan(const X& x) {
    return distrib::Atan(x);
}
inline X pow(const X& x, const X& y) {
    return distrib::Pow(x, y);
}
inline X erfc(const X& x) {
    return distrib::Erfc(x);
}
inline X nextafter(const X& from, const X& to) {
    return distrib::NextAfter(from, to);
}

// A two-argument function of an extended value and a double or an integer
// computes in the extended real, as the C library's overloads promote to
// long double.
#define VESKARN_XMATH_MIXED(name)                                                                  \
    template <typename T, distrib::soft::IfArithmetic<T> = 0> X name(const X& a, T b) {            \
        return name(a, X(b));                                                                      \
    }                                                                                              \
    template <typename T, distrib::soft::IfArithmetic<T> = 0> X name(T a, const X& b) {            \
        return name(X(a), b);                                                                      \
    }
VESKARN_XMATH_MIXED(atan2)
VESKARN_XMATH_MIXED(copysign)
VESKARN_XMATH_MIXED(fmax)
VESKARN_XMATH_MIXED(fmin)
VESKARN_XMATH_MIXED(nextafter)
VESKARN_XMATH_MIXED(pow)
#undef VESKARN_XMATH_MIXED

X acos(const X&) = delete;
X asin(const X&) = delete;
X cbrt(const X&) = delete;
X cosh(const X&) = delete;
X erf(const X&) = delete;
X exp2(const X&) = delete;
X expm1(const X&) = delete;
X fmod(const X&, const X&) = delete;
X hypot(const X&, const X&) = delete;
X lgamma(const X&) = delete;
X log10(const X&) = delete;
X log2(const X&) = delete;
X sinh(const X&) = delete;
X tanh(const X&) = delete;
X tgamma(const X&) = delete;

#endif

} // namespace xmath
