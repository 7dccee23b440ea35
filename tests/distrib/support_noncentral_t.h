// SPDX-License-Identifier: BSD-3-Clause
// What the noncentral t tests share: a point's parameters and statistic, as text.
#pragma once

#include <cstdio>
#include <string>

namespace distrib_test {

inline std::string Where(long double nu, long double delta, long double t) {
    char text[120];
    std::snprintf(text, sizeof text, "nu %.10Lg delta %.10Lg t %.12Lg", nu, delta, t);
    return text;
}

} // namespace distrib_test
