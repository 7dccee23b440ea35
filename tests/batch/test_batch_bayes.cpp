// SPDX-License-Identifier: BSD-3-Clause
// The real veskarn-batch executable with --bayes: the Bayesian estimates'
// section in each report, their columns in the table, rows that stay
// independent of their position and of the number of jobs, the charts with
// the tasks' credible intervals, and the options that set the iterations, the
// seed and the prior.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "batch/csv_reader.h"
#include "dissociation/report.h"
#include "montecarlo/bayes_estimates.h"
#include "support_command.h"

namespace {

using batch_test::ReadFile;
using batch_test::command::BatchCommand;
using batch_test::command::kFirstExample;
using batch_test::command::kThirdExample;
using batch_test::command::Row;
using batch_test::command::RunResult;

constexpr int kIterations = 20000;
const std::string kBayes = "--bayes --iterations 20000 ";
const std::string kHeader = "id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y,test\n";
// The Bayesian columns start after the classical table's 21.
constexpr std::size_t kFirstBayesColumn = 21;
const char* const kEstimates[] = {"deficit_x", "deficit_y", "difference"};
const char* const kNumbers[] = {"p", "percent", "lower", "upper", "z_lower", "z_upper"};

std::string Rows() {
    return kHeader + "A,100,15,100,15,.6,20,70,95,rsdt\n" + "B,50,10,20,5,0.5,30,25,19,udt\n" +
           "C,100,15,100,15,.5,3,70,95,rsdt\n";
}

std::vector<std::vector<std::string>> Table(const RunResult& result) {
    std::vector<std::vector<std::string>> rows;
    for (const batch::CsvRecord& record : batch::ParseCsv(result.Out))
        rows.push_back(record.Fields);
    return rows;
}

montecarlo::BayesEstimates Expected(const dissociation::AnalysisInputs& inputs) {
    montecarlo::BayesOptions options;
    options.Iterations = kIterations;
    return montecarlo::ComputeBayesEstimates(inputs, options);
}

TEST_F(BatchCommand, BayesAddsTheSectionAfterTheUnchangedReport) {
    const RunResult plain = Run("", Row(kFirstExample));
    const RunResult bayes = Run(kBayes, Row(kFirstExample));
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    ASSERT_EQ(bayes.Status, 0) << bayes.Err;
    ASSERT_EQ(bayes.Out.substr(0, plain.Out.size()), plain.Out);
    const std::string section = bayes.Out.substr(plain.Out.size());
    EXPECT_EQ(section.rfind("\r\n BAYESIAN ESTIMATES (Monte Carlo: 20000 iterations, seed 1, "
                            "calibrated prior for the difference test):\r\n",
                            0),
              0u)
        << section;
    EXPECT_NE(section.find(" Bayesian standardized difference test"), std::string::npos);

    const RunResult standard = Run(kBayes + "--prior standard --seed 7", Row(kFirstExample));
    ASSERT_EQ(standard.Status, 0) << standard.Err;
    EXPECT_NE(standard.Out.find("20000 iterations, seed 7, standard prior"), std::string::npos);
}

TEST_F(BatchCommand, BayesColumnsHoldTheReportsPrintedNumbers) {
    const RunResult table = Run("--format csv " + kBayes, Rows());
    const RunResult report = Run(kBayes, Rows());
    ASSERT_EQ(table.Status, 0) << table.Err;
    ASSERT_EQ(report.Status, 0) << report.Err;
    const auto rows = Table(table);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::string>& header = rows[0];
    ASSERT_EQ(header.size(), kFirstBayesColumn + 20);
    std::size_t column = kFirstBayesColumn;
    for (const char* estimate : kEstimates)
        for (const char* number : kNumbers)
            EXPECT_EQ(header[column++], std::string("bayes_") + estimate + "_" + number);
    EXPECT_EQ(header[header.size() - 2], "bayes_verdict");
    EXPECT_EQ(header.back(), "warnings");

    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        ASSERT_EQ(row.size(), header.size());
        for (std::size_t e = 0; e < 3; ++e) {
            const std::string* c = &row[kFirstBayesColumn + 6 * e];
            if (c[0].empty()) {
                // Not available (three controls under the calibrated prior).
                EXPECT_EQ(row[0], "C");
                for (int k = 0; k < 6; ++k)
                    EXPECT_EQ(c[k], "");
                continue;
            }
            const std::string tail = e == 2 ? "p(two-tailed)= " : "p(one-tailed)= ";
            for (const std::string& text :
                 {tail + c[0] + ", z = ", "(95% credible interval = " + c[4] + " to " + c[5] + " )",
                  c[1] + "% (95% credible interval = " + c[2] + "% to " + c[3] + "% )"})
                EXPECT_NE(report.Out.find(text), std::string::npos) << row[0] << ": " << text;
        }
    }
    EXPECT_EQ(rows[1][header.size() - 2], "neither");
    EXPECT_EQ(rows[3][header.size() - 2], "");
}

