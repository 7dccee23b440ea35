// SPDX-License-Identifier: BSD-3-Clause
// The Bayesian estimates' own checks: the percentile's definition, the deficit
// estimate against the classical one-tailed p, the difference estimates at a
// large control sample against their large-sample values, the same bits for
// any number of threads and in every run, the seed, the cases without
// estimates, the two-tailed p's bound, the verdict and the report's section.

#include "montecarlo/bayes_estimates.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dissociation/report.h"
#include "dissociation/statistics.h"
#include "montecarlo/bayes_report.h"
#include "montecarlo/draw_memory.h"

namespace montecarlo {
using namespace dissociation;
namespace {

AnalysisInputs Inputs(double mx, double sx, double my, double sy, double r, int n, double cx,
                      double cy, DifferenceTest test = DifferenceTest::Rsdt) {
    AnalysisInputs in;
    in.MeanX = mx;
    in.SdX = sx;
    in.MeanY = my;
    in.SdY = sy;
    in.CorrelationXY = r;
    in.SampleSize = n;
    in.CaseX = cx;
    in.CaseY = cy;
    in.Test = test;
    return in;
}

BayesOptions Options(std::int64_t iterations, int threads = 2) {
    BayesOptions options;
    options.Iterations = iterations;
    options.Seed = 99;
    options.Threads = threads;
    options.StandardErrors = true;
    return options;
}

TEST(BayesPercentile, LinearInterpolationAtOnePlusTMinusOneTimesQ) {
    const struct {
        std::vector<double> values;
        double q;
        double expected;
    } cases[] = {
        {{5, 1, 4, 2, 3}, 0.025, 1.1}, // h = 1.1
        {{5, 1, 4, 2, 3}, 0.975, 4.9}, // h = 4.9
        {{5, 1, 4, 2, 3}, 0.5, 3},     // h = 3, an order statistic
        {{5, 1, 4, 2, 3}, 0, 1},       {{5, 1, 4, 2, 3}, 1, 5},
        {{10, 0}, 0.25, 2.5},          {{7}, 0.975, 7},
    };
    for (const auto& c : cases) {
        std::vector<double> values = c.values;
        EXPECT_DOUBLE_EQ(
            InterpolatedPercentile(values.data(), static_cast<std::int64_t>(values.size()), c.q),
            c.expected)
            << "q = " << c.q << " of " << c.values.size();
    }
    EXPECT_TRUE(std::isnan(InterpolatedPercentile(nullptr, 0, 0.5)));
}

// The deficit's point estimate is the classical one-tailed p, up to Monte
// Carlo error, on either side of the control mean.
TEST(BayesDeficit, PointEstimateIsTheClassicalOneTailedP) {
    const AnalysisInputs cases[] = {
        Inputs(100, 15, 100, 15, 0.6, 20, 70, 95),      Inputs(50, 10, 20, 5, 0.5, 30, 25, 19),
        Inputs(24.5, 3.2, 18.1, 4.4, 0.3, 5, 17, 19.5), Inputs(80, 6, 70, 8, 0.2, 12, 95, 60),
        Inputs(10, 2, 12, 3, 0.7, 40, 2, 11),           Inputs(0, 1, 0, 1, 0, 2, -1.5, 0.2),
    };
    for (const AnalysisInputs& in : cases) {
        const AnalysisResults classical = ComputeStatistics(in);
        const struct {
            const char* task;
            const DeficitTest& test;
            BayesEstimate bayes;
        } tasks[] = {
            {"X", classical.DeficitX,
             EstimateBayesDeficit(in.CaseX, in.MeanX, in.SdX, in.SampleSize, 0, Options(200000))},
            {"Y", classical.DeficitY,
             EstimateBayesDeficit(in.CaseY, in.MeanY, in.SdY, in.SampleSize, 1, Options(200000))},
        };
        for (const auto& t : tasks) {
            ASSERT_TRUE(t.bayes.Available) << t.bayes.Reason;
            EXPECT_NEAR(t.bayes.P, t.test.P, 4 * t.bayes.Errors.P)
                << "n = " << in.SampleSize << ", task " << t.task;
            EXPECT_NEAR(t.bayes.Percent, t.test.PercentBelow, 4 * t.bayes.Errors.Percent)
                << "n = " << in.SampleSize << ", task " << t.task;
            EXPECT_EQ(numerics::FormatFixed(t.bayes.Z, 3, '.'),
                      numerics::FormatFixed(
                          t.task[0] == 'X' ? classical.ZScoreX : classical.ZScoreY, 3, '.'));
            EXPECT_LT(t.bayes.PercentLower, t.bayes.Percent);
            EXPECT_GT(t.bayes.PercentUpper, t.bayes.Percent);
        }
    }
}

// With 10,000 controls the posterior is narrow: the per-draw discrepancy lies
// close to the sample's, and p close to 2Φ(-|z|).
TEST(BayesDifference, LargeSampleApproachesTheSampleDiscrepancy) {
    const AnalysisInputs in = Inputs(100, 15, 80, 10, 0.6, 10000, 70, 85);
    const double zx = (70 - 100) / 15.0;
    const double zy = (85 - 80) / 10.0;
    const struct {
        DifferenceTest form;
        double z;
    } forms[] = {
        {DifferenceTest::Rsdt, (zx - zy) / std::sqrt(2 - 2 * 0.6)},
        {DifferenceTest::Udt, (-30.0 - 5.0) / std::sqrt(225.0 + 100 - 2 * 0.6 * 15 * 10)},
    };
    for (BayesPrior prior : {BayesPrior::Calibrated, BayesPrior::Standard}) {
        for (const auto& f : forms) {
            BayesOptions options = Options(100000);
            options.Prior = prior;
            const BayesEstimate e = EstimateBayesDifference(in, f.form, options);
            ASSERT_TRUE(e.Available) << e.Reason;
            const std::string what = std::string(BayesPriorName(prior)) +
                                     (f.form == DifferenceTest::Rsdt ? ", standardized" : ", raw");
            EXPECT_DOUBLE_EQ(e.Z, f.z) << what;
            EXPECT_LT(e.ZLower, f.z) << what;
            EXPECT_GT(e.ZUpper, f.z) << what;
            EXPECT_LT(e.ZUpper - e.ZLower, 0.15) << what;
            const double p = std::erfc(std::fabs(f.z) / std::sqrt(2.0));
            EXPECT_NEAR(e.P, p, 0.02 * p) << what;
            EXPECT_DOUBLE_EQ(e.Percent, 50 * e.P) << what;
        }
    }
}

// With no discrepancy the draws fall on both sides of zero, and twice the
// mean one-tailed p may pass 1 (seed 6 here): the two-tailed p stops at 1.
TEST(BayesDifference, TwoTailedPIsAtMostOne) {
    BayesOptions options = Options(1000);
    options.Seed = 6;
    const BayesEstimate e = EstimateBayesDifference(Inputs(100, 15, 100, 15, 0.6, 20, 90, 90),
                                                    DifferenceTest::Rsdt, options);
    ASSERT_TRUE(e.Available) << e.Reason;
    EXPECT_EQ(e.Z, 0);
    EXPECT_GT(e.Percent, 50);
    EXPECT_EQ(e.P, 1);
}

// Every number of the section as raw bits.
std::vector<double> Numbers(const BayesEstimates& e) {
    std::vector<double> numbers;
    for (const BayesEstimate* x : {&e.DeficitX, &e.DeficitY, &e.Difference}) {
        EXPECT_TRUE(x->Available) << x->Reason;
        numbers.insert(numbers.end(), {x->P, x->Percent, x->PercentLower, x->PercentUpper, x->Z,
                                       x->ZLower, x->ZUpper, x->Errors.P, x->Errors.PercentLower,
                                       x->Errors.PercentUpper, x->Errors.ZLower, x->Errors.ZUpper});
    }
    return numbers;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(BayesEstimates, SameBitsOnAnyNumberOfThreadsAndInEveryRun) {
    // Three blocks, the last one short.
    const std::int64_t iterations = 2 * kBayesBlockSize + 12345;
    const struct {
        BayesPrior prior;
        DifferenceTest form;
    } cases[] = {{BayesPrior::Calibrated, DifferenceTest::Rsdt},
                 {BayesPrior::Standard, DifferenceTest::Udt}};
    for (const auto& c : cases) {
        const AnalysisInputs in = Inputs(60, 12, 55, 9, 0.9, 16, 40, 52, c.form);
        BayesOptions options = Options(iterations, 1);
        options.Prior = c.prior;
        const std::vector<double> first = Numbers(ComputeBayesEstimates(in, options));
        for (int threads : {1, 2, 7}) {
            options.Threads = threads;
            EXPECT_TRUE(SameBits(Numbers(ComputeBayesEstimates(in, options)), first))
                << threads << " threads, " << BayesPriorName(c.prior);
        }
    }
}

TEST(BayesEstimates, AnotherSeedGivesOtherNumbers) {
    const AnalysisInputs in = Inputs(100, 15, 100, 15, 0.6, 20, 70, 95);
    BayesOptions options = Options(20000);
    const BayesEstimates a = ComputeBayesEstimates(in, options);
    options.Seed += 1;
    const BayesEstimates b = ComputeBayesEstimates(in, options);
    EXPECT_NE(a.DeficitX.P, b.DeficitX.P);
    EXPECT_NE(a.DeficitY.P, b.DeficitY.P);
    EXPECT_NE(a.Difference.P, b.Difference.P);
    EXPECT_NE(a.Difference.ZLower, b.Difference.ZLower);
}

TEST(BayesEstimates, UndefinedCasesGiveTheirReason) {
    const double nan = std::nan("");
    const struct {
        const char* name;
        AnalysisInputs in;
        BayesPrior prior;
        std::int64_t iterations;
        const char* deficitReason;    // empty: both deficits available
        const char* differenceReason; // empty: available
    } cases[] = {
        {"3 controls, calibrated", Inputs(100, 15, 100, 15, 0.6, 3, 70, 95), BayesPrior::Calibrated,
         1000, "", "the calibrated prior needs at least 4 controls"},
        {"3 controls, standard", Inputs(100, 15, 100, 15, 0.6, 3, 70, 95), BayesPrior::Standard,
         1000, "", ""},
        {"1 control", Inputs(100, 15, 100, 15, 0.6, 1, 70, 95), BayesPrior::Standard, 1000,
         "needs at least 2 controls", "the standard prior needs at least 2 controls"},
        {"r = 1", Inputs(100, 15, 100, 15, 1, 20, 70, 95), BayesPrior::Calibrated, 1000, "",
         "the controls' covariance matrix is singular (r = -1 or 1)"},
        {"r = -1", Inputs(100, 15, 100, 15, -1, 20, 70, 95), BayesPrior::Standard, 1000, "",
         "the controls' covariance matrix is singular (r = -1 or 1)"},
        {"r next to 1, calibrated", Inputs(100, 15, 100, 15, 0.99999, 20, 70, 95),
         BayesPrior::Calibrated, 1000, "",
         "the calibrated prior accepted fewer than 1 draw in 100 (the correlation is too close "
         "to -1 or 1)"},
        {"r next to 1, standard", Inputs(100, 15, 100, 15, 0.99999, 20, 70, 95),
         BayesPrior::Standard, 1000, "", ""},
        {"no number", Inputs(nan, 15, 100, 15, 0.6, 20, 70, 95), BayesPrior::Calibrated, 1000,
         "an input is not a finite number", "an input is not a finite number"},
        {"zero SD", Inputs(100, 0, 100, 15, 0.6, 20, 70, 95), BayesPrior::Calibrated, 1000,
         "the standard deviation is not positive", "a standard deviation is not positive"},
        {"SD too large to square", Inputs(0, 1e200, 0, 1e200, 0.6, 20, 1, 2),
         BayesPrior::Calibrated, 1000, "the standard deviation is too extreme to square",
         "the controls' covariance matrix is singular or too extreme"},
        {"no iterations", Inputs(100, 15, 100, 15, 0.6, 20, 70, 95), BayesPrior::Calibrated, 0,
         "the number of iterations must be from 1 to 10000000",
         "the number of iterations must be from 1 to 10000000"},
    };
    for (const auto& c : cases) {
        BayesOptions options = Options(c.iterations);
        options.Prior = c.prior;
        const BayesEstimates e = ComputeBayesEstimates(c.in, options);
        // Only X's inputs are broken where the deficits are: Y's may stand.
        EXPECT_EQ(e.DeficitX.Reason, c.deficitReason) << c.name;
        EXPECT_EQ(e.DeficitX.Available, *c.deficitReason == '\0') << c.name;
        EXPECT_EQ(e.Difference.Reason, c.differenceReason) << c.name;
        EXPECT_EQ(e.Difference.Available, *c.differenceReason == '\0') << c.name;
        EXPECT_EQ(e.VerdictAvailable,
                  e.DeficitX.Available && e.DeficitY.Available && e.Difference.Available)
            << c.name;
    }
}

TEST(BayesEstimates, VerdictAppliesTheClassicalCriteriaToTheBayesianPValues) {
    using V = DissociationVerdict;
    const struct {
        AnalysisInputs in;
        V verdict;
    } cases[] = {
        {Inputs(50, 10, 20, 5, 0.5, 30, 25, 19), V::Classical},
        {Inputs(100, 15, 100, 15, 0.6, 20, 30, 70, DifferenceTest::Udt), V::Strong},
        {Inputs(100, 15, 100, 15, 0.6, 20, 70, 95), V::Neither},
        {Inputs(100, 15, 100, 15, 0.6, 20, 140, 100), V::Neither}, // high X is no deficit
    };
    for (const auto& c : cases) {
        const BayesEstimates e = ComputeBayesEstimates(c.in, Options(100000));
        ASSERT_TRUE(e.VerdictAvailable);
        EXPECT_EQ(e.Verdict, c.verdict) << c.in.CaseX << ", " << c.in.CaseY;
    }
}

TEST(BayesReport, SectionInTheReportsStyle) {
    BayesOptions options = Options(1000, 1);
    options.Seed = 7;
    const BayesEstimates e =
        ComputeBayesEstimates(Inputs(100, 15, 100, 15, 0.6, 20, 70, 95), options);
    const std::vector<std::string> lines = ComposeBayesSection(e, ',');
    const BayesEstimate& x = e.DeficitX;
    const BayesEstimate& d = e.Difference;
    const std::vector<std::string> expected = {
        "",
        " BAYESIAN ESTIMATES (Monte Carlo: 1000 iterations, seed 7, calibrated prior for the "
        "difference test):",
        " Bayesian test for a deficit on Task X:",
        " p(one-tailed)= " + numerics::FormatFixed(x.P, 5, ',') +
            ", z = -2,000 (95% credible interval = " + numerics::FormatFixed(x.ZLower, 3, ',') +
            " to " + numerics::FormatFixed(x.ZUpper, 3, ',') + " )",
        " Estimated percentage of control population obtaining a lower score than the patient on "
        "Task X =",
        " " + PercentText(x.Percent, ',') + " (95% credible interval = " +
            PercentText(x.PercentLower, ',') + " to " + PercentText(x.PercentUpper, ',') + " )",
        "",
    };
    ASSERT_EQ(lines.size(), 20u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;
    }
    EXPECT_NE(lines[3].find("0,0"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[12], " Bayesian standardized difference test to compare the patient's "
                         "discrepancy with the control sample:");
    EXPECT_EQ(lines[13], " p(two-tailed)= " + numerics::FormatFixed(d.P, 5, ',') +
                             ", z = -1,863 (95% credible "
                             "interval = " +
                             numerics::FormatFixed(d.ZLower, 3, ',') + " to " +
                             numerics::FormatFixed(d.ZUpper, 3, ',') + " )");
    EXPECT_EQ(lines[15], " Estimated percentage of control population exhibiting a discrepancy "
                         "more extreme than the patient in that direction (one-tailed) =");
    EXPECT_EQ(lines[16], " " + PercentText(d.Percent, ',') +
                             " (95% credible interval = " + PercentText(d.PercentLower, ',') +
                             " to " + PercentText(d.PercentUpper, ',') + " )");
    EXPECT_EQ(lines[lines.size() - 2],
              " DISSOCIATIONS RESULT (the same criteria on the Bayesian p values): ");
    EXPECT_EQ(lines.back(), " " + VerdictSentence(e.Verdict));

    // Without estimates: the reason in their place, and no verdict.
    BayesOptions standard = options;
    const BayesEstimates none = ComputeBayesEstimates(
        Inputs(100, 15, 100, 15, 0.6, 3, 70, 95, DifferenceTest::Udt), standard);
    const std::vector<std::string> short_ = ComposeBayesSection(none, '.');
    EXPECT_EQ(short_[short_.size() - 5], " Bayesian unstandardized difference test to compare "
                                         "the patient's discrepancy with the control sample:");
    EXPECT_EQ(short_[short_.size() - 4],
              " Not available: the calibrated prior needs at least 4 controls.");
    EXPECT_EQ(short_.back(), " Not available: an estimate above is not available.");
}

// The difference's z carries the discrepancy's sign (the classical
// standardized t does not): the line after p says it in words.
TEST(BayesReport, NamesTheTaskThePatientIsRelativelyWeakerOn) {
    const struct {
        double caseX;
        double caseY;
        const char* line;
    } cases[] = {
        {70, 95, " The patient is relatively weaker on Task X than on Task Y (z is negative)."},
        {95, 70, " The patient is relatively weaker on Task Y than on Task X (z is positive)."},
        {90, 90,
         " The patient is relatively weaker on neither task (z is 0); the direction taken below is "
         "Task X weaker than Task Y."},
    };
    for (DifferenceTest form : {DifferenceTest::Rsdt, DifferenceTest::Udt}) {
        for (const auto& c : cases) {
            const std::vector<std::string> lines = ComposeBayesSection(
                ComputeBayesEstimates(Inputs(100, 15, 100, 15, 0.6, 20, c.caseX, c.caseY, form),
                                      Options(1000, 1)),
                '.');
            ASSERT_EQ(lines.size(), 20u);
            EXPECT_EQ(lines[14], c.line) << c.caseX << ", " << c.caseY;
        }
    }
}

} // namespace
} // namespace montecarlo

// The draws' memory: many threads reserving at once never hold more than the
// budget together, each gets its bytes in the end, and a reservation that
// could never fit is refused as memory that is not there.
TEST(DrawMemory, ReservationsWaitWithinTheBudget) {
    using montecarlo::DrawMemory;
    using montecarlo::kDrawMemoryBudget;
    EXPECT_THROW(DrawMemory(kDrawMemoryBudget + 1), std::bad_alloc);
    EXPECT_EQ(DrawMemory::Held(), 0u);

    constexpr int kThreads = 12;
    std::atomic<std::size_t> mostHeld{0};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                const DrawMemory memory(kDrawMemoryBudget / 3 + 1);
                std::size_t held = DrawMemory::Held();
                std::size_t most = mostHeld.load();
                while (held > most && !mostHeld.compare_exchange_weak(most, held)) {
                }
            }
            ++done;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(done.load(), kThreads);
    EXPECT_LE(mostHeld.load(), kDrawMemoryBudget);
    EXPECT_GE(mostHeld.load(), kDrawMemoryBudget / 3 + 1);
    EXPECT_EQ(DrawMemory::Held(), 0u);
}
