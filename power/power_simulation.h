// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Power by simulating whole studies, for the tests whose power has no closed
// form: n controls and a patient drawn from the population, the test applied
// as the two-test analysis applies it, the rejections counted.
//
// A study's controls enter every test only through their means, standard
// deviations and correlation, so each study draws those directly from their
// exact joint law (the means normal, the sums of squares and products a
// Wishart matrix, by Bartlett's decomposition) rather than n pairs of scores:
// the same studies in law, at a cost that does not grow with n. The deficit
// test looks at task X alone, so its studies draw only that task's mean, its
// standard deviation (a scaled chi-square) and the patient's score.
//
// A study's test is decided by its statistic against critical values found
// once per run on the analysis's own p values (the p value falls as |t|
// grows), which is the decision the analysis would make, without a t
// distribution per study; the Bayesian tests alone run their estimate.
//
// Reproducible: studies run in blocks of kStudiesPerBlock, block b drawing
// from its own stream (seed, b) of the counter-based generator, and the counts
// are added in block order; the numbers are the same bits for any number of
// threads and in every run.

#include <cstdint>

#include "montecarlo/bayes_estimates.h"
#include "numerics/work_control.h"
#include "power/power_exact.h"

namespace power {

enum class SimulatedTest {
    Deficit,         // the test for a deficit on task X
    Udt,             // the unstandardized difference test
    Rsdt,            // the revised standardized difference test
    BayesSdt,        // the Bayesian standardized difference test
    BayesUdt,        // the Bayesian unstandardized difference test
    Dissociation,    // the verdict with the revised standardized difference test
    DissociationUdt, // the verdict with the unstandardized difference test
};

// The population of controls and the patient's expected scores.
struct SimulationDesign {
    SimulatedTest Test = SimulatedTest::Rsdt;
    Alternative Side = Alternative::TwoSided; // not used by the verdicts
    double Alpha = 0.05;                      // the verdicts use the analysis's own 0.05
    double MeanX = 0, SdX = 1, MeanY = 0, SdY = 1, R = 0;
    double CaseX = 0, CaseY = 0; // the patient's expected scores
    montecarlo::BayesPrior Prior = montecarlo::BayesPrior::Calibrated;
    std::int64_t PosteriorDraws = 1000; // per study, for the Bayesian tests
};

inline constexpr std::int64_t kStudiesPerBlock = 256;
inline constexpr std::int64_t kDefaultStudies = 10000;
inline constexpr std::int64_t kDefaultPosteriorDraws = 1000;

struct SimulationOptions {
    std::int64_t Studies = kDefaultStudies;
    std::uint64_t Seed = 1;
    int Threads = 1;
    numerics::WorkControl* Work = nullptr; // progress and cancellation, null when nobody watches
};

struct SimulatedPower {
    std::int64_t Studies = 0;
    std::int64_t Rejections = 0; // for the verdicts: strong or classical
    std::int64_t Strong = 0;     // the verdicts only
    std::int64_t Classical = 0;
    double Power = 0;         // Rejections / Studies
    double StandardError = 0; // √(p(1 − p)/T)
};

// The fewest controls the simulated test runs with: 2 for the deficit and the
// unstandardized difference tests, 3 for the revised standardized test and
// the verdicts (the two-test analysis needs 3), 4 for the Bayesian difference
// tests with the calibrated prior and 3 with the standard one.
std::int64_t MinControls(const SimulationDesign& design);

// Throws distrib::ArgumentError for n below MinControls.
SimulatedPower SimulatePower(const SimulationDesign& design, std::int64_t n,
                             const SimulationOptions& options);

} // namespace power
