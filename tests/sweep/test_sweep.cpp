// SPDX-License-Identifier: BSD-3-Clause
// The input sweep: sample sizes from 3 to 999999, correlations near -1, 0 and
// 1, the individual's z scores from 0 to beyond 100 on either side (for the
// smaller samples), both
// difference tests, all through the whole computation. Each case must end
// either in a report whose numbers are finite and whose percentages and limits
// lie in [0, 100] in order, or in the library's argument error. The count of
// those errors and the slowest case are printed (the time is for reading,
// not asserted).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis_properties.h"
#include "dissociation/analysis_run.h"
#include "distrib/errors.h"

namespace {

constexpr double kMean = 50;
constexpr double kSd = 10;
constexpr double kCorrelations[] = {-0.999, 0, 0.999};

// z scores per sample size. The confidence-limit search slows down as the
// observed statistic (about sqrt(N) times z, and more for the discrepancy
// when r is near 1) grows: single cases at N = 10000 with z = 120 and at
// N = 999999 with z = 20 take 10 to 50 seconds, too slow for every CI run.
// Large samples are therefore swept with moderate scores only.
const std::vector<double>& ZScores(std::int32_t n) {
    static const std::vector<double> wide = {0, -2, 5, -20, 120};
    static const std::vector<double> moderate = {0, -2, 3};
    static const std::vector<double> narrow = {0, 1, -1};
    if (n <= 100)
        return wide;
    return n <= 10000 ? moderate : narrow;
}

std::string Text(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

dissociation::AnalysisInputs Inputs(std::int32_t n, double r, double zx, double zy,
                                    dissociation::DifferenceTest test) {
    dissociation::AnalysisInputs in;
    in.MeanX = kMean;
    in.SdX = kSd;
    in.MeanY = kMean;
    in.SdY = kSd;
    in.CorrelationXY = r;
    in.SampleSize = n;
    in.CaseX = kMean + kSd * zx;
    in.CaseY = kMean + kSd * zy;
    in.Test = test;
    return in;
}

dissociation::ReportInput TypedFields(const dissociation::AnalysisInputs& in) {
    const double values[8] = {in.MeanX, in.SdX,           in.MeanY,
                              in.SdY,   in.CorrelationXY, static_cast<double>(in.SampleSize),
                              in.CaseX, in.CaseY};
    dissociation::ReportInput report;
    for (std::size_t i = 0; i < report.FieldTexts.size(); ++i)
        report.FieldTexts[i] = Text(values[i]);
    return report;
}

const char* Name(dissociation::DifferenceTest test) {
    return test == dissociation::DifferenceTest::Udt ? "udt" : "rsdt";
}

class Sweep : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(Sweep, EveryCaseEndsInAReportWithinRangeOrInTheArgumentError) {
    const std::int32_t n = GetParam();
    int cases = 0;
    int argumentErrors = 0;
    double slowestSeconds = -1;
    std::string slowest;
    for (const dissociation::DifferenceTest test :
         {dissociation::DifferenceTest::Rsdt, dissociation::DifferenceTest::Udt}) {
        for (const double r : kCorrelations) {
            for (const double zx : ZScores(n)) {
                // Y level with X, opposite to it, or average.
                const std::vector<double> ys =
                    zx == 0 ? std::vector<double>{0.0} : std::vector<double>{zx, -zx, 0.0};
                for (const double zy : ys) {
                    const dissociation::AnalysisInputs inputs = Inputs(n, r, zx, zy, test);
                    const std::string where = std::string(Name(test)) + " N=" + std::to_string(n) +
                                              " r=" + Text(r) + " zX=" + Text(zx) +
                                              " zY=" + Text(zy);
                    ++cases;
                    const auto start = std::chrono::steady_clock::now();
                    try {
                        const dissociation::AnalysisResults results =
                            dissociation::RunAnalysis(inputs);
                        const dissociation::ReportInput report = TypedFields(inputs);
                        EXPECT_EQ(fuzz::CheckOutcome(
                                      inputs, report, results,
                                      dissociation::ComposeReport(inputs, results, report)),
                                  "")
                            << where;
                    } catch (const distrib::ArgumentError&) {
                        ++argumentErrors;
                    } catch (const std::exception& error) {
                        ADD_FAILURE() << where << ": " << error.what();
                    }
                    const double seconds =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                            .count();
                    if (seconds > 0.5)
                        std::printf("slow: %s in %.3f s\n", where.c_str(), seconds);
                    if (seconds > slowestSeconds) {
                        slowestSeconds = seconds;
                        slowest = where;
                    }
                }
            }
        }
    }
    std::printf("N=%d: %d cases, %d argument errors; slowest %s in %.3f s\n", n, cases,
                argumentErrors, slowest.c_str(), slowestSeconds);
}

INSTANTIATE_TEST_SUITE_P(SampleSizes, Sweep, ::testing::Values(3, 10, 100, 10000, 999999),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return "N" + std::to_string(info.param);
                         });

} // namespace
