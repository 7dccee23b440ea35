// SPDX-License-Identifier: BSD-3-Clause
// The real veskarn-batch executable's CSV table (--format csv): its columns,
// and its numbers as the report prints them (--numbers printed) or as the
// analysis computed them (--numbers full).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
// GCC 12 at -O3 warns that std::regex's own std::function members may be
// used uninitialized, inside the library's headers: a false report,
// silenced for those headers alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch_job.h"
#include "batch/csv_reader.h"
#include "dissociation/analysis_run.h"
#include "dissociation/report.h"
#include "input/field_reading.h"
#include "support_command.h"

namespace fs = std::filesystem;

namespace {

using batch_test::ReadFile;
using batch_test::WriteFile;
using batch_test::command::BatchCommand;
using batch_test::command::kFirstExampleUdt;
using batch_test::command::kThirdExample;
using batch_test::command::Patient;
using batch_test::command::Row;
using batch_test::command::RunResult;

TEST_F(BatchCommand, ColumnsInAnyOrderQuotedFieldsAndExtraColumns) {
    const std::string csv = "id,case_y,case_x,n,r,sd_y,mean_y,sd_x,mean_x,age\n"
                            "\"P, 1\",95,70,20,\".6\",15,100,15,100,54\n";
    const RunResult result = Run("--format csv --numbers full --test udt", csv);
    ASSERT_EQ(result.Status, 0) << result.Err;
    const auto records = batch::ParseCsv(result.Out);
    ASSERT_EQ(records.size(), 2u);
    const auto& header = records[0].Fields;
    const auto& row = records[1].Fields;
    ASSERT_EQ(header.size(), 22u);
    ASSERT_EQ(row.size(), 22u);
    EXPECT_EQ(header.front(), "id");
    EXPECT_EQ(header[20], "verdict");
    EXPECT_EQ(header.back(), "warnings");
    EXPECT_EQ(row.back(), "");
    EXPECT_EQ(row[0], "P, 1");
    EXPECT_EQ(row[1], "udt");
    EXPECT_EQ(row[4], "19");
    EXPECT_EQ(row[20], "neither");

    // Every number reads back to the double the report prints from.
    const Patient p = kFirstExampleUdt;
    const dissociation::AnalysisResults r = dissociation::RunAnalysis(
        {100, 15, 100, 15, 0.6, 20, 70, 95, dissociation::DifferenceTest::Udt});
    const std::vector<std::pair<int, double>> expected = {{2, r.ZScoreX},
                                                          {3, r.ZScoreY},
                                                          {5, r.DifferenceT},
                                                          {6, r.DifferenceP},
                                                          {7, r.DiscrepancyPercent},
                                                          {8, r.DiscrepancyLower},
                                                          {9, r.DiscrepancyUpper},
                                                          {10, r.DeficitX.T},
                                                          {11, r.DeficitX.P},
                                                          {12, r.DeficitX.PercentBelow},
                                                          {13, r.DeficitX.Lower},
                                                          {14, r.DeficitX.Upper},
                                                          {15, r.DeficitY.T},
                                                          {16, r.DeficitY.P},
                                                          {17, r.DeficitY.PercentBelow},
                                                          {18, r.DeficitY.Lower},
                                                          {19, r.DeficitY.Upper}};
    for (const auto& [column, value] : expected) {
        EXPECT_EQ(std::stod(row[static_cast<std::size_t>(column)]), value) << header[column];
    }
    // ... so the report's rounding of them is the same text.
    EXPECT_EQ(numerics::FormatFixed(std::stod(row[5]), 3, '.'), "-1.818");
    EXPECT_EQ(numerics::FormatFixed(std::stod(row[6]), 5, '.'), "0.08479");
    EXPECT_EQ(numerics::FormatFixed(std::stod(row[7]), 6, '.'), "4.239544");
}

// Rows where the printed text and the raw double show different things: a p
// below the t routine's reach, t in the hundreds, values that print as -0.000,
// a percentage with 5 at the seventh decimal; and the worked examples.
const fs::path kNumbersInput = fs::path(VESKARN_BATCH_TEST_DATA) / "numbers.csv";

// The numbers of each report in `text`, in the table's column order (2 to
// 19, the discrepancy limits empty for the revised test).
std::vector<std::vector<std::string>> NumbersOfReports(const std::string& text) {
    // Each report is gathered into three flat lists in the order its lines appear, and flush then
    // picks the cells out by position. A change in the order of the report's lines therefore
    // breaks the mapping.
    std::vector<std::vector<std::string>> reports;
    const std::regex z(R"(z score = (\S+))");
    // The captures are t, p and df, so every match adds three entries to results.
    const std::regex result(R"(t = ([^,]+), p\([a-z-]+\)= ([^,]+), df = (\d+))");
    const std::regex limits(R"( (\S+)% \(95% CI = (\S+)% to (\S+)% \))");
    // Anchored at both ends, with the two trailing spaces, so it takes only a line holding a bare
    // percentage and no limits.
    const std::regex percentOnly(R"(^ (\S+)%  $)");
    std::vector<std::string> zs, results, percents;
    // Builds one row of 18 cells: 3 for the z scores and df, 5 for the difference, and 2 * 5 for
    // the deficit tests.
    const auto flush = [&] {
        // Nothing is pending when a separator comes before any z score, or when the final call
        // follows a closing separator; going on would index empty lists.
        if (zs.empty())
            return;
        // z x, z y, df, then t and p of the difference, its percentage and
        // limits, then t, p, percentage and limits of each deficit test.
        std::vector<std::string> row = {zs[0], zs[1], results[2]};
        row.insert(row.end(), {results[0], results[1]});
        row.insert(row.end(), percents.begin(), percents.begin() + 3);
        for (int task = 0; task < 2; ++task) {
            // Entries 0 to 2 belong to the difference, so task 0 reads results 3 and 4 and task 1
            // reads 6 and 7. Entries 5 and 8 are the deficit tests' df, left out because the table
            // has a single df column.
            row.insert(row.end(), {results[3 + 3 * task], results[4 + 3 * task]});
            // Each test owns three entries here as well: task 0 copies 3 to 5 and task 1 copies 6
            // to 8.
            row.insert(row.end(), percents.begin() + 3 + 3 * task, percents.begin() + 6 + 3 * task);
        }
        reports.push_back(row);
        // The lists must start empty for the next report, since flush counts positions from the
        // front.
        zs.clear();
        results.clear();
        percents.clear();
    };
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline removes only the line feed. A carriage return left behind would defeat both the
        // comparison with the dashes and the end anchor of percentOnly.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::smatch m;
        if (line == "------------------------------------") {
            flush();
        } else if (std::regex_search(line, m, z)) {
            zs.push_back(m[1]);
        } else if (std::regex_search(line, m, result)) {
            results.insert(results.end(), {m[1], m[2], m[3]});
        } else if (std::regex_search(line, m, limits)) {
            percents.insert(percents.end(), {m[1], m[2], m[3]});
        } else if (std::regex_search(line, m, percentOnly)) {
            // The two empty strings stand in for the limits, keeping three entries per test so
            // that the offsets in flush hold; they also match the table's empty cells.
            percents.insert(percents.end(), {m[1], "", ""});
        }
    }
    // Stores the last report when no separator line follows it.
    flush();
    return reports;
}

