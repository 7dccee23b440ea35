// SPDX-License-Identifier: BSD-3-Clause
// The fast noncentrality search against the plain one: every result must be
// the same to the last bit, and every error the same message, over the cases
// that exercise each phase of the search and over generated inputs.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "dissociation/limits.h"
#include "distrib/extended_math.h"
#include "distrib/noncentral_t_distribution.h"
#include "generated_cases.h"

namespace dissociation {
namespace {

constexpr distrib::Extended kTargets[] = {0.975_ext, 0.025_ext};

// Both searches for one statistic and target; a difference in any bit fails.
// Returns whether the search ended in an error.
bool ExpectSameSearch(distrib::Extended df, double t, distrib::Extended p,
                      SearchCost* fastCost = nullptr) {
    const testing::SearchOutcome fast =
        testing::RunSearch([&] { return FindNoncentrality(df, t, p, fastCost); });
    const testing::SearchOutcome reference =
        testing::RunSearch([&] { return FindNoncentralityReference(df, t, p); });
    const std::string where = "df " + std::to_string(static_cast<double>(df)) + ", t " +
                              std::to_string(t) + ", p " + std::to_string(static_cast<double>(p));
    EXPECT_EQ(fast.Failed, reference.Failed) << where << ": " << fast.Message << reference.Message;
    if (fast.Failed || reference.Failed) {
        EXPECT_EQ(fast.Message, reference.Message) << where;
    } else {
        EXPECT_EQ(std::memcmp(&fast.Value, &reference.Value, 10), 0)
            << where << ": fast " << static_cast<double>(fast.Value) << ", reference "
            << static_cast<double>(reference.Value);
    }
    return reference.Failed;
}

// A statistic whose root lies within rounding of `delta`: the quantile there.
double StatisticWithRootAt(distrib::Extended df, distrib::Extended delta, distrib::Extended p) {
    const distrib::NoncentralTDistribution distribution(df, delta);
    return static_cast<double>(distribution.Quantile(p));
}

TEST(SearchAgreement, CasesThatExerciseEachPhase) {
    const AnalysisInputs udt{100, 15, 100, 15, 0.6, 20, 70, 95, DifferenceTest::Udt};
    struct Row {
        const char* what;
        distrib::Extended df;
        double t;
    } rows[] = {
        {"first worked example, deficit X", 19, DeficitStatistic(70, 100, 15, 20)},
        {"first worked example, deficit Y", 19, DeficitStatistic(95, 100, 15, 20)},
        {"first worked example, discrepancy", 19, DiscrepancyStatistic(udt)},
        {"score above the mean", 19, 8.94427191},
        {"statistic 0", 19, 0},
        {"statistic 0, N 3", 2, 0},
        {"statistic 0, large df", 999998, 0},
        {"one root inside [-1, 1]", 19, 1.5},
        {"the other root inside [-1, 1]", 19, -1.2},
        {"root on the first midpoint 0, large df", 5000, StatisticWithRootAt(5000, 0, 0.975_ext)},
        {"root on a bisection point", 19, StatisticWithRootAt(19, 0.5_ext, 0.975_ext)},
        {"root on a bisection point, below", 29, StatisticWithRootAt(29, -0.25_ext, 0.025_ext)},
        {"root on a doubling point", 19, StatisticWithRootAt(19, 8, 0.975_ext)},
        {"root on a downward doubling point", 99, StatisticWithRootAt(99, -4, 0.025_ext)},
        {"N 3", 2, -5},
        {"N 3, far out", 2, 40},
        {"N 999999", 999998, DeficitStatistic(70, 100, 15, 999999)},
        {"N 999999, 20 sd above", 999998, DeficitStatistic(120, 100, 1, 999999)},
        {"roots beyond the series' limit", 19, 60000},
        {"N 999999, 65 sd below: the downward doubling reaches the limit", 999998,
         DeficitStatistic(-65, 0, 1, 999999)},
        {"beyond the support", 19, 3e9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (const distrib::Extended p : kTargets) {
            ExpectSameSearch(row.df, row.t, p);
        }
    }
}

// Near a root the fast search may only ask the quantile; far from it never.
TEST(SearchAgreement, TheQuantileIsAskedOnlyNearTheRoot) {
    for (const distrib::Extended p : kTargets) {
        SearchCost cost;
        ExpectSameSearch(19, DeficitStatistic(70, 100, 15, 20), p, &cost);
        EXPECT_EQ(cost.QuantileCalls, 0);
        EXPECT_LE(cost.CdfEvaluations, 8);
    }
    SearchCost atMidpoint;
    ExpectSameSearch(19, StatisticWithRootAt(19, 0.5_ext, 0.975_ext), 0.975_ext, &atMidpoint);
    EXPECT_GE(atMidpoint.QuantileCalls, 1);
    EXPECT_LE(atMidpoint.QuantileCalls, 3);
}

void ExpectSameSearchesFor(const std::vector<AnalysisInputs>& inputs) {
    for (const AnalysisInputs& in : inputs) {
        const distrib::Extended df = static_cast<distrib::Extended>(in.SampleSize) - 1;
        for (const double t : testing::SearchedStatistics(in)) {
            for (const distrib::Extended p : kTargets) {
                ExpectSameSearch(df, t, p);
            }
        }
    }
}

TEST(SearchAgreement, GeneratedRealisticInputs) {
    ExpectSameSearchesFor(testing::GenerateInputs(testing::CaseKind::Realistic, 900, 20261216));
}

// The extreme inputs take the reference search seconds each: four shards,
// so that they run side by side.
class SearchAgreementExtreme : public ::testing::TestWithParam<int> {};

TEST_P(SearchAgreementExtreme, GeneratedExtremeInputs) {
    constexpr int kShards = 4;
    const auto all = testing::GenerateInputs(testing::CaseKind::Extreme, 100, 20261217);
    std::vector<AnalysisInputs> shard;
    for (std::size_t i = static_cast<std::size_t>(GetParam()); i < all.size(); i += kShards) {
        shard.push_back(all[i]);
    }
    ExpectSameSearchesFor(shard);
}

INSTANTIATE_TEST_SUITE_P(Shards, SearchAgreementExtreme, ::testing::Range(0, 4));

} // namespace
} // namespace dissociation
