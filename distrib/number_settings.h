#pragma once
// Process-wide number settings shared by the statistics: the decimal
// separator that user-facing numbers are written with. The program sets it
// from the user's locale at start-up; it defaults to a point, which is also
// what tests pin.

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the statistics need the 80-bit extended real (64-bit significand)");

namespace distrib {

char DecimalSeparator();
void SetDecimalSeparator(char separator);

} // namespace distrib
