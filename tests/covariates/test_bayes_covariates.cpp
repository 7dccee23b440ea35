// SPDX-License-Identifier: BSD-3-Clause
#include "covariates/bayes_covariates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "distrib/errors.h"
#include "distrib/student_t_distribution.h"
#include "numerics/noncentrality_root.h"
#include "support_reference.h"

namespace covariates {
namespace {

namespace ref = batch_test::reference;

std::vector<ref::Row> ReferenceRows() {
    std::ifstream in(std::string(VESKARN_REFERENCE_DIR) + "/covariates_reference.csv");
    std::stringstream text;
    text << in.rdbuf();
    return ref::ReadTable(text.str());
}

ConditionalModel ModelOf(const ref::Row& row) {
    ControlSample sample;
    sample.Tasks = static_cast<std::size_t>(std::stoi(row.at("k")));
    sample.Covariates = static_cast<std::size_t>(std::stoi(row.at("m")));
    sample.SampleSize = std::stoi(row.at("n"));
    sample.Means = ref::Numbers(row.at("means"));
    sample.Sds = ref::Numbers(row.at("sds"));
    sample.Correlations = numerics::SquareMatrix::FromRows(sample.Tasks + sample.Covariates,
                                                           ref::Numbers(row.at("corr")));
    return FitConditional(sample, ref::Numbers(row.at("case_covs")));
}

bool IsMonteCarlo(const std::string& test, BayesTest& kind) {
    if (test == "deficit_bayes")
        kind = BayesTest::Deficit;
    else if (test == "difference_bayes_cal")
        kind = BayesTest::DifferenceCalibrated;
    else if (test == "difference_bayes_std")
        kind = BayesTest::DifferenceStandard;
    else
        return false;
    return true;
}

BayesCovariateResult EstimateRow(const ref::Row& row, BayesTest kind, std::int64_t draws,
                                 int threads = 2) {
    BayesSettings settings;
    settings.Draws = draws;
    settings.Threads = threads;
    return EstimateBayesCovariates(ModelOf(row), ref::Numbers(row.at("case_tasks")), kind,
                                   settings);
}

void ExpectAgreesWithReference(const ref::Row& row, const BayesCovariateResult& r) {
    const std::string where = row.at("id") + " " + row.at("test");
    auto cell = [&](const std::string& column) { return std::stod(row.at(column)); };
    EXPECT_NEAR(r.Z, cell("z"), 1e-9 * std::fabs(cell("z")) + 1e-12) << where;
    const struct {
        const char* Column;
        const Estimate& Yours;
    } columns[] = {{"p_one", r.POne},   {"p_two", r.PTwo}, {"pct", r.Pct}, {"pct_lo", r.PctLo},
                   {"pct_hi", r.PctHi}, {"z_lo", r.ZLo},   {"z_hi", r.ZHi}};
    for (const auto& c : columns) {
        const std::string se = std::string(c.Column) + "_se";
        ref::ExpectWithinMonteCarlo(where + " " + c.Column, c.Yours.Value, c.Yours.StandardError,
                                    cell(c.Column), cell(se));
        // The standard errors themselves: within a factor that 20 batches
        // allow (their relative spread is about 16%), scaled by the draws.
        const double expected = cell(se) * std::sqrt(1e6 / static_cast<double>(r.Draws));
        EXPECT_GT(c.Yours.StandardError, 0.5 * expected) << where << " " << se;
        EXPECT_LT(c.Yours.StandardError, 2.0 * expected) << where << " " << se;
    }
}

// Every usable Monte Carlo row of the reference, at its number of draws,
// within 4 combined standard errors.
TEST(BayesCovariates, AgreeWithTheReference) {
    int compared = 0;
    for (const ref::Row& row : ReferenceRows()) {
        BayesTest kind = BayesTest::Deficit;
        if (row.at("status") != "ok" || !IsMonteCarlo(row.at("test"), kind))
            continue;
        ExpectAgreesWithReference(row, EstimateRow(row, kind, std::stoll(row.at("draws"))));
        ++compared;
    }
    EXPECT_EQ(compared, 16);
}

// The deficit test's posterior reproduces the exact test: the percentage
// below the patient is 100·F_ν(z/√(1 + h)) and the interval of z is the
// noncentral t one, within the Monte Carlo error. The reference's deficit
// cases: below and above average, far in the tail, a distant covariate.
TEST(BayesCovariates, DeficitAgreesWithTheExactTest) {
    auto phi = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
    int compared = 0;
    for (const ref::Row& row : ReferenceRows()) {
        if (row.at("status") != "ok" || row.at("test") != "deficit_bayes")
            continue;
        const ConditionalModel model = ModelOf(row);
        const double score = ref::Numbers(row.at("case_tasks"))[0];
        const BayesCovariateResult r =
            EstimateRow(row, BayesTest::Deficit, std::stoll(row.at("draws")));

        const double nu = model.DegreesOfFreedom;
        const double z = (score - model.Means[0]) / model.Sds[0];
        const double t = z / std::sqrt(1 + model.Leverage);
        const distrib::StudentTDistribution student(nu);
        const double below = static_cast<double>(student.Cdf(t));
        const double pOne = static_cast<double>(student.Cdf(-std::fabs(t)));
        const numerics::EffectInterval limits = numerics::EffectLimits(z, model.Leverage, nu);

        const std::string where = row.at("id");
        EXPECT_DOUBLE_EQ(r.Z, z) << where;
        const struct {
            const char* Name;
            const Estimate& Yours;
            double Exact;
        } columns[] = {{"pct", r.Pct, 100 * below},
                       {"p_one", r.POne, pOne},
                       {"p_two", r.PTwo, 2 * pOne},
                       {"z_lo", r.ZLo, limits.Lower},
                       {"z_hi", r.ZHi, limits.Upper},
                       {"pct_lo", r.PctLo, 100 * phi(limits.Lower)},
                       {"pct_hi", r.PctHi, 100 * phi(limits.Upper)}};
        for (const auto& c : columns)
            ref::ExpectWithinMonteCarlo(where + " " + c.Name, c.Yours.Value, c.Yours.StandardError,
                                        c.Exact, 0);
        ++compared;
    }
    EXPECT_EQ(compared, 5);
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectSameBits(const BayesCovariateResult& a, const BayesCovariateResult& b,
                    const std::string& where) {
    const Estimate* x[] = {&a.POne, &a.PTwo, &a.Pct, &a.PctLo, &a.PctHi, &a.ZLo, &a.ZHi};
    const Estimate* y[] = {&b.POne, &b.PTwo, &b.Pct, &b.PctLo, &b.PctHi, &b.ZLo, &b.ZHi};
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(SameBits(x[i]->Value, y[i]->Value)) << where << " estimate " << i;
        EXPECT_TRUE(SameBits(x[i]->StandardError, y[i]->StandardError)) << where << " se " << i;
    }
    EXPECT_EQ(a.Draws, b.Draws) << where;
}

// The rows the determinism tests use: one per test, the calibrated one with
// tasks correlating .9 given the covariate so that many candidates are
// rejected.
ref::Row Row(const std::string& test) {
    ref::Row row;
    row["id"] = "T";
    row["test"] = test;
    row["m"] = "1";
    row["n"] = "20";
    row["case_covs"] = "9";
    if (test == "deficit_bayes") {
        row["k"] = "1";
        row["means"] = "100;12";
        row["sds"] = "15;3";
        row["corr"] = "1;0.4;0.4;1";
        row["case_tasks"] = "80";
    } else {
        row["k"] = "2";
        row["means"] = "50;45;12";
        row["sds"] = "10;9;3";
        row["corr"] = "1;0.92;0.3;0.92;1;0.3;0.3;0.3;1";
        row["case_tasks"] = "40;47";
    }
    return row;
}

const char* const kTests[] = {"deficit_bayes", "difference_bayes_cal", "difference_bayes_std"};

// The same bits on one thread and on two, with a number of draws that fills
// three blocks, the last one partly, and does not divide into 20 batches.
TEST(BayesCovariates, SameBitsOnOneAndTwoThreads) {
    for (const char* test : kTests) {
        BayesTest kind = BayesTest::Deficit;
        ASSERT_TRUE(IsMonteCarlo(test, kind));
        const ref::Row row = Row(test);
        const BayesCovariateResult one = EstimateRow(row, kind, 150001, 1);
        const BayesCovariateResult two = EstimateRow(row, kind, 150001, 2);
        ExpectSameBits(one, two, test);
        EXPECT_EQ(one.Draws, 150001);
    }
}

TEST(BayesCovariates, TwoSeedsGiveDifferentNumbers) {
    for (const char* test : kTests) {
        BayesTest kind = BayesTest::Deficit;
        ASSERT_TRUE(IsMonteCarlo(test, kind));
        const ref::Row row = Row(test);
        BayesSettings settings;
        settings.Draws = 20000;
        const ConditionalModel model = ModelOf(row);
        const std::vector<double> tasks = ref::Numbers(row.at("case_tasks"));
        const BayesCovariateResult a = EstimateBayesCovariates(model, tasks, kind, settings);
        settings.Seed = 2;
        const BayesCovariateResult b = EstimateBayesCovariates(model, tasks, kind, settings);
        EXPECT_NE(a.Pct.Value, b.Pct.Value) << test;
        EXPECT_NE(a.ZLo.Value, b.ZLo.Value) << test;
        EXPECT_NE(a.ZHi.Value, b.ZHi.Value) << test;
        EXPECT_EQ(a.Z, b.Z) << test; // the patient's own effect is not random
    }
}

// What cannot be estimated is refused with a message, never drawn.
TEST(BayesCovariates, RefusesWhatItCannotEstimate) {
    const ConditionalModel deficit = ModelOf(Row("deficit_bayes"));
    ref::Row small = Row("difference_bayes_cal");
    small["n"] = "4"; // ν = 2: enough for the standard prior, not the calibrated one
    const ConditionalModel tooFew = ModelOf(small);
    const struct {
        const char* What;
        const ConditionalModel& Model;
        std::vector<double> Tasks;
        BayesTest Test;
        std::int64_t Draws;
        const char* Message;
    } cases[] = {
        {"19 draws", deficit, {80}, BayesTest::Deficit, 19, "number of draws"},
        {"two scores for one task", deficit, {80, 1}, BayesTest::Deficit, 100, "one task"},
        {"difference of one task", deficit, {80}, BayesTest::DifferenceStandard, 100, "two tasks"},
        {"calibrated, n = 4",
         tooFew,
         {40, 47},
         BayesTest::DifferenceCalibrated,
         100,
         "n = 4 is too small for 1 covariate (this test needs n >= 5)"},
    };
    for (const auto& c : cases) {
        BayesSettings settings;
        settings.Draws = c.Draws;
        try {
            EstimateBayesCovariates(c.Model, c.Tasks, c.Test, settings);
            ADD_FAILURE() << c.What << ": not refused";
        } catch (const distrib::ArgumentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
                << c.What << ": " << e.what();
        }
    }
    // The standard prior takes the smallest n the calibrated one refused.
    BayesSettings settings;
    settings.Draws = 100;
    EXPECT_NO_THROW(
        EstimateBayesCovariates(tooFew, {40, 47}, BayesTest::DifferenceStandard, settings));
}

} // namespace
} // namespace covariates
