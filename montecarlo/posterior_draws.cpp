// SPDX-License-Identifier: BSD-3-Clause
// The shared sampling steps of the Bayesian estimates, in double precision.

#include "montecarlo/posterior_draws.h"

#include <algorithm>
#include <cmath>

namespace montecarlo {

double DrawDeficitZ(BayesRandom& random, double scale, double df, double weight, double mean,
                    double score) {
    const double sigma2 = scale / random.ChiSquare(df);
    const double mu = mean + random.Normal() * std::sqrt(weight * sigma2);
    return (score - mu) / std::sqrt(sigma2);
}

bool DrawCovariance(const InverseWishart2& wishart, bool calibrated, BayesRandom& random,
                    CandidateBudget& budget, const std::atomic<bool>& stop, Symmetric2& sigma,
                    double& rho) {
    for (;;) {
        sigma = wishart.Draw(random);
        rho = sigma.A12 / std::sqrt(sigma.A11 * sigma.A22);
        if (!calibrated) {
            return true;
        }
        const double u = random.Uniform();
        if (u * u <= 1 - rho * rho) {
            return true;
        }
        if (++budget.Count > budget.Max) {
            return false;
        }
        if ((budget.Count & 1023) == 0 && stop.load(std::memory_order_relaxed)) {
            return false;
        }
    }
}

PatientDeviation DrawPatientDeviation(BayesRandom& random, const Symmetric2& sigma, double d1,
                                      double d2, double factor) {
    const double z1 = random.Normal();
    const double z2 = random.Normal();
    PatientDeviation e;
    e.L11 = std::sqrt(sigma.A11);
    const double l21 = sigma.A12 / e.L11;
    const double l22 = std::sqrt(std::max(0.0, sigma.A22 - l21 * l21));
    e.E1 = d1 - factor * (e.L11 * z1);
    e.E2 = d2 - factor * (l21 * z1 + l22 * z2);
    return e;
}

double StandardizedDifference(const PatientDeviation& e, const Symmetric2& sigma, double rho) {
    return (e.E1 / e.L11 - e.E2 / std::sqrt(sigma.A22)) / std::sqrt(2 - 2 * rho);
}

} // namespace montecarlo
