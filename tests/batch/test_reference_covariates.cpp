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

TEST_F(BatchCommand, CovariateTestsAgreeWithTheReferenceCases) {
    std::vector<reference::Row> rows = reference::ReadTable(batch_test::ReadFile(
        std::string(VESKARN_BATCH_TEST_DATA) + "/reference/covariates_reference.csv"));
    ASSERT_EQ(rows.size(), 48u);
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
    EXPECT_EQ(compared, 27 * static_cast<int>(kNumberColumns.size()));
}

} // namespace
