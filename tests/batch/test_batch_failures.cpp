// SPDX-License-Identifier: BSD-3-Clause
// What a row's failure does to the batch run: the core's errors and running
// out of memory fail that row alone, with its message, on any number of
// threads; anything else ends the run after the rows before it. And the real
// command, out of memory for a row's Bayesian draws, ends with the status of
// failed rows rather than an abort.

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "batch/batch_job.h"
#include "batch/row_analysis.h"
#include "distrib/errors.h"
#include "input/io_error.h"
#include "numerics/report_text.h"
#include "support_command.h"

namespace {

using batch_test::command::BatchCommand;
using batch_test::command::kFirstExample;
using batch_test::command::kThirdExample;
using batch_test::command::Row;
using batch_test::command::RunResult;

const std::string kHeader = "id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y,test\n";
const std::string kRowA = "A,100,15,100,15,.6,20,70,95,rsdt\n";
const std::string kRowB = "B,50,10,20,5,0.5,30,25,19,udt\n";
const std::string kRowC = "C,100,15,100,15,.6,20,70,95,udt\n"; // line 4: the one that fails
const std::string kRowD = "D,50,10,20,5,0.5,30,19,25,rsdt\n";

struct Outcome {
    std::string Out;
    std::string Err;
    batch::BatchSummary Summary;
};

// The rows through RunBatch, the row on line 4 computed by `fail` instead.
Outcome RunRows(const std::string& csv, int jobs, const std::function<void()>& fail) {
    batch::BatchOptions options;
    options.Format = batch::OutputFormat::Csv;
    options.Jobs = jobs;
    std::istringstream in(csv);
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.Summary =
        batch::RunBatch(options, in, out, err, nullptr, nullptr, [&](batch::RowWork& row) {
            if (row.Line == 4) {
                fail();
            }
            batch::ComputeRow(row);
        });
    outcome.Out = out.str();
    outcome.Err = err.str();
    return outcome;
}

TEST(BatchRowFailure, TheCoresErrorsAndRunningOutOfMemoryFailTheRowAlone) {
    const struct {
        const char* name;
        std::function<void()> fail;
        const char* message;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory"},
        {"argument error", [] { throw distrib::ArgumentError("Too extreme"); }, "Too extreme"},
        {"floating-point error", [] { throw distrib::FloatingPointError("Overflow"); }, "Overflow"},
        {"I/O error", [] { throw input::IoError(input::IoFault::DiskFull); }, "Disk full"},
    };
    const std::string all = kHeader + kRowA + kRowB + kRowC + kRowD;
    for (const int jobs : {1, 2, 7}) {
        const Outcome good = RunRows(kHeader + kRowA + kRowB + kRowD, jobs, [] {});
        for (const auto& c : cases) {
            const Outcome outcome = RunRows(all, jobs, c.fail);
            EXPECT_EQ(outcome.Out, good.Out) << c.name << ", jobs " << jobs;
            EXPECT_EQ(outcome.Err, std::string("veskarn-batch: line 4: ") + c.message + "\n")
                << c.name << ", jobs " << jobs;
            EXPECT_EQ(outcome.Summary.RowsDone, 3u) << c.name << ", jobs " << jobs;
            EXPECT_EQ(outcome.Summary.RowsFailed, 1u) << c.name << ", jobs " << jobs;
        }
    }
}

TEST(BatchRowFailure, AnyOtherErrorEndsTheRunAfterTheRowsBeforeIt) {
    for (const int jobs : {1, 2, 7}) {
        const Outcome before = RunRows(kHeader + kRowA + kRowB, jobs, [] {});
        batch::BatchOptions options;
        options.Format = batch::OutputFormat::Csv;
        options.Jobs = jobs;
        std::istringstream in(kHeader + kRowA + kRowB + kRowC + kRowD);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_THROW(batch::RunBatch(options, in, out, err, nullptr, nullptr,
                                     [](batch::RowWork& row) {
                                         if (row.Line == 4) {
                                             throw std::logic_error("not a row's failure");
                                         }
                                         batch::ComputeRow(row);
                                     }),
                     std::logic_error)
            << "jobs " << jobs;
        EXPECT_EQ(out.str(), before.Out) << "jobs " << jobs;
    }
}

// 100 MB of address space: the rows and their Bayesian estimates at 1,000
// iterations fit; at 10,000,000 iterations an estimate's draws (two arrays of
// 80 MB) do not.
TEST_F(BatchCommand, ARowOutOfMemoryFailsAndTheCommandEndsWithItsStatus) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
#endif
    const std::string limit = "ulimit -v 100000";
    const std::string input = Row(kFirstExample) + Row(kThirdExample);
    const RunResult fits = Run("--jobs 2 --bayes --iterations 1000", input, limit);
    ASSERT_EQ(fits.Status, 0) << fits.Err;
    const RunResult tooBig = Run("--jobs 2 --bayes --iterations 10000000", input, limit);
    EXPECT_EQ(tooBig.Status, 1);
    EXPECT_EQ(tooBig.Err,
              "veskarn-batch: line 1: Out of memory\nveskarn-batch: line 2: Out of memory\n");
    // Each failed row keeps its place in the report output.
    EXPECT_EQ(tooBig.Out, "\r\n Line 1 was not computed: Out of memory\r\n" +
                              std::string(numerics::kReportSeparator) +
                              "\r\n\r\n Line 2 was not computed: Out of memory\r\n");
}

} // namespace
