// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Φ⁻¹(p) to about 1e-9 (Acklam's rational approximation with a tail form):
// only where a root finding starts, never a result. 0 outside (0, 1).

namespace numerics {

double NormalQuantileGuess(double p);

} // namespace numerics
