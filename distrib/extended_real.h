// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The extended real the statistics compute in, distrib::Extended. On x86-64
// it is long double, the x87 80-bit real, exactly as the statistics were
// written for. Elsewhere (Apple silicon, Microsoft's compiler, where long
// double is double; WebAssembly and other processors, where it is binary128)
// it is distrib::SoftExtended, the same 80-bit real in software, so that every
// computation gives the x87's bits on any processor. VESKARN_SOFT_EXTENDED
// forces the software real on x86-64, to test that path here.
// VESKARN_EXTENDED_BINARY128 keeps long double where it is binary128 (the
// page's older path: the x87's rounding applied at the steps that need it,
// distrib::AsX87). The page takes the software real: in WebAssembly it runs
// the exact analyses two to four times as fast as binary128 does, with the
// native build's digits.
//
// Constants are written with the suffix _ext (1.5_ext, 0.975_ext): the
// x87's value of the decimal wherever long double is something else, where
// 0.975L would be rounded to a double or to 113 bits.

#include <cfloat>
#include <limits>

#if LDBL_MANT_DIG == 64 && !defined(VESKARN_SOFT_EXTENDED)
#define VESKARN_EXTENDED_IS_X87 1
#elif LDBL_MANT_DIG == 113 && defined(VESKARN_EXTENDED_BINARY128)
#define VESKARN_EXTENDED_IS_BINARY128 1
#else
#define VESKARN_EXTENDED_IS_SOFT 1
#endif

#if defined(VESKARN_EXTENDED_IS_SOFT)
#include "distrib/soft_extended.h"
#endif

namespace distrib {

#if defined(VESKARN_EXTENDED_IS_SOFT)
using Extended = SoftExtended;
#else
using Extended = long double;
#endif

// The C library's own long double, whatever the extended real is: for
// printf's %Lg and for reference libraries in the tests. On x86-64 the
// software real converts to it and back bit for bit.
using HostLongDouble = long double;

#if defined(VESKARN_EXTENDED_IS_SOFT)
inline HostLongDouble ToHostLongDouble(const Extended& x) {
    return static_cast<HostLongDouble>(x);
}
inline Extended FromHostLongDouble(HostLongDouble x) {
    return SoftExtended::FromLongDouble(x);
}
#else
inline HostLongDouble ToHostLongDouble(Extended x) {
    return x;
}
inline Extended FromHostLongDouble(HostLongDouble x) {
    return x;
}
#endif

} // namespace distrib

#if defined(VESKARN_EXTENDED_IS_SOFT)
template <char... Cs> constexpr distrib::Extended operator""_ext() {
    return distrib::soft::Literal<Cs...>::kValue;
}
#else
constexpr long double operator""_ext(long double x) {
    return x;
}
#endif
