// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Process-wide number settings shared by the statistics: the decimal
// separator that user-facing numbers are written with. The program sets it
// from the user's locale at start-up; it defaults to a point, which is also
// what tests pin.

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64 ||
                  std::numeric_limits<long double>::digits == 113,
              "the statistics need an extended real: the x87 80-bit one or IEEE binary128");

namespace distrib {

char DecimalSeparator();
void SetDecimalSeparator(char separator);

} // namespace distrib