TEST_F(BatchCommand, BayesRowsDependOnlyOnTheSeedAndTheirInputs) {
    const RunResult one = Run("--format csv --jobs 1 " + kBayes, Rows());
    const RunResult two = Run("--format csv --jobs 2 " + kBayes, Rows());
    ASSERT_EQ(one.Status, 0) << one.Err;
    EXPECT_EQ(one.Out, two.Out);
    const RunResult reports1 = Run("--jobs 1 " + kBayes, Rows());
    const RunResult reports2 = Run("--jobs 2 " + kBayes, Rows());
    EXPECT_EQ(reports1.Out, reports2.Out);

    // Row B alone, and after many others: the same cells.
    std::string many = kHeader;
    for (int i = 0; i < 5; ++i)
        many += "X" + std::to_string(i) + ",100,15,100,15,.6,20," + std::to_string(60 + i) +
                ",95,rsdt\n";
    many += "B,50,10,20,5,0.5,30,25,19,udt\n";
    const auto alone =
        Table(Run("--format csv " + kBayes, kHeader + "B,50,10,20,5,0.5,30,25,19,udt\n"));
    const auto later = Table(Run("--format csv --jobs 2 " + kBayes, many));
    ASSERT_EQ(alone.size(), 2u);
    ASSERT_EQ(later.size(), 7u);
    EXPECT_EQ(alone[1], later[6]);

    const auto other =
        Table(Run("--format csv --seed 2 " + kBayes, kHeader + "B,50,10,20,5,0.5,30,25,19,udt\n"));
    ASSERT_EQ(other.size(), 2u);
    EXPECT_NE(other[1], alone[1]);
}

// --charts with --bayes: each task's Bayesian percentage and its credible
// interval under the classical one, in the report's number formats; without
// --bayes, none.
TEST_F(BatchCommand, BayesChartsShowTheCredibleIntervals) {
    const std::string csv = kHeader + "A,100,15,100,15,.6,20,70,95,rsdt\n";
    const RunResult bayes = Run(kBayes + "--charts '" + (dir_ / "bayes").string() + "'", csv);
    const RunResult plain = Run("--charts '" + (dir_ / "plain").string() + "'", csv);
    ASSERT_EQ(bayes.Status, 0) << bayes.Err;
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    const std::string withBayes = ReadFile(dir_ / "bayes" / "A.svg");
    const std::string without = ReadFile(dir_ / "plain" / "A.svg");
    const montecarlo::BayesEstimates expected =
        Expected({100, 15, 100, 15, 0.6, 20, 70, 95, dissociation::DifferenceTest::Rsdt});
    for (const montecarlo::BayesEstimate* e : {&expected.DeficitX, &expected.DeficitY}) {
        ASSERT_TRUE(e->Available);
        const std::string text = "Bayesian: " + dissociation::PercentText(e->Percent, '.') +
                                 " (95% credible interval " +
                                 dissociation::PercentText(e->PercentLower, '.') + " to " +
                                 dissociation::PercentText(e->PercentUpper, '.') + ")";
        EXPECT_NE(withBayes.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(without.find("Bayesian"), std::string::npos);
    EXPECT_NE(without.find("3.293011% (95% CI = 0.289469% to 11.067499% )"), std::string::npos);
    EXPECT_NE(withBayes.find("3.293011% (95% CI = 0.289469% to 11.067499% )"), std::string::npos);
}

TEST_F(BatchCommand, BayesFullNumbersReadBackToTheEstimates) {
    const RunResult result =
        Run("--format csv --numbers full --test udt " + kBayes, Row(kThirdExample));
    ASSERT_EQ(result.Status, 0) << result.Err;
    const auto rows = Table(result);
    ASSERT_EQ(rows.size(), 2u);
    const montecarlo::BayesEstimates expected =
        Expected({50, 10, 20, 5, 0.5, 30, 25, 19, dissociation::DifferenceTest::Udt});
    std::size_t column = kFirstBayesColumn;
    for (const montecarlo::BayesEstimate* e :
         {&expected.DeficitX, &expected.DeficitY, &expected.Difference}) {
        ASSERT_TRUE(e->Available);
        for (const double value :
             {e->P, e->Percent, e->PercentLower, e->PercentUpper, e->ZLower, e->ZUpper}) {
            const std::string& cell = rows[1][column++];
            EXPECT_EQ(std::strtod(cell.c_str(), nullptr), value) << rows[0][column - 1];
        }
    }
}

TEST_F(BatchCommand, BayesOptionsRefuseWhatTheyCannotUse) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--iterations 0", "--iterations takes a whole number from 1 to 10000000"},
        {"--iterations 10000001", "--iterations takes a whole number from 1 to 10000000"},
        {"--iterations 1e5", "--iterations takes a whole number from 1 to 10000000"},
        {"--iterations", "option --iterations needs a value"},
        {"--seed -1", "--seed takes a whole number from 0 to 18446744073709551615"},
        {"--seed 18446744073709551616",
         "--seed takes a whole number from 0 to 18446744073709551615"},
        {"--prior flat", "--prior takes calibrated or standard"},
    };
    for (const auto& c : cases) {
        const RunResult result = Run(std::string("--bayes ") + c.args, Row(kFirstExample));
        EXPECT_EQ(result.Status, 2) << c.args;
        EXPECT_EQ(result.Out, "") << c.args;
        EXPECT_EQ(result.Err.find('\n'), result.Err.size() - 1) << result.Err;
        EXPECT_NE(result.Err.find(c.message), std::string::npos) << result.Err;
    }
}

} // namespace
