// SPDX-License-Identifier: BSD-3-Clause
// The chosen analysis's options on the command line, known from its
// declaration alone: set as --NAME VALUE, --NAME=VALUE or (a flag) --NAME,
// wherever --analysis stands; checked against the declaration with its own
// limits; refused, naming the analysis's options, where it declares none of
// that name.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "batch/analysis_settings.h"
#include "batch/batch_options.h"
#include "support_command.h"

namespace {

using batch_test::command::BatchCommand;
using batch_test::command::kFirstExample;
using batch_test::command::Row;
using Texts = std::map<std::string, std::string>;

TEST(BatchAnalysisOptions, EachDeclaredOptionAndInputDefaultIsTakenByName) {
    const struct {
        std::vector<std::string> args;
        std::string analysis;
        Texts options;
        Texts inputDefaults;
        std::string input;
    } cases[] = {
        {{}, "dissociation", {}, {}, ""},
        {{"--bayes"}, "dissociation", {{"bayes", "on"}}, {}, ""},
        {{"--bayes", "in.csv"}, "dissociation", {{"bayes", "on"}}, {}, "in.csv"},
        {{"--bayes", "OFF", "in.csv"}, "dissociation", {{"bayes", "OFF"}}, {}, "in.csv"},
        {{"--bayes=on", "--iterations=2000", "--seed", "7", "--prior", "standard"},
         "dissociation",
         {{"bayes", "on"}, {"iterations", "2000"}, {"seed", "7"}, {"prior", "standard"}},
         {},
         ""},
        {{"--test", "udt", "-"}, "dissociation", {}, {{"test", "udt"}}, "-"},
        {{"--test=UDT"}, "dissociation", {}, {{"test", "UDT"}}, ""},
        // The analysis may come last: its options are read once the line is.
        {{"--iterations", "2000", "--seed", "7", "--analysis", "profile"},
         "profile",
         {{"iterations", "2000"}, {"seed", "7"}},
         {},
         ""},
        {{"--analysis", "profile", "--iterations", "20000000"},
         "profile",
         {{"iterations", "20000000"}},
         {},
         ""},
        {{"--analysis=power", "--method", "simulation", "--alpha", "0.01", "p.csv"},
         "power",
         {},
         {{"method", "simulation"}, {"alpha", "0.01"}},
         "p.csv"},
        {{"--analysis", "regression", "--k", "2"}, "regression", {}, {{"k", "2"}}, ""},
    };
    for (const auto& c : cases) {
        const std::string line = ::testing::PrintToString(c.args);
        const batch::BatchOptions options = batch::ParseCommandLine(c.args);
        EXPECT_EQ(options.Analysis, c.analysis) << line;
        EXPECT_EQ(options.AnalysisOptions, c.options) << line;
        EXPECT_EQ(options.InputDefaults, c.inputDefaults) << line;
        EXPECT_EQ(options.InputPath, c.input) << line;
    }
}

TEST(BatchAnalysisOptions, ValuesAreCheckedAgainstTheDeclarationAndNamesAgainstTheAnalysis) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        // The first analysis's messages, word for word as they always were.
        {{"--iterations", "0"}, "--iterations takes a whole number from 1 to 10000000"},
        {{"--iterations=10000001"}, "--iterations takes a whole number from 1 to 10000000"},
        {{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615"},
        {{"--prior", "weird"}, "--prior takes calibrated or standard"},
        {{"--test", "xyz"}, "--test takes rsdt or udt"},
        {{"--bayes=maybe"}, "--bayes takes off or on"},
        {{"--seed"}, "option --seed needs a value"},
        // Another analysis's own limits.
        {{"--analysis", "profile", "--iterations", "500"},
         "--iterations takes a whole number from 1000 to 1000000000"},
        {{"--iterations", "20000000", "--analysis", "covariates"},
         "--iterations takes a whole number from 20 to 10000000"},
        {{"--analysis", "power", "--alpha", "1"},
         "--alpha takes a number strictly between 0 and 1"},
        // A name the analysis does not declare, though another does.
        {{"--analysis", "profile", "--prior", "standard"},
         "profile has no option --prior; its options are --iterations and --seed"},
        {{"--prior", "standard", "--analysis", "profile"},
         "profile has no option --prior; its options are --iterations and --seed"},
        {{"--analysis", "profile", "--bayes"},
         "profile has no option --bayes; its options are --iterations and --seed"},
        {{"--analysis", "regression", "--prior", "standard"},
         "regression has no option --prior; its only option is --k"},
        {{"--analysis", "covariates", "--test", "udt"},
         "covariates has no option --test; its options are --iterations and --seed"},
        {{"--k", "2"},
         "dissociation has no option --k; its options are --bayes, --prior, --iterations, "
         "--seed and --test"},
        // A name no analysis declares.
        {{"--x"}, "unknown option --x"},
        {{"--x=1", "--analysis", "profile"}, "unknown option --x"},
        {{"-x"}, "unknown option -x"},
    };
    for (const auto& c : cases) {
        const std::string line = ::testing::PrintToString(c.args);
        try {
            batch::ParseCommandLine(c.args);
            ADD_FAILURE() << line << " was taken";
        } catch (const batch::UsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << line;
        }
    }
}

TEST(BatchAnalysisOptions, ThePagesSettingsAreCheckedByTheSameDeclaration) {
    batch::BatchOptions options;
    options.Analysis = "profile";
    batch::SetAnalysisSetting(options, "iterations", "500");
    const auto refused = batch::CheckAnalysisSettings(options);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Input, "iterations");
    EXPECT_EQ(refused->Index, -1);
    EXPECT_THROW(batch::SetAnalysisSetting(options, "prior", "standard"), batch::UsageError);

