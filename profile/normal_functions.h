// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The standard normal distribution to the precision of a double, for the
// profile's statistics: its tails through erfc, its quantile by Wichura's
// rational approximations (AS 241, relative accuracy about 1e-16), and the
// bivariate normal probabilities of the base rates (Genz's method: Gauss–
// Legendre sums over the arcsine of the correlation, and Drezner and
// Wesolowsky's expansion near ±1), absolute accuracy about 1e-15.

namespace profile {

double NormalCdf(double x);   // Φ(x)
double NormalUpper(double x); // 1 − Φ(x), without cancellation
double NormalDensity(double x);
// Φ⁻¹(p), 0 < p < 1.
double NormalQuantile(double p);
// Φ(b) − Φ(a) for a ≤ b, from the tail that keeps its digits.
double NormalInterval(double a, double b);
// P(X < a, Y < b) for standard normal X, Y with correlation r (|r| ≤ 1);
// infinite limits allowed.
double BivariateNormalCdf(double a, double b, double r);

} // namespace profile
