// SPDX-License-Identifier: BSD-3-Clause
// The covariate analysis against the reference cases of an independent
// implementation: every usable row through the real command's table, number
// by number (exact values to 1e-6 relative, Monte Carlo values within four
// combined standard errors at the same number of draws), and every unusable
// row refused with a message that names its fault.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "batch/csv_reader.h"
#include "support_command.h"
#include "support_reference.h"

namespace {

using batch_test::command::BatchCommand;
namespace reference = batch_test::reference;

const std::vector<std::string> kInputColumns = {"id",    "test", "k",    "m",          "n",
                                                "means", "sds",  "corr", "case_tasks", "case_covs"};

const std::vector<std::string> kNumberColumns = {
    "z",         "t",         "df",     "p_one", "p_two",       "pct",
    "pct_lo",    "pct_hi",    "z_lo",   "z_hi",  "cond_mean_1", "cond_mean_2",
    "cond_sd_1", "cond_sd_2", "cond_r", "h",     "draws"};

// What each unusable case's refusal must speak of.
const std::map<std::string, std::string> kFaults = {{"X01", "not positive definite"},
                                                    {"X02", "from -1 to 1"},
                                                    {"X03", "sds"},
                                                    {"X04", "sds"},
                                                    {"X05", "too small"},
                                                    {"X06", "too small"},
                                                    {"X07", "R^2 = 1"},
                                                    {"X08", "correlate perfectly"},
                                                    {"X09", "not symmetric"},
                                                    {"X10", "R^2 = 1"}};

bool IsMonteCarlo(const reference::Row& row) {
    return row.at("test").find("bayes") != std::string::npos;
}

// The reference rows of the exact tests, or of the Monte Carlo ones (at
// 1,000,000 draws: seconds of work, so they run in the full suite only),
// through one run of the command.
class CovariateReference : public BatchCommand {
  protected:
    void CompareWithTheReference(bool monteCarlo, int usable);
};

void CovariateReference::CompareWithTheReference(bool monteCarlo, int usable) {
    std::vector<reference::Row> rows;
    for (const reference::Row& row : reference::ReadTable(batch_test::ReadFile(
             std::string(VESKARN_BATCH_TEST_DATA) + "/reference/covariates_reference.csv")))
        if (IsMonteCarlo(row) == monteCarlo)
            rows.push_back(row);
    // A row's name in the command's output: the case and its test.
    std::map<std::string, std::size_t> lineOf;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]["case"] = rows[i]["id"];
        rows[i]["id"] = rows[i]["id"] + "_" + rows[i]["test"];
        lineOf[rows[i]["id"]] = i + 2;
    }
    const auto run = Run("--analysis covariates --format csv --numbers full",
                         reference::InputCsv(rows, kInputColumns));
    EXPECT_EQ(run.Status, 1) << run.Err; // some rows refused
    std::map<std::string, reference::Row> ours;
    for (const reference::Row& row : reference::ReadTable(run.Out))
        ours[row.at("id")] = row;
    // Case C05's covariate lies far outside the controls': the warning the
    // error stream names with its line stands in the row's last column too.
    int warned = 0;
    for (const batch::CsvRecord& record : batch::ParseCsv(run.Out)) {
        if (record.Fields.front().rfind("C05_", 0) != 0)
            continue;
        ++warned;
        const std::string& warnings = record.Fields.back();
        EXPECT_EQ(warnings.rfind("the patient's covariate values lie far outside the controls': "
                                 "the leverage h = 0.4741 exceeds 0.2959, ",
                                 0),
                  0u)
            << record.Fields.front() << ": " << warnings;
        EXPECT_NE(run.Err.find("line " + std::to_string(lineOf[record.Fields.front()]) +
                               ": warning: " + warnings + "\n"),
                  std::string::npos)
            << run.Err;
    }
    EXPECT_EQ(warned, 1);

    int compared = 0;
    for (const reference::Row& want : rows) {
        const std::string& id = want.at("id");
        const std::string line = "line " + std::to_string(lineOf[id]);
        if (want.at("status") != "ok") {
            EXPECT_EQ(ours.count(id), 0u) << id << " should be refused";
            // "line N: message" or "line N, column NAME: message".
            auto at = run.Err.find(line + ": ");
            if (at == std::string::npos)
                at = run.Err.find(line + ", column ");
            ASSERT_NE(at, std::string::npos) << id << " is not refused:\n" << run.Err;
            const std::string message = run.Err.substr(at, run.Err.find('\n', at) - at);
            EXPECT_NE(message.find(kFaults.at(want.at("case"))), std::string::npos)
                << id << ": " << message;
            continue;
        }
        if (ours.count(id) == 0) {
            ADD_FAILURE() << id << " is missing:\n" << run.Err;
            continue;
        }
        const reference::Row& got = ours[id];
        EXPECT_EQ(got.at("test"), want.at("test")) << id;
        for (const std::string& column : kNumberColumns) {
            const std::string where = id + " " + column;
            const std::string& expected = want.at(column);
            const std::string& actual = got.at(column);
            const auto se = want.find(column + "_se");
            if (expected.empty()) {
                EXPECT_EQ(actual, "") << where;
            } else if (se != want.end() && !se->second.empty()) {
                ASSERT_FALSE(got.at(column + "_se").empty()) << where;
                reference::ExpectWithinMonteCarlo(where, std::stod(actual),
                                                  std::stod(got.at(column + "_se")),
                                                  std::stod(expected), std::stod(se->second));
            } else {
                reference::ExpectExact(where, actual, expected, 1e-6, 1e-9);
            }
            ++compared;
        }
    }
    EXPECT_EQ(compared, usable * static_cast<int>(kNumberColumns.size()));
}

