// SPDX-License-Identifier: BSD-3-Clause
// The library's own extended-precision functions where long double is IEEE
// binary128 (see extended_math.h); nothing here on x86-64.

#include "distrib/extended_math.h"

#if LDBL_MANT_DIG == 113

#include "distrib/extended_math_series.h"

namespace distrib {

namespace {

// Serves the binary128 build only: each function forwards to the series templates of
// distrib::extended, and Exp, Log and Log1p also hand over this struct, through which those
// templates split off and reapply powers of two.
struct LongDoubleOps {
    static long double Frexp(long double x, int* e) { return std::frexp(x, e); }
    static long double Ldexp(long double x, int e) { return std::ldexp(x, e); }
};

} // namespace

long double AsX87(long double x) {
    if (x == 0 || !std::isfinite(x))
        return x;
    int exponent = 0;
    const long double significand = std::frexp(x, &exponent); // in [1/2, 1)
    // Scaling puts the significand in [2^63, 2^64), where rint keeps exactly 64 bits and, in the
    // default rounding mode, sends ties to even. Subtracting 64 from the exponent undoes the
    // scaling.
    return std::ldexp(std::rint(std::ldexp(significand, 64)), exponent - 64);
}

long double Exp(long double x) {
    return extended::Exp<long double, LongDoubleOps>(x);
}
long double Log(long double x) {
    return extended::Log<long double, LongDoubleOps>(x);
}
long double Log1p(long double x) {
    return extended::Log1p<long double, LongDoubleOps>(x);
}
long double Sin(long double x) {
    return extended::Sin(x);
}
long double Cos(long double x) {
    return extended::Cos(x);
}
long double Atan2(long double y, long double x) {
    return extended::Atan2(y, x);
}

} // namespace distrib

#endif