TEST_F(BatchCommand, TableCellsAreTheReportsPrintedNumbers) {
    const std::string input = "'" + kNumbersInput.string() + "'";
    const RunResult report = Run(input);
    const RunResult table = Run("--format csv " + input);
    ASSERT_EQ(report.Status, 0) << report.Err;
    ASSERT_EQ(table.Status, 0) << table.Err;
    const auto printed = NumbersOfReports(report.Out);
    const auto records = batch::ParseCsv(table.Out);
    ASSERT_EQ(records.size(), printed.size() + 1);
    // Fixes the count, because a parser that recognised no report at all would otherwise leave the
    // loop below with nothing to compare.
    ASSERT_EQ(printed.size(), 8u);
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const std::vector<std::string>& cells = records[i + 1].Fields;
        SCOPED_TRACE(cells[0]);
        ASSERT_EQ(printed[i].size(), 18u);
        // k = 0 is column 2 and k = 17 is column 19; the id, the test and the verdict are not
        // numbers and are passed over.
        for (std::size_t k = 0; k < 18; ++k)
            EXPECT_EQ(cells[k + 2], printed[i][k]) << records[0].Fields[k + 2];
    }
    // What the rows are there for.
    const std::string& cells = table.Out;
    // In the last of these, p and percentage are one value at two scales: 0.374033% is 0.00374 as
    // a probability.
    for (const char* shown :
         {"large-t,rsdt,-40.000,0.000,499,252.063,0.00000,0.000000",
          "negative-zero,udt,-0.000,0.000,19,-0.000,1.00000", ",0.00374,0.374033,"})
        EXPECT_NE(cells.find(shown), std::string::npos) << shown;
}

