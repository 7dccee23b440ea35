// SPDX-License-Identifier: BSD-3-Clause
// Stand-ins for the powers that need the F and chi-square distributions,
// until those are in the distribution library (power_f_family.cpp then
// replaces this file).
#include "distrib/errors.h"
#include "power/power_exact.h"

namespace power {

double CovariatesPower(double, int, double, std::int64_t, double, Alternative) {
    throw distrib::ArgumentError("this power needs the noncentral F distribution");
}
double ProfilePower(int, double, std::int64_t, double) {
    throw distrib::ArgumentError("this power needs the noncentral F distribution");
}
double ProfileLimit(int, double, double) {
    throw distrib::ArgumentError("this power needs the noncentral chi-square distribution");
}

} // namespace power