TEST_F(CovariateReference, ExactTestsAgreeWithTheReferenceCases) {
    CompareWithTheReference(false, 11);
}

TEST_F(CovariateReference, MonteCarloTestsAgreeWithTheReferenceCases) {
    CompareWithTheReference(true, 16);
}

} // namespace

namespace {

// A blank test is the exact one for the number of tasks (the first
// analysis's --test is no option of this one); the template's example row
// runs as it stands; the table's last column and the report hold the row's
// notes, and the error stream names each with its line.
TEST_F(BatchCommand, CovariateRowsChooseTheirTestAndReportTheirNotes) {
    const auto csv = Run("--template covariates");
    EXPECT_EQ(csv.Out,
              "id,test,k,m,n,means,sds,corr,case_tasks,case_covs,task_names,covariate_names\r\n"
              "P1,deficit,1,1,45,100;12.8,15;2.9,1;0.42;0.42;1,74,10,,\r\n");
    const std::string input = csv.Out + "P2,,2,1,30,100;100;12,15;15;3,"
                                        "1;0.6;0.04;0.6;1;0.03;0.04;0.03;1,80;95,12,,\r\n"
                                        "P3,,1,1,45,100;12.8,15;2.9,1;0.42;0.42;1,74,22,,\r\n";
    const auto refused = Run("--analysis covariates --test udt --format csv", input);
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Err, "veskarn-batch: covariates has no option --test; its options are "
                           "--iterations and --seed (see --help)\n");
    const auto table = Run("--analysis covariates --format csv", input);
    EXPECT_EQ(table.Status, 0) << table.Err;
    const std::vector<reference::Row> rows = reference::ReadTable(table.Out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("test"), "deficit");
    EXPECT_EQ(rows[0].at("pct"), "8.199075");
    EXPECT_EQ(rows[1].at("test"), "difference_raw");
    EXPECT_EQ(rows[2].at("test"), "deficit");
    const std::string weakCovariate =
        "covariate 1 barely correlates with either task (|r| < 0.10): it costs a degree of "
        "freedom and makes the comparison no more precise";
    const std::string farOutside =
        "the patient's covariate values lie far outside the controls': the leverage h = 0.2510 "
        "exceeds 0.1635, which only 1% of the controls' own values exceed; the comparison rests "
        "on extending the controls' regression beyond their data";
    // The warnings column, last, quoted where its text holds a comma.
    const std::vector<batch::CsvRecord> records = batch::ParseCsv(table.Out);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].Fields.back(), "warnings");
    EXPECT_EQ(records[1].Fields.back(), "");
    EXPECT_EQ(records[2].Fields.back(), weakCovariate);
    EXPECT_EQ(records[3].Fields.back(), farOutside);
    EXPECT_EQ(table.Err, "veskarn-batch: line 3: warning: " + weakCovariate +
                             "\nveskarn-batch: line 4: warning: " + farOutside + "\n");

    const auto report = Run("--analysis covariates", input);
    for (const char* line : {
             " TEST FOR A DEFICIT ALLOWING FOR COVARIATES:\r\n",
             " Patient's covariate values= 10\r\n",
             " Mean on Task 1 = 93.917, standard deviation = 13.770\r\n",
             " Leverage of the patient's covariate values (h) = 0.0434\r\n",
             " Individual's score on Task 1 expressed as z score (covariates ignored) = -1.733\r\n",
             " Individual's score on Task 1 expressed as z score, allowing for covariates = -1.446 "
             "(95% CI = -1.950 to -0.931 )\r\n",
             " Result: t = -1.416, p(one-tailed)= 0.08199, df = 43 (p(two-tailed)= 0.16398)\r\n",
             " 8.199075% (95% CI = 2.556178% to 17.583439% )\r\n",
             " UNSTANDARDIZED DIFFERENCE TEST ALLOWING FOR COVARIATES:\r\n",
             " Test= difference_raw\r\n",
             " Correlation between the tasks given the covariates = 0.600\r\n",
             " WARNINGS:\r\n Covariate 1 barely correlates with either task",
         })
        EXPECT_NE(report.Out.find(line), std::string::npos) << line << report.Out;
}

} // namespace
