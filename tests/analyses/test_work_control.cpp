// SPDX-License-Identifier: BSD-3-Clause
// The costly steps under a work control: the numbers are the same bits with
// and without one and on any number of threads, the control counts every
// announced unit by the end, and a cancelled run throws rather than return a
// result from part of its draws.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "numerics/work_control.h"

namespace {

struct CostlyCase {
    const char* Name;
    const char* Analysis;
    std::map<std::string, std::string> Inputs;
    std::map<std::string, std::string> Options;
};

// One row of each analysis whose cost the user chooses, each with more than
// one block of draws, so that the threads share the blocks.
const std::vector<CostlyCase>& Cases() {
    static const std::vector<CostlyCase> cases = {
        {"bayesian estimates",
         "dissociation",
         {{"test", "rsdt"},
          {"mean_x", "100"},
          {"sd_x", "15"},
          {"mean_y", "100"},
          {"sd_y", "15"},
          {"r", "0.6"},
          {"n", "20"},
          {"case_x", "70"},
          {"case_y", "95"}},
         {{"bayes", "on"}, {"iterations", "200000"}}},
        {"bayesian covariate test",
         "covariates",
         {{"test", "difference_bayes_cal"},
          {"k", "2"},
          {"m", "1"},
          {"n", "45"},
          {"means", "100;100;12.8"},
          {"sds", "15;15;2.9"},
          {"corr", "1;0.6;0.42;0.6;1;0.3;0.42;0.3;1"},
          {"case_tasks", "74;95"},
          {"case_covs", "10"}},
         {{"iterations", "150000"}}},
        {"simulated base rates",
         "profile",
         {{"k", "7"},
          {"means", "0;0;0;0;0;0;0"},
          {"sds", "1;1;1;1;1;1;1"},
          {"corr", "1;.5;.5;.5;.5;.5;.5;.5;1;.5;.5;.5;.5;.5;.5;.5;1;.5;.5;.5;.5;.5;.5;.5;1;.5;.5;"
                   ".5;.5;.5;.5;.5;1;.5;.5;.5;.5;.5;.5;.5;1;.5;.5;.5;.5;.5;.5;.5;1"},
          {"scores", "-1;-2;0;1;-1.5;-0.5;0.5"},
          {"cutoff", "5"}},
         {{"iterations", "100000"}}},
    };
    return cases;
}

analyses::Request Read(const CostlyCase& c) {
    const analyses::Analysis* analysis = analyses::FindAnalysis(c.Analysis);
    EXPECT_NE(analysis, nullptr);
    analyses::RequestReading reading = analyses::ReadRequest(*analysis, c.Inputs, c.Options, {});
    EXPECT_TRUE(reading.Ok()) << (reading.Refused ? reading.Refused->Message : "");
    return reading.Read;
}

// The numbers of the table, in full.
std::vector<double> Numbers(const analyses::Outcome& outcome) {
    std::vector<double> numbers;
    for (const analyses::Cell& cell : outcome.Cells) {
        if (cell.IsList)
            numbers.insert(numbers.end(), cell.Values.begin(), cell.Values.end());
        else if (cell.Decimals >= 0)
            numbers.push_back(cell.Value);
    }
    return numbers;
}

void ExpectSameBits(const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(double)), 0) << "number " << i;
}

TEST(WorkControl, WatchedRunsGiveTheSameBitsOnAnyThreads) {
    for (const CostlyCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        analyses::Request plain = Read(c);
        const analyses::Outcome unwatched = analyses::Run(plain);
        ASSERT_FALSE(Numbers(unwatched).empty());
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE(threads);
            numerics::WorkControl work;
            analyses::Request watched = plain;
            watched.Threads = threads;
            watched.Work = &work;
            const analyses::Outcome outcome = analyses::Run(watched);
            ExpectSameBits(Numbers(outcome), Numbers(unwatched));
            EXPECT_EQ(outcome.ReportLines, unwatched.ReportLines);
            // Every unit announced was counted: the bar ends full.
            EXPECT_EQ(work.Fraction(), 1.0);
        }
    }
}

TEST(WorkControl, ACancelledRunThrowsInsteadOfAResult) {
    for (const CostlyCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        for (const int threads : {1, 4}) {
            numerics::WorkControl work;
            work.Cancel();
            analyses::Request request = Read(c);
            request.Threads = threads;
            request.Work = &work;
            EXPECT_THROW(analyses::Run(request), numerics::WorkCancelled);
        }
    }
}

// Cancelled while running, from another thread: the run stops within a
// block or two, never reaching its end.
TEST(WorkControl, ACancelFromAnotherThreadStopsTheRun) {
    const CostlyCase c = {"long estimates",
                          "dissociation",
                          Cases()[0].Inputs,
                          {{"bayes", "on"}, {"iterations", "10000000"}}};
    numerics::WorkControl work;
    analyses::Request request = Read(c);
    request.Threads = 2;
    request.Work = &work;
    std::thread canceller([&] {
        while (work.Fraction() == 0.0)
            std::this_thread::yield();
        work.Cancel();
    });
    EXPECT_THROW(analyses::Run(request), numerics::WorkCancelled);
    canceller.join();
    EXPECT_LT(work.Fraction(), 1.0);
}

} // namespace
