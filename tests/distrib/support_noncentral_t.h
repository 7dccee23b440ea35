// SPDX-License-Identifier: BSD-3-Clause
// What the noncentral t tests share: a point's parameters and statistic, as text.
#pragma once

#include <cstdio>
#include <string>

#include "distrib/extended_math.h"

namespace distrib_test {

inline std::string Where(distrib::Extended nu, distrib::Extended delta, distrib::Extended t) {
    char text[120];
    std::snprintf(text, sizeof text, "nu %.10Lg delta %.10Lg t %.12Lg",
                  distrib::ToHostLongDouble(nu), distrib::ToHostLongDouble(delta),
                  distrib::ToHostLongDouble(t));
    return text;
}

} // namespace distrib_test