// The full numbers are the table as it always was, byte for byte, and read
// back to the very doubles of the analysis.
TEST_F(BatchCommand, FullNumbersAreTheRawDoubles) {
    const RunResult table = Run("--format csv --numbers=full '" + kNumbersInput.string() + "'");
    ASSERT_EQ(table.Status, 0) << table.Err;
    EXPECT_EQ(table.Out, ReadFile(fs::path(VESKARN_BATCH_TEST_DATA) / "numbers_full.csv"));

    const auto inputs = batch::ParseCsv(ReadFile(kNumbersInput));
    const auto records = batch::ParseCsv(table.Out);
    ASSERT_EQ(records.size(), inputs.size());
    for (std::size_t i = 1; i < records.size(); ++i) {
        const std::vector<std::string>& in = inputs[i].Fields;
        const std::vector<std::string>& cells = records[i].Fields;
        SCOPED_TRACE(in[0]);
        // The values as the worksheet reads them (not strtod: 99.9999999 differs).
        const auto value = [&](std::size_t k) { return input::ParseFieldText(in[k], "").Value; };
        const dissociation::AnalysisInputs inputs = {value(1),
                                                     value(2),
                                                     value(3),
                                                     value(4),
                                                     value(5),
                                                     static_cast<std::int32_t>(value(6)),
                                                     value(7),
                                                     value(8),
                                                     in[9] == "udt"
                                                         ? dissociation::DifferenceTest::Udt
                                                         : dissociation::DifferenceTest::Rsdt};
        const dissociation::AnalysisResults r = dissociation::RunAnalysis(inputs);
        const double values[] = {r.ZScoreX,
                                 r.ZScoreY,
                                 r.DifferenceT,
                                 r.DifferenceP,
                                 r.DiscrepancyPercent,
                                 r.DeficitX.T,
                                 r.DeficitX.P,
                                 r.DeficitX.PercentBelow,
                                 r.DeficitX.Lower,
                                 r.DeficitX.Upper,
                                 r.DeficitY.T,
                                 r.DeficitY.P,
                                 r.DeficitY.PercentBelow,
                                 r.DeficitY.Lower,
                                 r.DeficitY.Upper};
        const std::size_t columns[] = {2, 3, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
        for (std::size_t k = 0; k < std::size(columns); ++k) {
            const double read = std::stod(cells[columns[k]]);
            EXPECT_EQ(std::memcmp(&read, &values[k], sizeof read), 0)
                << records[0].Fields[columns[k]];
        }
    }
}

// Printed is the default, the value's case is ignored, and an unknown style is an error instead of
// falling back to the default.
TEST(BatchCommandLine, NumbersTakesPrintedOrFull) {
    EXPECT_EQ(batch::ParseCommandLine({}).Numbers, batch::NumberStyle::Printed);
    EXPECT_EQ(batch::ParseCommandLine({"--numbers", "FULL"}).Numbers, batch::NumberStyle::Full);
    EXPECT_EQ(batch::ParseCommandLine({"--numbers=printed"}).Numbers, batch::NumberStyle::Printed);
    EXPECT_THROW(batch::ParseCommandLine({"--numbers", "raw"}), batch::UsageError);
}

TEST(BatchCommandLine, ShortOptionsTakeTheirValueApartOrAttached) {
    struct Case {
        std::vector<std::string> args;
        int jobs;
        std::string output;
    };
    // An attached value is everything after the option letter: -j12 is 12 jobs and -oout.txt gives
    // out.txt. Without the options, Jobs is 0 and OutputPath is empty.
    const Case cases[] = {
        {{"-j", "1"}, 1, ""},
        {{"-j1"}, 1, ""},
        {{"-j12", "in.csv"}, 12, ""},
        {{"--jobs=3"}, 3, ""},
        {{"-o", "out.txt"}, 0, "out.txt"},
        {{"-oout.txt", "-j2"}, 2, "out.txt"},
    };
    for (const Case& c : cases) {
        const batch::BatchOptions options = batch::ParseCommandLine(c.args);
        EXPECT_EQ(options.Jobs, c.jobs) << c.args[0];
        EXPECT_EQ(options.OutputPath, c.output) << c.args[0];
    }
    // Zero jobs cannot be asked for, although 0 is what Jobs holds when the option is absent. The
    // others are a value that is no number, trailing text after a number, and an unknown option.
    for (const char* bad : {"-j0", "-jx", "-j1x", "-x1"})
        EXPECT_THROW(batch::ParseCommandLine({bad}), batch::UsageError) << bad;
}

TEST_F(BatchCommand, RsdtRowsLeaveTheDiscrepancyLimitsEmpty) {
    const RunResult result = Run("--format=csv", Row(kThirdExample));
    ASSERT_EQ(result.Status, 0) << result.Err;
    const auto records = batch::ParseCsv(result.Out);
    ASSERT_EQ(records.size(), 2u);
    const auto& row = records[1].Fields;
    EXPECT_EQ(row[0], "1"); // no id column: the line number
    EXPECT_EQ(row[1], "rsdt");
    // The limits are empty cells, not missing ones, so the verdict stays in column 20.
    EXPECT_EQ(row[8], "");
    EXPECT_EQ(row[9], "");
    EXPECT_EQ(row[20], "classical");
}

} // namespace

