// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Tolerance tests and the argument checks of the distribution library: each
// failed check raises ArgumentError with the text of its identifier and, where
// it has one, the bound.

#include <cstdint>
#include <string>

#include "distrib/errors.h"
#include "distrib/extended_math.h"

namespace distrib {

// Tolerance of NearlyEqual, of the relative convergence tests and of Quantile.
inline constexpr distrib::Extended Tolerance = 5e-12_ext;

// The infinite limit of the library: 2147483647 as an extended real.
inline constexpr distrib::Extended Unbounded = 2147483647.0_ext;

bool NearlyEqual(distrib::Extended a, distrib::Extended b);
bool IsWholeNumber(distrib::Extended x);

// "0.############": a number in an argument error's message, with a point.
std::string FormatNumber(distrib::Extended x);

// The argument error "`before`NUMBER`after`", its number's point marked so
// that each front end writes it with its user's separator.
ArgumentError ArgumentErrorWithNumber(const std::string& before, distrib::Extended x,
                                      const std::string& after = "");

// The message text of an argument-error identifier (without any bound).
std::string ArgumentErrorText(std::int32_t identifier);

// Raise ArgumentError(ArgumentErrorText(identifier)) when violated.
bool RequireArgument(bool violated, std::int32_t identifier);

// Raise ArgumentError(ArgumentErrorText(identifier) + FormatNumber(bound))
// when the identifier's test fails.
bool CheckArgumentBound(std::int32_t identifier, distrib::Extended value, distrib::Extended bound);

} // namespace distrib
