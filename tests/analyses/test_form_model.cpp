// SPDX-License-Identifier: BSD-3-Clause
// The declarations' form model: every input in a declared section, the
// inputs each variant uses (as the analyses' Runs read them), the choices'
// captions, whole counts, and the names of a list's members as the reader,
// the reports and the charts take them.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "analyses/variants.h"
#include "input/field_reading.h"

namespace {

using Texts = std::map<std::string, std::string>;

const analyses::Analysis& Named(const char* name) {
    return *analyses::FindAnalysis(name);
}

std::vector<std::string> UsedNames(const analyses::Analysis& analysis,
                                   const analyses::ChoiceWords& words) {
    std::vector<std::string> names;
    for (const analyses::InputSpec* input : analyses::UsedInputs(analysis, words))
        names.push_back(input->Name);
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Every input and option sits in a declared section, every condition names a
// choice input and its words, every caption list matches its words and shows
// no underscore, and every member-names link names a list of texts.
TEST(FormModel, EveryDeclarationIsWhole) {
    for (const analyses::Analysis* analysis : analyses::AllAnalyses()) {
        SCOPED_TRACE(analysis->Name);
        ASSERT_FALSE(analysis->Sections.empty());
        std::set<std::string> sections;
        for (const analyses::SectionSpec& section : analysis->Sections) {
            EXPECT_FALSE(section.Title.empty());
            sections.insert(section.Name);
        }
        std::vector<const analyses::InputSpec*> all;
        for (const analyses::InputSpec& spec : analysis->Inputs)
            all.push_back(&spec);
        for (const analyses::InputSpec& spec : analysis->Options)
            all.push_back(&spec);
        for (const analyses::InputSpec* spec : all) {
            SCOPED_TRACE(spec->Name);
            EXPECT_EQ(sections.count(spec->Section), 1u);
            for (const analyses::Condition& condition : spec->UsedWhen) {
                const analyses::InputSpec* choice = analysis->FindInput(condition.Choice);
                if (choice == nullptr)
                    choice = analysis->FindOption(condition.Choice);
                ASSERT_NE(choice, nullptr) << condition.Choice;
                EXPECT_EQ(choice->Kind, analyses::InputKind::Choice);
                // A blank word only for a choice that can be blank.
                const bool blankable = !choice->Required && choice->Default.empty();
                for (const std::string& word : condition.Words)
                    EXPECT_TRUE((word.empty() && blankable) ||
                                std::find(choice->Choices.begin(), choice->Choices.end(), word) !=
                                    choice->Choices.end())
                        << word;
            }
            if (spec->Kind == analyses::InputKind::Choice && !spec->ChoiceCaptions.empty()) {
                EXPECT_EQ(spec->ChoiceCaptions.size(), spec->Choices.size());
                for (const std::string& caption : spec->ChoiceCaptions)
                    EXPECT_EQ(caption.find('_'), std::string::npos) << caption;
            }
            if (!spec->MembersNamedBy.empty()) {
                const analyses::InputSpec* names = analysis->FindInput(spec->MembersNamedBy);
                ASSERT_NE(names, nullptr);
                EXPECT_EQ(names->Kind, analyses::InputKind::TextList);
            }
        }
    }
}

// Every choice whose words show underscores, or that selects inputs, has a
// caption for each word.
TEST(FormModel, ChoicesThatFormsShowHaveCaptions) {
    for (const char* name : {"dissociation", "covariates", "regression", "power"}) {
        for (const analyses::InputSpec& spec : Named(name).Inputs) {
            if (spec.Kind == analyses::InputKind::Choice) {
                EXPECT_EQ(spec.ChoiceCaptions.size(), spec.Choices.size())
                    << name << " " << spec.Name;
            }
        }
    }
    const analyses::InputSpec* test = Named("covariates").FindInput("test");
    // Its help says what a blank test means: the form offers that blank.
    EXPECT_NE(test->Meaning.find("when blank"), std::string::npos);
    EXPECT_FALSE(test->BlankCaption.empty());
}

// The inputs each variant uses, as each analysis's Run reads them.
TEST(FormModel, EachVariantUsesWhatItsRunReads) {
    const struct {
        const char* analysis;
        analyses::ChoiceWords words;
        std::vector<std::string> used;
    } cases[] = {
        {"power",
         {{"test", "deficit"}, {"find", "auto"}},
         {"test", "alpha", "alternative", "n", "target", "effect_from", "delta", "case_x", "mean_x",
          "sd_x", "find", "method", "curve_max_n"}},
        {"power",
         {{"test", "deficit"}, {"effect_from", "delta"}, {"find", "auto"}},
         {"test", "alpha", "alternative", "n", "target", "effect_from", "delta", "find", "method",
          "curve_max_n"}},
        {"power",
         {{"test", "deficit"}, {"effect_from", "scores"}, {"find", "auto"}},
         {"test", "alpha", "alternative", "n", "target", "effect_from", "case_x", "mean_x", "sd_x",
          "find", "method", "curve_max_n"}},
        {"power",
         {{"test", "difference"}, {"find", "auto"}},
         {"test", "alpha", "alternative", "n", "target", "case_x", "mean_x", "sd_x", "case_y",
          "mean_y", "sd_y", "r_xy", "find", "method", "curve_max_n"}},
        {"power",
         {{"test", "deficit"}, {"find", "effect"}},
         {"test", "alpha", "alternative", "n", "target", "find", "method", "curve_max_n"}},
        {"power",
         {{"test", "profile"}, {"find", "auto"}},
         {"test", "alpha", "n", "target", "k", "delta2", "find", "curve_max_n"}},
        {"power",
         {{"test", "covariates"}, {"find", "auto"}},
         {"test", "alpha", "alternative", "n", "target", "delta", "m", "lam_x", "find",
          "curve_max_n"}},
        {"power",
         {{"test", "bayes-sdt"}, {"find", "auto"}},
         {"test", "alpha", "alternative", "n", "case_x", "mean_x", "sd_x", "case_y", "mean_y",
          "sd_y", "r_xy", "find", "curve_max_n", "prior", "posterior_draws"}},
        {"regression",
         {{"form", "equation"}},
         {"form", "k", "n", "intercept", "slopes", "see", "x_means", "x_sds", "x_corr", "case_x",
          "case_y"}},
        {"regression",
         {{"form", "summary"}},
         {"form", "k", "n", "x_means", "x_sds", "y_mean", "y_sd", "corr", "case_x", "case_y"}},
        {"regression",
         {{"form", "retest"}},
         {"form", "k", "n", "x_means", "x_sds", "y_mean", "y_sd", "corr", "retest_r", "case_x",
          "case_y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.analysis) + " " +
                     analyses::VariantText(Named(c.analysis), c.words));
        EXPECT_EQ(UsedNames(Named(c.analysis), c.words), c.used);
    }
    // A choice not given holds its default: power's question is then auto.
    EXPECT_EQ(UsedNames(Named("power"), {{"test", "deficit"}}),
              UsedNames(Named("power"), {{"test", "deficit"}, {"find", "auto"}}));
    // The words of a form's texts: trimmed, any letter case, blank the default.
    const analyses::ChoiceWords words =
        analyses::ChoiceWordsOf(Named("power"), Texts{{"test", " Profile "}, {"find", ""}});
    EXPECT_EQ(words.at("test"), "profile");
    EXPECT_EQ(words.at("find"), "auto");
    // The covariates' Monte Carlo settings serve the Bayesian tests alone.
    const analyses::Analysis& covariates = Named("covariates");
    EXPECT_FALSE(
        analyses::IsUsed(covariates, *covariates.FindOption("iterations"), {{"test", ""}}));
    EXPECT_TRUE(
        analyses::IsUsed(covariates, *covariates.FindOption("seed"), {{"test", "deficit_bayes"}}));
}

analyses::Request Read(const analyses::Analysis& analysis, const Texts& texts) {
    const analyses::RequestReading reading =
        analyses::ReadInputs(analysis, texts, input::FieldSource::Table);
    EXPECT_TRUE(reading.Ok()) << reading.Refused->Input << ": " << reading.Refused->Message;
    analyses::Request request = reading.Read;
    analyses::ReadOptions(analysis, {}, request.Options);
    return request;
}

Texts PowerDeficit() {
    return {{"test", "deficit"}, {"alternative", "less"}, {"n", "20"}, {"delta", "-2"}};
}

// A given input its variant leaves out is named in one warning per choice
// word that leaves it out; a default left blank is not given.
TEST(FormModel, UnusedInputsAreNamedByTheChoiceThatLeavesThemOut) {
    const analyses::Analysis& power = Named("power");
    EXPECT_TRUE(analyses::UnusedInputWarnings(power, Read(power, PowerDeficit())).empty());
    Texts extra = PowerDeficit();
    extra["r_xy"] = "0.5";
    extra["k"] = "3";
    extra["prior"] = "standard";
    EXPECT_EQ(analyses::UnusedInputWarnings(power, Read(power, extra)),
              (std::vector<std::string>{"the deficit test does not use r_xy, k, prior: left out"}));
    Texts effect = PowerDeficit();
    effect["find"] = "effect";
    effect["target"] = "0.8";
    EXPECT_EQ(analyses::UnusedInputWarnings(power, Read(power, effect)),
              (std::vector<std::string>{"the effect find does not use delta: left out"}));

    // The regression's own words, kept.
    const analyses::Analysis& regression = Named("regression");
    const Texts published = {{"form", "equation"},    {"k", "1"},        {"n", "100"},
                             {"intercept", "3"},      {"slopes", "0.5"}, {"see", "2"},
                             {"x_means", "10"},       {"x_sds", "3"},    {"y_mean", "8"},
                             {"corr", "1;0.5;0.5;1"}, {"case_x", "12"},  {"case_y", "4"}};
    const analyses::Outcome outcome = analyses::Run(Read(regression, published));
    EXPECT_EQ(outcome.Warnings,
              (std::vector<std::string>{"the equation form does not use y_mean, corr: left out"}));
}

// Counts are whole numbers in the declaration, so that a form refuses 20.5
// as it is typed; the reader refuses it in the whole-number words.
TEST(FormModel, CountsAreWholeNumbers) {
    const analyses::Analysis& power = Named("power");
    for (const char* name : {"n", "m", "k", "curve_max_n"})
        EXPECT_EQ(power.FindInput(name)->Kind, analyses::InputKind::WholeNumber) << name;
    Texts half = PowerDeficit();
    half["n"] = "20.5";
    const analyses::RequestReading reading =
        analyses::ReadInputs(power, half, input::FieldSource::Table);
    ASSERT_FALSE(reading.Ok());
    EXPECT_EQ(reading.Refused->Input, "n");
    EXPECT_EQ(reading.Refused->Message, "'20.5' is not a whole number");
    half["n"] = "20";
    half["k"] = "7";
    half["test"] = "profile";
    const analyses::RequestReading seven =
        analyses::ReadInputs(power, half, input::FieldSource::Table);
    ASSERT_FALSE(seven.Ok());
    EXPECT_EQ(seven.Refused->Message, "the value must be from 2 to 6, not 7");
}

Texts ProfileNorms() {
    return {{"k", "3"},
            {"means", "45.2;9.8;13.1"},
            {"sds", "8.4;2.9;1.7"},
            {"corr", "1;0.78;0.42;0.78;1;0.47;0.42;0.47;1"},
            {"scores", "30;4;12"}};
}

// The names of a list's members: read trimmed, as many as the list, none
// empty; the reports and the chart write them where they numbered the
// members, and a blank list keeps the numbers and the bytes.
TEST(FormModel, NamesOfTheMembersOfAList) {
    const analyses::Analysis& profile = Named("profile");
    const struct {
        const char* names;
        const char* refusal; // empty: read
    } cases[] = {
        {" Digit span ; Vocabulary;Trails B ", ""},
        {"A;B", "needs 3 names separated by ';', not 2"},
        {"A;;C", "name 2 is empty"},
        {"A; ;C", "name 2 is empty"},
    };
    for (const auto& c : cases) {
        Texts texts = ProfileNorms();
        texts["test_names"] = c.names;
        const analyses::RequestReading reading =
            analyses::ReadInputs(profile, texts, input::FieldSource::Table);
        if (*c.refusal == '\0') {
            ASSERT_TRUE(reading.Ok()) << c.names;
            EXPECT_EQ(reading.Read.Input("test_names").Texts,
                      (std::vector<std::string>{"Digit span", "Vocabulary", "Trails B"}));
        } else {
            ASSERT_FALSE(reading.Ok()) << c.names;
            EXPECT_EQ(reading.Refused->Input, "test_names");
            EXPECT_EQ(reading.Refused->Message, c.refusal);
        }
    }

    analyses::Request numbered = Read(profile, ProfileNorms());
    numbered.WithChart = true;
    Texts texts = ProfileNorms();
    texts["test_names"] = "Digit span;Vocabulary;Trails B";
    analyses::Request named = Read(profile, texts);
    named.WithChart = true;
    const analyses::Outcome plain = analyses::Run(numbered);
    const analyses::Outcome withNames = analyses::Run(named);
    const std::string before = Joined(plain.ReportLines);
    const std::string after = Joined(withNames.ReportLines);
    EXPECT_NE(before.find(" Test 2: deviation = "), std::string::npos);
    EXPECT_EQ(before.find("Names of the tests"), std::string::npos);
    EXPECT_NE(after.find(" Vocabulary: deviation = "), std::string::npos);
    EXPECT_EQ(after.find(" Test 2:"), std::string::npos);
    EXPECT_NE(after.find(" Names of the tests= Digit span;Vocabulary;Trails B"), std::string::npos);
    const auto labels = [](const analyses::Outcome& outcome) {
        std::vector<std::string> texts;
        for (const chart::Text& text : outcome.Chart->Texts)
            texts.push_back(text.Content);
        return texts;
    };
    EXPECT_TRUE(Has(labels(plain), "Test 3"));
    EXPECT_TRUE(Has(labels(withNames), "Trails B"));
    EXPECT_FALSE(Has(labels(withNames), "Test 3"));

    const analyses::Analysis& covariates = Named("covariates");
    Texts difference = {{"test", "difference_raw"},
                        {"k", "2"},
                        {"m", "1"},
                        {"n", "30"},
                        {"means", "100;100;12"},
                        {"sds", "15;15;3"},
                        {"corr", "1;0.6;0.3;0.6;1;0.3;0.3;0.3;1"},
                        {"case_tasks", "80;95"},
                        {"case_covs", "12"}};
    const std::string unnamed = Joined(analyses::Run(Read(covariates, difference)).ReportLines);
    difference["task_names"] = "Naming;Fluency";
    const std::string report = Joined(analyses::Run(Read(covariates, difference)).ReportLines);
    EXPECT_NE(unnamed.find("(Task 1 minus Task 2)"), std::string::npos);
    EXPECT_EQ(unnamed.find("Names of the tasks"), std::string::npos);
    EXPECT_NE(report.find("(Naming minus Fluency)"), std::string::npos);
    EXPECT_NE(report.find(" Mean on Fluency = "), std::string::npos);
    EXPECT_EQ(report.find("Task 1"), std::string::npos);
}

// The size of the inputs holding one role, as the terms of their SizedBy
// (a single number counts as "1"), sorted: the patient's scores and the
// controls' means and standard deviations must come in the same tests.
std::multiset<std::string> RoleSize(const analyses::Analysis& analysis, analyses::SampleRole role) {
    std::multiset<std::string> terms;
    for (const analyses::InputSpec& input : analysis.Inputs) {
        if (input.Role != role)
            continue;
        if (input.SizedBy.empty())
            terms.insert("1");
        for (const std::string& by : input.SizedBy)
            terms.insert(by);
    }
    return terms;
}

// What a front end gathering the patient's scores and the controls' summary
// under one name each relies on: the same tests in each, one count, and a
// correlation that fits the tests (one number for two of them, else a matrix
// of as many rows).
TEST(FormModel, SampleRolesGatherTheSameTests) {
    using analyses::SampleRole;
    for (const analyses::Analysis* analysis : analyses::AllAnalyses()) {
        SCOPED_TRACE(analysis->Name);
        const std::multiset<std::string> means = RoleSize(*analysis, SampleRole::ControlMeans);
        if (!means.empty()) {
            EXPECT_EQ(RoleSize(*analysis, SampleRole::PatientScores), means);
            EXPECT_EQ(RoleSize(*analysis, SampleRole::ControlSds), means);
            int correlations = 0;
            for (const analyses::InputSpec& input : analysis->Inputs) {
                if (input.Role != SampleRole::ControlCorrelations)
                    continue;
                ++correlations;
                if (input.Kind == analyses::InputKind::Correlation) {
                    EXPECT_EQ(means, (std::multiset<std::string>{"1", "1"}));
                } else {
                    EXPECT_EQ(input.Kind, analyses::InputKind::CorrelationMatrix);
                    EXPECT_EQ(
                        std::multiset<std::string>(input.SizedBy.begin(), input.SizedBy.end()),
                        means);
                }
            }
            EXPECT_EQ(correlations, 1);
        }
        int counts = 0;
        for (const analyses::InputSpec& input : analysis->Inputs)
            if (input.Role == SampleRole::ControlCount) {
                ++counts;
                EXPECT_EQ(input.Kind, analyses::InputKind::WholeNumber);
            }
        EXPECT_LE(counts, 1);
    }
}

// Every column a single test names is one the table holds, with a name for
// each degree of freedom, and the worked example fills each test it always
// has.
TEST(FormModel, SingleTestsNameTheTablesColumns) {
    for (const analyses::Analysis* analysis : analyses::AllAnalyses()) {
        std::set<std::string> columns;
        for (const analyses::OutputSpec& output : analysis->Outputs)
            columns.insert(output.Column);
        for (const analyses::TestSpec& test : analysis->Tests) {
            SCOPED_TRACE(analysis->Name + " " + test.Name);
            EXPECT_FALSE(test.Method.empty());
            EXPECT_EQ(test.Parameters.size(), test.ParameterNames.size());
            std::vector<std::string> named = test.Parameters;
            for (const std::string& column :
                 {test.Statistic, test.P, test.Estimate, test.Lower, test.Upper, test.WhenColumn})
                if (!column.empty())
                    named.push_back(column);
            for (const std::string& column : named)
                EXPECT_EQ(columns.count(column), 1u) << column;
            EXPECT_FALSE(test.P.empty());
            EXPECT_EQ(test.Estimate.empty(), test.EstimateName.empty());
        }
    }
    EXPECT_EQ(Named("dissociation").Tests.size(), 4u);
    EXPECT_TRUE(Named("power").Tests.empty());
}

} // namespace