namespace {

// Every analysis's template runs as it stands, one row per variant, each
// with no warning: a template fills only the columns its row's variant uses.
// The description lists each variant's columns.
TEST_F(BatchCommand, EveryTemplateRowComputesWithoutWarnings) {
    for (const char* name : {"dissociation", "covariates", "regression", "profile", "power"}) {
        SCOPED_TRACE(name);
        const auto csv = Run(std::string("--template ") + name);
        const auto table = Run(std::string("--analysis ") + name + " --format csv", csv.Out);
        EXPECT_EQ(table.Status, 0) << table.Err;
        EXPECT_EQ(table.Err, "");
        std::istringstream lines(table.Out);
        std::string line;
        std::getline(lines, line);
        std::size_t rows = 0;
        while (std::getline(lines, line)) {
            ++rows;
            EXPECT_EQ(line.find(",error"), std::string::npos) << line;
            EXPECT_EQ(line.substr(line.size() - 2), ",\r") << line; // an empty warnings cell
        }
        const std::size_t expected = std::string(name) == "regression" ? 3
                                     : std::string(name) == "power"    ? 6
                                                                       : 1;
        EXPECT_EQ(rows, expected);
    }
    const auto described = Run("--describe regression");
    EXPECT_NE(described.Out.find("  form equation: form, k, n, intercept, slopes, see, x_means, "
                                 "x_sds, x_corr,\n    case_x, case_y\n"),
              std::string::npos)
        << described.Out;
}

// A filled cell that its row's variant does not use is left out with a
// warning naming it, by the one rule of every analysis; the row computes as
// without it.
TEST_F(BatchCommand, CellsTheVariantLeavesOutAreNamedInTheWarnings) {
    const std::string header = "id,test,alternative,n,delta,r_xy,k\r\n";
    const auto table = Run("--analysis power --format csv",
                           header + "A,deficit,less,20,-2,,\r\nB,deficit,less,20,-2,0.5,3\r\n");
    EXPECT_EQ(table.Status, 0) << table.Err;
    const std::vector<std::string> rows = [&] {
        std::vector<std::string> all;
        std::istringstream lines(table.Out);
        for (std::string line; std::getline(lines, line);)
            all.push_back(line);
        return all;
    }();
    ASSERT_EQ(rows.size(), 3u);
    // The same cells, the warnings column aside (row A's is empty).
    const std::string cells = rows[1].substr(1, rows[1].size() - 2);
    EXPECT_EQ(rows[2].substr(1, cells.size()), cells);
    EXPECT_EQ(rows[2].substr(1 + cells.size()),
              "\"the deficit test does not use r_xy, k: left out\"\r");
    EXPECT_NE(table.Err.find("line 3: warning: the deficit test does not use r_xy, k: left out"),
              std::string::npos)
        << table.Err;
}

} // namespace
