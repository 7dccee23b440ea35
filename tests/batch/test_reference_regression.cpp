// SPDX-License-Identifier: BSD-3-Clause
// The regression equation through the real command against the reference
// cases of an independent implementation: every usable case's outputs
// within the reference's tolerance, every unusable one refused for its fault.
// And what the declaration adds to the reference's columns: the template
// runs, the retest form takes r alone, and a form missing what it needs is
// refused naming the input.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "support_command.h"
#include "support_reference.h"

namespace {

using batch_test::command::BatchCommand;
namespace ref = batch_test::reference;

const std::vector<std::string> kInputs = {"id",     "form", "k",       "n",      "intercept",
                                          "slopes", "see",  "x_means", "x_sds",  "x_corr",
                                          "y_mean", "y_sd", "corr",    "case_x", "case_y"};
const std::vector<std::string> kOutputs = {
    "predicted", "discrepancy", "eq_intercept", "eq_slopes", "eq_see", "r2",  "h",
    "z_op",      "t",           "df",           "p_one",     "p_two",  "pct", "z_lo",
    "z_hi",      "pct_lo",      "pct_hi"};

std::vector<ref::Row> Reference() {
    return ref::ReadTable(batch_test::ReadFile(std::string(VESKARN_BATCH_TEST_DATA) +
                                               "/reference/regression_reference.csv"));
}

// The first `count` words of `text`.
std::string FirstWords(const std::string& text, int count) {
    std::istringstream in(text);
    std::string word;
    std::string words;
    for (int i = 0; i < count && in >> word; ++i)
        words += (i ? " " : "") + word;
    return words;
}

TEST_F(BatchCommand, RegressionMatchesTheReferenceCases) {
    const std::vector<ref::Row> reference = Reference();
    ASSERT_EQ(reference.size(), 18u);
    const auto result =
        Run("--analysis regression --format csv --numbers full", ref::InputCsv(reference, kInputs));
    EXPECT_EQ(result.Status, 1) << result.Err; // some rows refused
    std::map<std::string, ref::Row> table;
    for (const ref::Row& row : ref::ReadTable(result.Out))
        table[row.at("id")] = row;

    for (std::size_t i = 0; i < reference.size(); ++i) {
        const ref::Row& expected = reference[i];
        const std::string id = expected.at("id");
        const std::string& status = expected.at("status");
        if (status == "ok") {
            ASSERT_TRUE(table.count(id)) << id << " missing:\n" << result.Err;
            for (const std::string& column : kOutputs) {
                const std::string& mine = table[id].at(column);
                const std::string& theirs = expected.at(column);
                if (theirs.empty()) {
                    EXPECT_EQ(mine, "") << id << ", " << column;
                    continue;
                }
                ref::ExpectExact(id + ", " + column, mine, theirs, 1e-6, 1e-9);
            }
            continue;
        }
        // Refused: no row in the table, and a message on the row's line (the
        // header is line 1; the reader names the column of a matrix that no
        // sample could give) that names its fault in the reference's words.
        EXPECT_FALSE(table.count(id)) << id;
        const std::string reason = status.substr(std::string("not available: ").size());
        const std::string prefix = "veskarn-batch: line " + std::to_string(i + 2);
        auto at = result.Err.find(prefix + ":");
        if (at == std::string::npos)
            at = result.Err.find(prefix + ", column ");
        ASSERT_NE(at, std::string::npos) << id << ":\n" << result.Err;
        const std::string message = result.Err.substr(at, result.Err.find('\n', at) - at);
        EXPECT_NE(message.find(FirstWords(reason, 4)), std::string::npos)
            << id << ": \"" << message << "\" for \"" << reason << "\"";
    }
}

TEST_F(BatchCommand, RegressionTakesItsTemplateAndARetestsRAlone) {
    const auto templ = Run("--template regression");
    ASSERT_EQ(templ.Status, 0);
    const auto fromTemplate = Run("--analysis regression --format csv", templ.Out);
    EXPECT_EQ(fromTemplate.Status, 0) << fromTemplate.Err;
    EXPECT_EQ(fromTemplate.Err, "");

    // The retest rows of the reference, their matrix replaced by r alone.
    std::string byMatrix = "id,form,n,x_means,x_sds,y_mean,y_sd,corr,case_x,case_y\n";
    std::string byR = "id,form,n,x_means,x_sds,y_mean,y_sd,retest_r,case_x,case_y\n";
    for (const ref::Row& row : Reference()) {
        if (row.at("form") != "retest" || row.at("status") != "ok")
            continue;
        const std::string common = row.at("id") + ",retest," + row.at("n") + "," +
                                   row.at("x_means") + "," + row.at("x_sds") + "," +
                                   row.at("y_mean") + "," + row.at("y_sd") + ",";
        const std::string tail = "," + row.at("case_x") + "," + row.at("case_y") + "\n";
        byMatrix += common + row.at("corr") + tail;
        byR += common + std::to_string(ref::Numbers(row.at("corr"))[1]) + tail;
    }
    const auto a = Run("--analysis regression --format csv --numbers full", byMatrix);
    const auto b = Run("--analysis regression --format csv --numbers full", byR);
    EXPECT_EQ(a.Status, 0) << a.Err;
    EXPECT_EQ(a.Out, b.Out);
    EXPECT_EQ(std::count(a.Out.begin(), a.Out.end(), '\n'), 3);
}

TEST_F(BatchCommand, RegressionRefusesAFormWithoutWhatItNeeds) {
    const auto result =
        Run("--analysis regression --format csv",
            "form,k,n,intercept,slopes,see,x_means,x_sds,x_corr,y_mean,y_sd,corr,retest_r,case_x,"
            "case_y\n"
            "equation,1,80,,0.5,5,50,10,,,,,,45,30\n"
            "equation,2,80,20,0.5;0.1,5,50;10,10;3,,,,,,45;9,30\n"
            "summary,1,40,,,,100,15,,50,10,,,95,40\n"
            "retest,2,40,,,,100;10,15;3,,50,10,,0.7,95;9,40\n"
            "retest,1,40,,,,100,15,,50,10,1;0.7;0.7;1,0.8,95,40\n"
            "retest,1,40,,,,100,15,,50,10,,,95,40\n"
            "summary,1,40,20,,,100,15,,50,10,1;0.5;0.5;1,0.8,95,40\n"
            "summary,1,40,,,,100,15,,50,10,1;0.5;0.4;1,,95,40\n");
    EXPECT_EQ(result.Status, 1);
    for (const char* line : {
             "line 2: intercept: the equation form needs the equation's intercept\n",
             "line 3: x_corr: the equation form needs the predictors' correlations when k > 1\n",
             "line 4: corr: the summary form needs the correlations of the criterion and "
             "predictors\n",
             "line 5: k: the retest form has one predictor, the baseline score: k must be 1, "
             "not 2\n",
             "line 6: corr and retest_r give different test-retest correlations",
             "line 7: retest_r: the retest form needs the test-retest correlation",
             "line 8: warning: the summary form does not use intercept, retest_r: left out\n",
             "line 9, column corr: the matrix is not symmetric",
         })
        EXPECT_NE(result.Err.find(line), std::string::npos) << line << "\n" << result.Err;
    EXPECT_EQ(std::count(result.Out.begin(), result.Out.end(), '\n'), 2) << result.Out;
}

} // namespace
