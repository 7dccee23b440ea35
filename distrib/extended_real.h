// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The extended real the statistics compute in: the x87 80-bit one on x86-64,
// IEEE binary128 in WebAssembly. Nothing else will do.

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64 ||
                  std::numeric_limits<long double>::digits == 113,
              "the statistics need an extended real: the x87 80-bit one or IEEE binary128");
