// SPDX-License-Identifier: BSD-3-Clause
// Runs the fast noncentrality search and its reference on generated inputs
// and counts the searches whose results (value, or error message) differ in
// any bit. Too slow for every CI run at large counts; run by hand:
//
//   veskarn_compare_searches [COUNT] [realistic|extreme] [SEED]
//
// Prints each difference and a summary line; exits 1 when any was found.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dissociation/limits.h"
#include "distrib/extended_math.h"
#include "generated_cases.h"

int main(int argc, char** argv) {
    using namespace dissociation;
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const bool extreme = argc > 2 && std::string(argv[2]) == "extreme";
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20261216;
    const auto inputs = testing::GenerateInputs(
        extreme ? testing::CaseKind::Extreme : testing::CaseKind::Realistic, count, seed);

    long searches = 0, differences = 0;
    SearchCost fastCost, referenceCost;
    double fastSeconds = 0, referenceSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (const AnalysisInputs& in : inputs) {
        const distrib::Extended df = static_cast<distrib::Extended>(in.SampleSize) - 1;
        for (const double t : testing::SearchedStatistics(in)) {
            for (const distrib::Extended p : {0.975_ext, 0.025_ext}) {
                const auto start = Clock::now();
                const testing::SearchOutcome fast =
                    testing::RunSearch([&] { return FindNoncentrality(df, t, p, &fastCost); });
                const auto middle = Clock::now();
                const testing::SearchOutcome reference = testing::RunSearch(
                    [&] { return FindNoncentralityReference(df, t, p, &referenceCost); });
                const auto end = Clock::now();
                fastSeconds += std::chrono::duration<double>(middle - start).count();
                referenceSeconds += std::chrono::duration<double>(end - middle).count();
                ++searches;
                if (!fast.SameAs(reference)) {
                    ++differences;
                    std::printf(
                        "DIFFERENT: N %d t %.17g p %.3f: fast %s%.21Lg, reference %s%.21Lg\n",
                        in.SampleSize, t, static_cast<double>(p), fast.Message.c_str(),
                        distrib::ToHostLongDouble(fast.Value), reference.Message.c_str(),
                        distrib::ToHostLongDouble(reference.Value));
                }
            }
        }
    }
    std::printf("%d %s inputs (seed %llu), %ld searches, %ld differences\n"
                "fast: %.2f Cdf evaluations and %.4f quantiles per search, %.3f s\n"
                "reference: %.1f quantiles per search, %.3f s\n",
                count, extreme ? "extreme" : "realistic", static_cast<unsigned long long>(seed),
                searches, differences, static_cast<double>(fastCost.CdfEvaluations) / searches,
                static_cast<double>(fastCost.QuantileCalls) / searches, fastSeconds,
                static_cast<double>(referenceCost.QuantileCalls) / searches, referenceSeconds);
    return differences == 0 ? 0 : 1;
}
