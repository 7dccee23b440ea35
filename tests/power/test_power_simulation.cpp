// SPDX-License-Identifier: BSD-3-Clause
// The simulation engine against the closed forms, and its reproducibility.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "power/power_planning.h"
#include "power/power_simulation.h"

namespace {

using power::Alternative;
using power::SimulatedTest;
using power::SimulationDesign;

SimulationDesign Design(SimulatedTest test, Alternative side, double alpha) {
    SimulationDesign d;
    d.Test = test;
    d.Side = side;
    d.Alpha = alpha;
    d.MeanX = 100;
    d.SdX = 15;
    d.MeanY = 50;
    d.SdY = 10;
    d.R = 0.6;
    d.CaseX = 70; // δ_x = −2
    d.CaseY = 45; // δ_y = −0.5
    return d;
}

// Simulating the tests that have a closed form lands within 4 standard errors
// of it, whichever alternative.
TEST(PowerSimulation, AgreesWithTheClosedFormsWithinFourStandardErrors) {
    power::SimulationOptions options;
    options.Studies = 40000;
    options.Seed = 7;
    options.Threads = 2;
    for (const Alternative side : {Alternative::Less, Alternative::Greater, Alternative::TwoSided})
        for (const std::int64_t n : {3, 12, 40}) {
            const auto deficit =
                power::SimulatePower(Design(SimulatedTest::Deficit, side, 0.05), n, options);
            const double exact = power::DeficitPower(-2, n, 0.05, side);
            EXPECT_LE(std::fabs(deficit.Power - exact),
                      4 * std::sqrt(exact * (1 - exact) / options.Studies))
                << "deficit n " << n << " " << deficit.Power << " against " << exact;
            const auto udt =
                power::SimulatePower(Design(SimulatedTest::Udt, side, 0.1), n, options);
            const double delta = power::DifferenceEffect(70, 100, 15, 45, 50, 10, 0.6);
            const double exactUdt = power::DeficitPower(delta, n, 0.1, side);
            EXPECT_LE(std::fabs(udt.Power - exactUdt),
                      4 * std::sqrt(exactUdt * (1 - exactUdt) / options.Studies))
                << "udt n " << n << " " << udt.Power << " against " << exactUdt;
        }
}

TEST(PowerSimulation, OneSeedGivesTheSameCountsOnAnyThreadsAndTwoSeedsDiffer) {
    for (const SimulatedTest test :
         {SimulatedTest::Deficit, SimulatedTest::Udt, SimulatedTest::Rsdt,
          SimulatedTest::Dissociation, SimulatedTest::DissociationUdt, SimulatedTest::BayesSdt,
          SimulatedTest::BayesUdt}) {
        power::SimulationOptions options;
        const bool bayesian = test == SimulatedTest::BayesSdt || test == SimulatedTest::BayesUdt;
        options.Studies = bayesian ? 600 : 5000;
        options.Seed = 11;
        options.Threads = 1;
        const auto one =
            power::SimulatePower(Design(test, Alternative::TwoSided, 0.05), 15, options);
        for (const int threads : {2, 5}) {
            options.Threads = threads;
            const auto two =
                power::SimulatePower(Design(test, Alternative::TwoSided, 0.05), 15, options);
            EXPECT_EQ(one.Rejections, two.Rejections) << int(test) << " " << threads;
            EXPECT_EQ(one.Strong, two.Strong);
            EXPECT_EQ(one.Classical, two.Classical);
        }
        options.Seed = 12;
        const auto other =
            power::SimulatePower(Design(test, Alternative::TwoSided, 0.05), 15, options);
        EXPECT_NE(one.Rejections, other.Rejections);
    }
}

// The verdict counts a strong or a classical dissociation; with X impaired and
// Y spared a classical one dominates.
TEST(PowerSimulation, VerdictCountsAddUp) {
    power::SimulationOptions options;
    options.Studies = 4000;
    const auto v = power::SimulatePower(
        Design(SimulatedTest::Dissociation, Alternative::TwoSided, 0.05), 20, options);
    EXPECT_EQ(v.Rejections, v.Strong + v.Classical);
    EXPECT_GT(v.Classical, v.Strong);
    EXPECT_NEAR(v.StandardError, std::sqrt(v.Power * (1 - v.Power) / 4000), 1e-15);
}

// The Bayesian standardized difference test rejects about as often as the
// revised standardized test it accompanies (both are calibrated to α).
TEST(PowerSimulation, BayesianDifferenceTestsHoldTheirLevelUnderNoEffect) {
    power::SimulationOptions options;
    options.Studies = 2000;
    for (const SimulatedTest test :
         {SimulatedTest::BayesSdt, SimulatedTest::BayesUdt, SimulatedTest::Rsdt}) {
        SimulationDesign d = Design(test, Alternative::TwoSided, 0.05);
        d.CaseX = d.MeanX;
        d.CaseY = d.MeanY;
        const auto p = power::SimulatePower(d, 10, options);
        EXPECT_NEAR(p.Power, 0.05, 4 * std::sqrt(0.05 * 0.95 / 2000) + 0.01) << int(test);
    }
}

TEST(PowerSimulation, RefusesTooFewControls) {
    EXPECT_THROW(power::SimulatePower(Design(SimulatedTest::Rsdt, Alternative::Less, 0.05), 2, {}),
                 std::exception);
}

// The deficit test's studies cost the same at any n (they draw three
// numbers and compare with a critical value found once): at 100,000 controls,
// and on the far branch of a one-sided test at α above 1/2, the simulation
// still agrees with the closed form.
TEST(PowerSimulation, DeficitAgreesAtLargeSamplesAndLargeAlpha) {
    struct Case {
        Alternative Side;
        double Alpha;
        std::int64_t N;
    };
    for (const Case& c : std::vector<Case>{{Alternative::Less, 0.05, 100000},
                                           {Alternative::TwoSided, 0.01, 100000},
                                           {Alternative::Greater, 0.6, 8},
                                           {Alternative::Less, 0.7, 2}}) {
        power::SimulationOptions options;
        options.Studies = 40000;
        options.Seed = 3;
        SimulationDesign d = Design(SimulatedTest::Deficit, c.Side, c.Alpha);
        d.CaseX = 85; // δ = −1
        const auto simulated = power::SimulatePower(d, c.N, options);
        const double exact = power::DeficitPower(-1, c.N, c.Alpha, c.Side);
        EXPECT_LE(std::fabs(simulated.Power - exact),
                  4 * std::sqrt(exact * (1 - exact) / options.Studies))
            << c.N << " " << c.Alpha << " " << simulated.Power << " against " << exact;
    }
}

// A watched run announces its studies and counts them all; a cancelled one
// returns nothing.
TEST(PowerSimulation, CountsItsStudiesAndStopsWhenCancelled) {
    for (const SimulatedTest test : {SimulatedTest::Deficit, SimulatedTest::BayesUdt}) {
        numerics::WorkControl work;
        power::SimulationOptions options;
        options.Studies = 700;
        options.Threads = 2;
        options.Work = &work;
        SimulationDesign d = Design(test, Alternative::TwoSided, 0.05);
        d.PosteriorDraws = 100;
        power::SimulatePower(d, 10, options);
        EXPECT_EQ(work.Fraction(), 1.0);
        numerics::WorkControl stopped;
        stopped.Cancel();
        options.Work = &stopped;
        EXPECT_THROW(power::SimulatePower(d, 10, options), numerics::WorkCancelled);
    }
}

} // namespace
