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

// The same for one correlation and many limits: the correlation's share of
// the work done once.
class BivariateNormal {
  public:
    explicit BivariateNormal(double r);
    double Cdf(double a, double b) const;
    // The same, given Φ(a) and Φ(b) already at hand (finite a and b).
    double Cdf(double a, double b, double cdfA, double cdfB) const;
    double Correlation() const { return r_; }

  private:
    double Upper(double h, double k, double upperH, double upperK) const;
    double r_;
    int nodes_ = 0;        // Gauss–Legendre nodes used (6, 12 or 20)
    bool nearOne_ = false; // |r| ≥ 0.925: Drezner and Wesolowsky's expansion
    double asr_ = 0;       // asin(r)/2, or √(1 − r²)/2 near ±1
    double as_ = 0;        // 1 − r²
    double a_ = 0;         // √(1 − r²)
    double weight_[20] = {};
    double sn_[20] = {}; // sin(asr·(1 ± x)), or near ±1 the squares xs
    double rs_[20] = {}; // near ±1: √(1 − xs)
};

} // namespace profile
