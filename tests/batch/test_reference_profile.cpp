// SPDX-License-Identifier: BSD-3-Clause
// The profile analysis through the real veskarn-batch against the cases of
// an independent implementation: every usable row's outputs within the
// cases' tolerance (the base rates' own, looser one), every unusable row
// refused with a message and no numbers, and the table written in the
// report's printed formats as well.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support_command.h"
#include "support_files.h"
#include "support_reference.h"

namespace {

using batch_test::command::BatchCommand;
namespace reference = batch_test::reference;

const std::vector<std::string> kInputs = {"id",  "k",    "n",      "means",
                                          "sds", "corr", "scores", "cutoff"};
const std::vector<std::string> kOutputs = {
    "lambda0", "T2",     "F",      "df1",       "df2",       "p_F",    "p_chi", "F0",
    "ncp_med", "ncp_lo", "ncp_hi", "p_D",       "p_D_lo",    "p_D_hi", "D2",    "p_D2",
    "dev",     "zdev",   "devpct", "count_one", "count_two", "br_one", "br_two"};
const std::set<std::string> kWhole = {"df1", "df2", "count_one", "count_two"};

std::vector<reference::Row> Cases() {
    return reference::ReadTable(batch_test::ReadFile(std::string(VESKARN_BATCH_TEST_DATA) +
                                                     "/reference/profile_reference.csv"));
}

std::map<std::string, reference::Row> ById(const std::vector<reference::Row>& rows) {
    std::map<std::string, reference::Row> byId;
    for (const reference::Row& row : rows)
        byId[row.at("id")] = row;
    return byId;
}

TEST_F(BatchCommand, ProfileReproducesEveryReferenceRow) {
    const std::vector<reference::Row> cases = Cases();
    ASSERT_EQ(cases.size(), 24u);
    const auto result =
        Run("--analysis profile --format csv --numbers full", reference::InputCsv(cases, kInputs));
    EXPECT_EQ(result.Status, 1) << "the unusable rows are refused: " << result.Err;
    const auto ours = ById(reference::ReadTable(result.Out));
    int compared = 0;
    for (const reference::Row& expected : cases) {
        const std::string& id = expected.at("id");
        if (expected.at("status") != "ok")
            continue;
        ASSERT_TRUE(ours.count(id)) << id << " missing; " << result.Err;
        const reference::Row& row = ours.at(id);
        for (const std::string& column : kOutputs) {
            const std::string& want = expected.at(column);
            const std::string& got = row.at(column);
            const std::string where = id + " " + column;
            if (want.empty()) {
                EXPECT_EQ(got, "") << where << " applies only to the other kind of row";
            } else if (kWhole.count(column)) {
                EXPECT_EQ(got, want) << where;
            } else if (column == "br_one" || column == "br_two") {
                reference::ExpectExact(where, got, want, 1e-5, 1e-9);
            } else {
                reference::ExpectExact(where, got, want, 1e-6, 1e-9);
            }
            ++compared;
        }
        // Up to six tests the base rates are exact.
        EXPECT_EQ(row.at("br_method"), expected.at("cutoff").empty() ? "" : "exact") << id;
    }
    EXPECT_GT(compared, 250);
}

TEST_F(BatchCommand, ProfileRefusesEveryUnusableRowWithItsReason) {
    const std::vector<reference::Row> cases = Cases();
    const auto result =
        Run("--analysis profile --format csv --numbers full", reference::InputCsv(cases, kInputs));
    const auto ours = ById(reference::ReadTable(result.Out));
    // The reason, in words a clinician reads, for each unusable row.
    const std::map<std::string, std::string> reasons = {
        {"PX01", "not positive definite"},      {"PX02", "n = 4 is too small for 4 tests"},
        {"PX03", "must be greater than 0"},     {"PX04", "must be from -1 to 1"},
        {"PX05", "strictly between 0 and 100"}, {"PX06", "singular"},
        {"PX07", "must be from 2 to 10"},       {"PX08", "not symmetric"},
    };
    std::istringstream errors(result.Err);
    std::vector<std::string> lines;
    for (std::string line; std::getline(errors, line);)
        lines.push_back(line);
    int line = 1; // the header
    for (const reference::Row& expected : cases) {
        ++line;
        const std::string& id = expected.at("id");
        if (expected.at("status") == "ok")
            continue;
        EXPECT_FALSE(ours.count(id)) << id << " gave numbers";
        bool found = false;
        for (const std::string& message : lines)
            if (message.find("line " + std::to_string(line)) != std::string::npos &&
                message.find(reasons.at(id)) != std::string::npos)
                found = true;
        EXPECT_TRUE(found) << id << " (line " << line << ") not refused for \"" << reasons.at(id)
                           << "\":\n"
                           << result.Err;
    }
}

TEST_F(BatchCommand, ProfilePrintedTableKeepsTheReportsFormats) {
    const std::vector<reference::Row> cases = Cases();
    std::vector<reference::Row> two;
    for (const reference::Row& row : cases)
        if (row.at("id") == "PS01" || row.at("id") == "PN04")
            two.push_back(row);
    const auto result = Run("--analysis profile --format csv", reference::InputCsv(two, kInputs));
    ASSERT_EQ(result.Status, 0) << result.Err;
    const auto ours = ById(reference::ReadTable(result.Out));
    EXPECT_EQ(ours.at("PS01").at("p_F"), "0.20915");
    EXPECT_EQ(ours.at("PS01").at("z"), "-1.750;-0.490");
    EXPECT_EQ(ours.at("PS01").at("deficit_percent_below"), "4.952099;31.768696");
    EXPECT_EQ(ours.at("PN04").at("br_one"), "15.953404;4.046596");
    EXPECT_EQ(ours.at("PN04").at("br_method"), "exact");
    EXPECT_EQ(ours.at("PN04").at("br_one_se"), "");
}

} // namespace