    options = batch::BatchOptions{};
    batch::SetAnalysisSetting(options, "test", "kind");
    const auto badTest = batch::CheckAnalysisSettings(options);
    ASSERT_TRUE(badTest.has_value());
    EXPECT_EQ(badTest->Input, "test");
    EXPECT_EQ(badTest->Index, 0); // the dissociation's first input
    options.InputDefaults["test"] = "udt";
    options.AnalysisOptions["iterations"] = "10000000";
    EXPECT_FALSE(batch::CheckAnalysisSettings(options).has_value());
}

TEST_F(BatchCommand, TheFirstAnalysisOptionsPrintTheSameBytesInEveryForm) {
    const std::string rows = "id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y,test\n"
                             "A,100,15,100,15,.6,20,70,95,\n"
                             "B,100,15,100,15,.6,20,70,95,rsdt\n";
    const std::string udt = "id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y,test\n"
                            "A,100,15,100,15,.6,20,70,95,udt\n"
                            "B,100,15,100,15,.6,20,70,95,rsdt\n";
    // --test is the default of the rows that leave theirs blank.
    EXPECT_EQ(Run("--test udt --format csv", rows).Out, Run("--format csv", udt).Out);
    EXPECT_EQ(Run("--test=UDT", rows).Out, Run("", udt).Out);
    const std::string bayes = Run("--bayes --iterations 1000 --seed 99", rows).Out;
    EXPECT_NE(bayes.find("1000 iterations, seed 99"), std::string::npos) << bayes;
    for (const char* args : {"--bayes=on --iterations=1000 --seed=99",
                             "--iterations 1000 --bayes ON --seed 99 --analysis dissociation",
                             "--bayes --prior calibrated --iterations 1000 --seed 99"})
        EXPECT_EQ(Run(args, rows).Out, bayes) << args;
    EXPECT_EQ(Run("--bayes off --iterations 1000", rows).Out, Run("", rows).Out);
    EXPECT_EQ(Run("--bayes", Row(kFirstExample)).Status, 0);
}

TEST_F(BatchCommand, AnotherAnalysisRunsWithTheOptionsGivenAndItsOwnDefaults) {
    const std::string input = "id,test,alternative,n,delta\nA,deficit,less,20,-2\n";
    const auto given =
        Run("--analysis power --method simulation --iterations 2000 --seed 7", input);
    EXPECT_EQ(given.Status, 0) << given.Err;
    EXPECT_NE(given.Out.find(" Simulation: 2000 simulated studies, seed 7\r\n"), std::string::npos)
        << given.Out;
    const auto defaults = Run("--analysis power --method simulation", input);
    EXPECT_NE(defaults.Out.find(" Simulation: 10000 simulated studies, seed 1\r\n"),
              std::string::npos)
        << defaults.Out;
    // The row's own method wins over the run's default.
    const auto own = Run("--analysis power --method simulation",
                         "id,test,alternative,n,delta,method\nA,deficit,less,20,-2,exact\n");
    EXPECT_EQ(own.Out.find("Simulation:"), std::string::npos) << own.Out;
}

} // namespace
