// SPDX-License-Identifier: BSD-3-Clause
// Sample size, curve and detectable effect: each answer checked against the
// power it claims, never against itself.

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <string>

#include "power/power_planning.h"

namespace {

using power::Alternative;
using power::ExactDesign;
using power::ExactTest;

ExactDesign Deficit(Alternative side, double alpha, double delta) {
    ExactDesign d;
    d.Test = ExactTest::Deficit;
    d.Side = side;
    d.Alpha = alpha;
    d.Effect = delta;
    return d;
}

// The answer reaches the target, the n below does not, and (for the tests
// searched by bisection) no n below it reaches the target either.
TEST(PowerPlanning, SampleSizeIsTheSmallestNThatReachesTheTarget) {
    struct Case {
        ExactDesign design;
        double target;
    };
    for (const Case c : {Case{Deficit(Alternative::Less, 0.05, -2), 0.6},
                         Case{Deficit(Alternative::TwoSided, 0.01, -3), 0.6},
                         Case{Deficit(Alternative::Greater, 0.05, 1.2), 0.3},
                         Case{Deficit(Alternative::TwoSided, 0.05, 2.2), 0.5},
                         Case{Deficit(Alternative::Less, 0.05, -3), 0.2}}) {
        const power::SampleSize s = power::FindSampleSize(c.design, c.target);
        ASSERT_EQ(s.Status, power::SampleSizeStatus::Found);
        EXPECT_GE(s.PowerAtN, c.target);
        EXPECT_EQ(s.PowerAtN, power::PowerAt(c.design, s.N));
        for (std::int64_t n = power::MinControls(c.design); n < s.N; ++n)
            EXPECT_LT(power::PowerAt(c.design, n), c.target) << n;
        EXPECT_EQ(s.HasBelow, s.N > 2);
        if (s.HasBelow) {
            EXPECT_EQ(s.PowerBelow, power::PowerAt(c.design, s.N - 1));
        }
    }
}

TEST(PowerPlanning, ATargetAtOrAboveTheLimitIsUnachievable) {
    const ExactDesign d = Deficit(Alternative::Less, 0.05, -1);
    const double limit = power::PowerLimit(d);
    EXPECT_EQ(power::FindSampleSize(d, limit).Status, power::SampleSizeStatus::Unachievable);
    EXPECT_EQ(power::FindSampleSize(d, 0.5).Status, power::SampleSizeStatus::Unachievable);
    // Just below the limit the answer lies beyond the controls any search
    // considers; it is said so rather than guessed.
    const ExactDesign both = Deficit(Alternative::TwoSided, 0.05, -1);
    EXPECT_EQ(power::FindSampleSize(both, power::PowerLimit(both) - 1e-9).Status,
              power::SampleSizeStatus::Beyond);
}

TEST(PowerPlanning, CurveHoldsEveryNOrAnEvenSpreadWithTheMarkedOnes) {
    const ExactDesign d = Deficit(Alternative::Less, 0.05, -2);
    const auto every = power::PowerCurve(d, 2, 60, 500, {});
    ASSERT_EQ(every.size(), 59u);
    EXPECT_EQ(every.front().N, 2);
    EXPECT_EQ(every.back().N, 60);
    EXPECT_EQ(every[22].Power, power::PowerAt(d, 24));
    const auto spread = power::PowerCurve(d, 2, 5000, 500, {24});
    EXPECT_EQ(spread.front().N, 2);
    EXPECT_EQ(spread.back().N, 5000);
    EXPECT_EQ(spread.size(), 501u);
    for (std::size_t i = 1; i < spread.size(); ++i)
        EXPECT_LT(spread[i - 1].N, spread[i].N);
}

TEST(PowerPlanning, DetectableEffectGivesTheTargetPowerInTheTestsDirection) {
    struct Case {
        ExactDesign design;
        std::int64_t n;
        double target;
        double sign;
    };
    for (const Case& c : {Case{Deficit(Alternative::Less, 0.05, 0), 20, 0.8, -1},
                          Case{Deficit(Alternative::Greater, 0.01, 0), 10, 0.5, 1},
                          Case{Deficit(Alternative::TwoSided, 0.05, 0), 30, 0.9, 1}}) {
        const double effect = power::DetectableEffect(c.design, c.n, c.target);
        EXPECT_GT(effect * c.sign, 0);
        ExactDesign at = c.design;
        at.Effect = effect;
        EXPECT_NEAR(power::PowerAt(at, c.n), c.target, 1e-12);
        at.Effect = effect * (1 - 1e-6);
        EXPECT_LT(power::PowerAt(at, c.n), c.target);
    }
    EXPECT_EQ(power::DetectableEffect(Deficit(Alternative::Less, 0.05, 0), 20, 0.05), 0);
}

ExactDesign Covariates(double lamX, double delta = -2) {
    ExactDesign d = Deficit(Alternative::Less, 0.05, delta);
    d.Test = ExactTest::Covariates;
    d.Covariates = 2;
    d.LambdaX = lamX;
    return d;
}

// The power with covariates sums ever more terms as n·lam_x grows: its
// searches and curves keep to a budget of terms, counted, so that a row
// takes about the same time at any input and computes or is refused alike
// on every machine. A cheap curve keeps all its points; a dear one fewer
// (never under 8), each the power at its n; a search past the budget is
// refused naming the target, and one within it finds what it found before.
TEST(PowerPlanning, CovariatesSearchesAndCurvesKeepToABudgetOfWork) {
    const ExactDesign cheap = Covariates(1);
    EXPECT_EQ(power::PowerCurve(cheap, 20, 200, 500, {}).size(), 181u);
    const ExactDesign dear = Covariates(10);
    const auto curve = power::PowerCurve(dear, 4, 100000, 500, {50000});
    EXPECT_GE(curve.size(), 8u);
    EXPECT_LT(curve.size(), 100u);
    EXPECT_EQ(curve.front().N, 4);
    EXPECT_EQ(curve.back().N, 100000);
    EXPECT_EQ(curve.back().Power, power::PowerAt(dear, 100000));
    bool marked = false;
    for (const auto& point : curve)
        marked = marked || (point.N == 50000 && point.Power == power::PowerAt(dear, 50000));
    EXPECT_TRUE(marked);

    const power::SampleSize found = power::FindSampleSize(cheap, 0.6);
    ASSERT_EQ(found.Status, power::SampleSizeStatus::Found);
    EXPECT_GE(found.PowerAtN, 0.6);
    try {
        power::FindSampleSize(cheap, 0.6387);
        ADD_FAILURE() << "a target next to the limit searched past the budget";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("target: no n up to ", 0), 0u) << e.what();
    }
    try {
        power::DetectableEffect(Covariates(1000), 5, 0.5);
        ADD_FAILURE() << "a dear detectable effect searched past the budget";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("target: the smallest effect with covariates", 0), 0u)
            << e.what();
    }
}

} // namespace
