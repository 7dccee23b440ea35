// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The reference libraries (Boost.Math) run on the C library's long double,
// the x87 real on x86-64, whichever extended real the library computes in:
// the software real converts to it and back bit for bit there.

#include "distrib/extended_real.h"

namespace testing_reference {

using Reference = distrib::HostLongDouble;

inline Reference ToReference(distrib::Extended x) {
    return distrib::ToHostLongDouble(x);
}

inline distrib::Extended FromReference(Reference x) {
    return distrib::FromHostLongDouble(x);
}

} // namespace testing_reference
