// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The one number formatter of the program: fixed-point text with a given
// number of decimals and a given decimal separator. It works on the exact
// binary value with integer arithmetic of its own, so the text is the same
// under any process locale and on every tool chain, including those whose C++
// library cannot write floating-point numbers with std::to_chars.

#include <string>

#include "distrib/extended_math.h"

namespace distrib {

// `value` with `decimals` digits after `separator` (no separator when
// `decimals` is 0), correctly rounded from the exact binary value, a tie going
// to the even digit: the text C's "%.*Lf" gives in the "C" locale. A negative
// value keeps its sign when it rounds to zero ("-0.000", as for -0.0 itself).
// Infinities and NaN read "inf", "-inf", "nan" and "-nan". A negative
// `decimals` counts as 0.
std::string FormatFixed(distrib::Extended value, int decimals, char separator);

} // namespace distrib
