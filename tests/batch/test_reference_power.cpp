// SPDX-License-Identifier: BSD-3-Clause
// The power analysis through the real command against the reference cases of
// an independent implementation: every usable row within the tolerance of
// its numbers, every unusable row refused with a message; and the simulated
// powers: seeded, the same bytes however many rows run at once, and
// simulating a test with a closed form within 4 standard errors of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support_command.h"
#include "support_files.h"
#include "support_reference.h"

namespace {

using batch_test::command::BatchCommand;
namespace reference = batch_test::reference;

const std::vector<std::string> kInputColumns = {
    "id",   "test",   "alternative", "alpha", "n",    "target", "delta", "case_x", "mean_x",
    "sd_x", "case_y", "mean_y",      "sd_y",  "r_xy", "m",      "lam_x", "k",      "delta2"};

std::vector<reference::Row> ReferenceRows() {
    return reference::ReadTable(batch_test::ReadFile(std::string(VESKARN_BATCH_TEST_DATA) +
                                                     "/reference/power_reference.csv"));
}

const reference::Row* RowWithId(const std::vector<reference::Row>& rows, const std::string& id) {
    for (const reference::Row& row : rows)
        if (row.at("id") == id)
            return &row;
    return nullptr;
}

bool Usable(const reference::Row& row) {
    return row.at("status").rfind("not available", 0) != 0;
}

TEST_F(BatchCommand, PowerReproducesEveryReferenceRowAndRefusesTheUnusableOnes) {
    const std::vector<reference::Row> rows = ReferenceRows();
    ASSERT_EQ(rows.size(), 24u);
    const auto result = Run("--analysis power --format csv --numbers full",
                            reference::InputCsv(rows, kInputColumns));
    const std::vector<reference::Row> table = reference::ReadTable(result.Out);

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const reference::Row& expected = rows[i];
        const std::string id = expected.at("id");
        const reference::Row* mine = RowWithId(table, id);
        if (!Usable(expected)) {
            // Refused: no numbers, and a message naming the row's line.
            EXPECT_EQ(mine, nullptr) << id;
            const std::string line = "line " + std::to_string(i + 2);
            const auto at = result.Err.find(line);
            ASSERT_NE(at, std::string::npos) << id << " not refused:\n" << result.Err;
            const auto end = result.Err.find('\n', at);
            EXPECT_GT(end - at, line.size() + 10) << id << ": no message";
            continue;
        }
        ASSERT_NE(mine, nullptr) << id << " missing:\n" << result.Err;
        EXPECT_EQ(mine->at("status"), expected.at("status")) << id;
        EXPECT_EQ(mine->at("n_needed"), expected.at("n_needed")) << id;
        const double relative = expected.at("test") == "covariates" ? 1e-5 : 1e-6;
        for (const char* column :
             {"effect", "power", "power_limit", "power_at_n_needed", "power_below"}) {
            const std::string& want = expected.at(column);
            const std::string& got = mine->at(column);
            if (want.empty()) {
                EXPECT_EQ(got, "") << id << " " << column;
                continue;
            }
            reference::ExpectExact(id + " " + column, got, want, relative, 1e-9);
        }
    }
}

// Simulating the deficit and the unstandardized difference test lands within
// 4 standard errors of their exact power.
TEST_F(BatchCommand, PowerSimulatedAgreesWithTheExactPower) {
    const std::string header = "id,test,alternative,alpha,n,delta,case_x,mean_x,sd_x,case_y,"
                               "mean_y,sd_y,r_xy,method\n";
    const std::string rows = "a,deficit,less,0.05,10,-2,,,,,,,,exact\n"
                             "b,deficit,less,0.05,10,-2,,,,,,,,simulation\n"
                             "c,difference,two-sided,0.05,20,,30,50,10,20,20,5,0.6,exact\n"
                             "d,difference,two-sided,0.05,20,,30,50,10,20,20,5,0.6,simulation\n"
                             "e,deficit,greater,0.01,6,3,,,,,,,,exact\n"
                             "f,deficit,greater,0.01,6,3,,,,,,,,simulation\n";
    const auto result = Run(
        "--analysis power --format csv --numbers full --iterations 20000 --seed 5", header + rows);
    ASSERT_EQ(result.Status, 0) << result.Err;
    const auto table = reference::ReadTable(result.Out);
    ASSERT_EQ(table.size(), 6u);
    for (std::size_t i = 0; i < 6; i += 2) {
        EXPECT_EQ(table[i].at("power_se"), "");
        reference::ExpectWithinMonteCarlo(
            table[i + 1].at("id"), std::stod(table[i + 1].at("power")),
            std::stod(table[i + 1].at("power_se")), std::stod(table[i].at("power")), 0);
    }
}

// The same seed gives the same bytes whether the rows run one at a time or
// side by side; another seed gives other numbers.
TEST_F(BatchCommand, PowerSimulationIsSeeded) {
    const std::string input =
        "id,test,alternative,alpha,n,case_x,mean_x,sd_x,case_y,mean_y,sd_y,r_xy\n"
        "a,rsdt,two-sided,0.05,12,70,100,15,95,100,15,0.6\n"
        "b,dissociation,,0.05,20,70,100,15,95,100,15,0.6\n"
        "c,bayes-sdt,less,0.05,12,70,100,15,95,100,15,0.6\n";
    const std::string options = "--analysis power --format csv --numbers full --iterations 400 ";
    const auto one = Run(options + "--seed 3 --jobs 1", input);
    const auto two = Run(options + "--seed 3 --jobs 2", input);
    const auto other = Run(options + "--seed 4 --jobs 2", input);
    ASSERT_EQ(one.Status, 0) << one.Err;
    EXPECT_EQ(one.Out, two.Out);
    const auto a = reference::ReadTable(one.Out);
    const auto b = reference::ReadTable(other.Out);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(a[i].at("power"), b[i].at("power")) << a[i].at("id");
        EXPECT_NE(a[i].at("power_se"), "");
    }
    EXPECT_NE(a[1].at("power_strong"), "");
}

} // namespace
