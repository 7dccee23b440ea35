// SPDX-License-Identifier: BSD-3-Clause
// The batch command offers an analysis declared only in the tests, from its
// declaration alone: listed, described, templated, read from a CSV, refused
// row by row, written as reports and as a table.

#include <gtest/gtest.h>

#include "../batch/support_command.h"

namespace {

using batch_test::command::BatchCommand;

TEST_F(BatchCommand, AnAnalysisDeclaredInTheTestsIsListedDescribedAndTemplated) {
    const auto list = Run("--list-analyses");
    EXPECT_EQ(list.Status, 0);
    EXPECT_NE(list.Out.find("  dissociation "), std::string::npos) << list.Out;
    EXPECT_NE(list.Out.find("  sample-profile          A profile for the tests\n"),
              std::string::npos)
        << list.Out;

    const auto describe = Run("--describe SAMPLE-PROFILE");
    EXPECT_EQ(describe.Status, 0);
    for (const char* line :
         {"  scores                  the patient's scores: k numbers separated by ';'\n",
          "  corr                    the controls' correlations: a correlation matrix of k rows",
          "  heading                 the report's heading: short or long (optional; default "
          "short)\n",
          "  smallest_r              the smallest correlation\n"})
        EXPECT_NE(describe.Out.find(line), std::string::npos) << line << describe.Out;

    const auto csv = Run("--template sample-profile");
    EXPECT_EQ(csv.Out, "id,k,scores,corr,heading\r\nP1,3,10;12.5;-3,"
                       "1;0.5;0.2;0.5;1;0.4;0.2;0.4;1,long\r\n");
    const auto table = Run("--analysis sample-profile --format csv", csv.Out);
    EXPECT_EQ(table.Status, 0) << table.Err;
    EXPECT_EQ(table.Out, "id,mean,smallest_r,heading,warnings\r\nP1,6.500,0.20,long,\r\n");

    const auto unknown = Run("--analysis nothing-of-the-kind");
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_NE(unknown.Err.find("there is no analysis \"nothing-of-the-kind\""), std::string::npos);
}

TEST_F(BatchCommand, AnAnalysisDeclaredInTheTestsRunsRowByRowFromItsDeclaration) {
    const std::string input = "id,heading,k,scores,corr\n"
                              "A,,2,1;3,1;-0.5;-0.5;1\n"
                              "B,long,3,1;2,1;0;0;0;1;0;0;0;1\n"
                              "C,short,2,4;8,1;-1;-1;1\n"
                              "D,long,2,\"2;5\",1;0.3;0.3;1\n";
    const auto reports = Run("--analysis sample-profile", input);
    EXPECT_EQ(reports.Status, 1);
    // The refused rows keep their places, between the reports' separators.
    EXPECT_EQ(reports.Out, " PROFILE\r\n Mean of the scores = 2.000\r\n"
                           " Smallest correlation = -0.50\r\n"
                           "------------------------------------\r\n"
                           "\r\n Line 3 (B) was not computed: column scores: needs 3 numbers "
                           "separated by ';', not 2\r\n"
                           "------------------------------------\r\n"
                           "\r\n Line 4 (C) was not computed: the correlations leave no profile "
                           "to speak of\r\n"
                           "------------------------------------\r\n"
                           " A PROFILE FOR THE TESTS, IN FULL\r\n Mean of the scores = 3.500\r\n"
                           " Smallest correlation = 0.30\r\n");
    EXPECT_EQ(reports.Err,
              "veskarn-batch: line 2: warning: a negative correlation between two tests\n"
              "veskarn-batch: line 3, column scores: needs 3 numbers separated by ';', not 2\n"
              "veskarn-batch: line 4: the correlations leave no profile to speak of\n");

    // The first analysis reads a file without a header; this one needs one.
    const auto headerless = Run("--analysis sample-profile", "2,1;3,1;0;0;1\n");
    EXPECT_EQ(headerless.Status, 2);
    EXPECT_NE(headerless.Err.find("the first line must be a header naming the columns"),
              std::string::npos)
        << headerless.Err;
}

TEST_F(BatchCommand, AnOptionDeclaredOnlyInTheTestsIsSetFromTheCommandLine) {
    const std::string input = "id,k,scores,corr,heading\n"
                              "P1,3,10;12.5;-3,1;0.5;0.2;0.5;1;0.4;0.2;0.4;1,\n";
    // Wherever --analysis stands, with the value apart or attached.
    for (const char* args : {"--analysis sample-profile --shift 2.5 --format csv",
                             "--shift=2.5 --format csv --analysis sample-profile"}) {
        const auto table = Run(args, input);
        EXPECT_EQ(table.Status, 0) << args << table.Err;
        EXPECT_EQ(table.Out, "id,mean,smallest_r,heading,warnings\r\nP1,9.000,0.20,short,\r\n")
            << args;
    }
    const auto report = Run("--analysis sample-profile --shift 2.5", input);
    EXPECT_EQ(report.Out, " PROFILE\r\n Shift: 2.5\r\n Mean of the scores = 9.000\r\n"
                          " Smallest correlation = 0.20\r\n");
    // An input with a default takes the run's default for the rows that
    // leave it blank.
    const auto longHeading = Run("--analysis sample-profile --heading long --format csv", input);
    EXPECT_EQ(longHeading.Out, "id,mean,smallest_r,heading,warnings\r\nP1,6.500,0.20,long,\r\n");
    const auto described = Run("--describe sample-profile");
    EXPECT_NE(described.Out.find("  shift                   a constant added to every score "
                                 "before the profile is computed: a number (default 0)\n"),
              std::string::npos)
        << described.Out;

    const struct {
        const char* args;
        const char* message;
    } refused[] = {
        {"--analysis sample-profile --shift two", "--shift takes a number"},
        {"--analysis sample-profile --heading medium", "--heading takes short or long"},
        {"--analysis sample-profile --shift", "option --shift needs a value"},
        {"--analysis sample-profile --iterations 5",
         "sample-profile has no option --iterations; its options are --shift and --heading"},
        {"--shift 1", "dissociation has no option --shift; its options are --bayes, --prior, "
                      "--iterations, --seed and --test"},
        {"--analysis sample-profile --bayes", "sample-profile has no option --bayes; its "
                                              "options are --shift and --heading"},
        {"--analysis sample-profile --nothing 1", "unknown option --nothing"},
    };
    for (const auto& c : refused) {
        const auto run = Run(c.args, input);
        EXPECT_EQ(run.Status, 2) << c.args;
        EXPECT_EQ(run.Out, "") << c.args;
        EXPECT_EQ(run.Err, std::string("veskarn-batch: ") + c.message + " (see --help)\n")
            << c.args;
    }
}

} // namespace
