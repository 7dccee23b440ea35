// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The extended-precision exponential, logarithms, sine, cosine and arc
// tangent that the distribution library and the statistics call. On x86-64
// `long double` is the 80-bit x87 real and these are the C library's own
// functions, exactly as called before. Where `long double` is IEEE binary128
// (WebAssembly), that C library computes them in double precision only
// (expl(800) is infinite there), so the library's own series serve instead.

#include <cfloat>
#include <cmath>

namespace distrib {

#if LDBL_MANT_DIG == 64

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

#elif LDBL_MANT_DIG == 113

// `x` rounded to a 64-bit significand (ties to even), as the x87 real holds
// it. A formula whose result depends on the 80-bit rounding of its steps (a
// cancellation the desktop's digits carry) rounds each step with it.
long double AsX87(long double x);

long double Exp(long double x);
long double Log(long double x);
long double Log1p(long double x);
long double Sin(long double x);
long double Cos(long double x);
long double Atan2(long double y, long double x);

#else
#error "long double must be the 80-bit x87 real or IEEE binary128"
#endif

} // namespace distrib
