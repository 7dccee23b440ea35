// SPDX-License-Identifier: BSD-3-Clause
// What every analysis's report shares and what its lines must say: one
// opening for all (the title, the notes, INPUTS), the power report's word on
// an effect that points against the alternative, and the covariates chart's
// name for its interval; and the power plan's refusal of a far covariate.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "numerics/report_text.h"

namespace {

using Texts = std::map<std::string, std::string>;

analyses::Outcome RunWith(const std::string& name, const Texts& changes, const Texts& options = {},
                          const std::vector<std::string>& notes = {}, bool chart = false) {
    const analyses::Analysis* analysis = analyses::FindAnalysis(name);
    EXPECT_NE(analysis, nullptr) << name;
    Texts texts = analyses::ExampleTexts(*analysis);
    for (const auto& [input, text] : changes)
        texts[input] = text;
    analyses::RequestReading reading =
        analyses::ReadRequest(*analysis, texts, options, input::FieldSource::Table);
    EXPECT_TRUE(reading.Ok()) << name << ": " << reading.Refused->Message;
    reading.Read.Report.NotesLines = notes;
    reading.Read.WithChart = chart;
    return analyses::Run(reading.Read);
}

// Every report opens by the one rule: a blank line, its heading, a blank
// line, (a preface and a blank line,) the notes block, " INPUTS:". The notes
// go in exactly where the rule puts them and change nothing else, whatever
// the analysis.
TEST(ReportOpening, EveryAnalysisOpensItsReportByTheOneRule) {
    const std::vector<std::string> notes = {"first line", "second, line"};
    for (const analyses::Analysis* analysis : analyses::AllAnalyses()) {
        SCOPED_TRACE(analysis->Name);
        const std::vector<std::string> plain = RunWith(analysis->Name, {}).ReportLines;
        const std::vector<std::string> noted = RunWith(analysis->Name, {}, {}, notes).ReportLines;
        const auto inputs = std::find(plain.begin(), plain.end(), " INPUTS:");
        ASSERT_NE(inputs, plain.end());
        const std::size_t at = static_cast<std::size_t>(inputs - plain.begin());
        ASSERT_GE(at, 3u);
        EXPECT_EQ(plain[0], "");
        EXPECT_NE(plain[1], "");
        EXPECT_EQ(plain[at - 1], "");
        // The opening is ReportOpening's, with this report's heading and preface.
        const auto headingEnd = std::find(plain.begin() + 1, inputs, "");
        const std::vector<std::string> heading(plain.begin() + 1, headingEnd);
        std::vector<std::string> preface;
        if (headingEnd + 1 < inputs)
            preface.assign(headingEnd + 1, inputs - 1);
        EXPECT_EQ(std::vector<std::string>(plain.begin(), inputs + 1),
                  numerics::ReportOpening(heading, preface, {}));
        std::vector<std::string> expected = plain;
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at),
                        {" User's Notes: first line", std::string(15, ' ') + "second, line", " "});
        EXPECT_EQ(noted, expected);
    }
    // The two-test report's heading is the program's title, its preface the
    // citation.
    const std::vector<std::string> first = RunWith("dissociation", {}).ReportLines;
    EXPECT_EQ(first[1], "VESKARN.EXE: Testing for dissociations in single-case studies");
    EXPECT_EQ(first[3], " THIS PROGRAM IMPLEMENTS METHODS DEVELOPED IN THE FOLLOWING PAPER:");
}

// A one-sided power question whose effect points the other way is said so,
// in the report's outputs and among the warnings (the table's column and the
// page's); two-sided, an effect of 0, one in the alternative's direction, a
// test without an alternative and an effect to be found are not.
TEST(PowerReport, SaysWhenTheEffectsSignContradictsTheAlternative) {
    const struct {
        const char* row;
        Texts inputs;
        const char* words; // the contradiction; empty: none
    } cases[] = {
        {"deficit, less, positive delta",
         {{"alternative", "less"}, {"delta", "2"}},
         "the effect is positive, the other way from the alternative (less: the patient below "
         "the controls)"},
        {"deficit, greater, negative delta",
         {{"alternative", "greater"}, {"delta", "-1"}},
         "the effect is negative, the other way from the alternative (greater: the patient "
         "above the controls)"},
        {"deficit, less, negative delta", {{"alternative", "less"}, {"delta", "-2"}}, ""},
        {"deficit, greater, positive delta", {{"alternative", "greater"}, {"delta", "2"}}, ""},
        {"deficit, two-sided", {{"alternative", "two-sided"}, {"delta", "2"}}, ""},
        {"deficit, less, no effect", {{"alternative", "less"}, {"delta", "0"}}, ""},
        {"deficit, less, from scores above the mean",
         {{"alternative", "less"},
          {"delta", ""},
          {"case_x", "110"},
          {"mean_x", "100"},
          {"sd_x", "15"}},
         "the effect is positive, the other way from the alternative (less: the patient below "
         "the controls)"},
        {"difference, less, X above Y",
         {{"test", "difference"},
          {"alternative", "less"},
          {"delta", ""},
          {"case_x", "110"},
          {"mean_x", "100"},
          {"sd_x", "15"},
          {"case_y", "90"},
          {"mean_y", "100"},
          {"sd_y", "15"},
          {"r_xy", "0.5"}},
         "the effect is positive, the other way from the alternative (less: Task X lower than "
         "Task Y)"},
        {"covariates, greater, negative delta",
         {{"test", "covariates"},
          {"alternative", "greater"},
          {"delta", "-1.5"},
          {"m", "2"},
          {"lam_x", "0.5"}},
         "the effect is negative, the other way from the alternative (greater: the patient "
         "above the controls)"},
        {"effect to be found",
         {{"alternative", "less"}, {"delta", ""}, {"find", "effect"}, {"target", "0.8"}},
         ""},
        {"profile: no alternative",
         {{"test", "profile"}, {"alternative", ""}, {"delta", ""}, {"k", "3"}, {"delta2", "4"}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const analyses::Outcome outcome = RunWith("power", c.inputs);
        const std::string words = c.words;
        const std::string line = words.empty() ? "" : " T" + words.substr(1) + ".";
        const bool inReport = std::find(outcome.ReportLines.begin(), outcome.ReportLines.end(),
                                        line) != outcome.ReportLines.end();
        const bool anyLine =
            std::any_of(outcome.ReportLines.begin(), outcome.ReportLines.end(),
                        [](const std::string& l) { return l.find("the other way") != l.npos; });
        if (words.empty()) {
            EXPECT_FALSE(anyLine);
            EXPECT_TRUE(outcome.Warnings.empty());
            continue;
        }
        EXPECT_TRUE(inReport);
        EXPECT_EQ(outcome.Warnings, std::vector<std::string>{words});
        // Among the outputs, after the effect it speaks of.
        const auto outputs =
            std::find(outcome.ReportLines.begin(), outcome.ReportLines.end(), " OUTPUTS:");
        const auto said = std::find(outcome.ReportLines.begin(), outcome.ReportLines.end(), line);
        EXPECT_LT(outputs, said);
    }
}

// The covariates chart calls an exact test's interval a confidence interval
// and a Bayesian one a credible interval, and shows the report's percentage.
TEST(CovariatesChart, NamesTheIntervalOfTheTestComputed) {
    for (const char* test : {"deficit", "deficit_bayes"}) {
        SCOPED_TRACE(test);
        const bool bayes = std::string(test) == "deficit_bayes";
        const analyses::Outcome outcome =
            RunWith("covariates", {{"test", test}}, {{"iterations", "2000"}}, {}, true);
        ASSERT_TRUE(outcome.Chart.has_value());
        std::string texts;
        for (const chart::Text& text : outcome.Chart->Texts)
            texts += text.Content + "|";
        EXPECT_NE(texts.find(bayes ? "|95% credible|" : "|95% confidence|"), std::string::npos)
            << texts;
        // The percentage line, as the report prints it after its blank.
        const auto percent = std::find_if(
            outcome.ReportLines.rbegin(), outcome.ReportLines.rend(), [](const std::string& l) {
                return l.rfind(" ", 0) == 0 && l.find("% (95% ") != l.npos;
            });
        ASSERT_NE(percent, outcome.ReportLines.rend());
        EXPECT_NE(texts.find("|" + percent->substr(1) + "|"), std::string::npos) << texts;
        EXPECT_NE(texts.find(bayes ? "|Bayesian test: p(one-tailed)= " : "|t = "),
                  std::string::npos)
            << texts;
    }
}

// The covariates' power sums a series whose length grows with n·lam_x: a
// distance past any patient is refused by name, with the range that works,
// before the series is summed; the edge of the range runs.
TEST(PowerPlan, RefusesACovariateDistanceBeyondItsRange) {
    for (const char* far : {"100.5", "1000", "100000", "1000000000"}) {
        try {
            RunWith("power", {{"test", "covariates"}, {"m", "2"}, {"lam_x", far}});
            ADD_FAILURE() << far << ": not refused";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "lam_x must lie between 0 and 100") << far;
        }
    }
    EXPECT_NO_THROW(RunWith("power", {{"test", "covariates"}, {"m", "2"}, {"lam_x", "100"}}));
}

// Its integral costs about in proportion to n·lam_x: a power at n is refused
// past 10^6 at the largest n the row computes (the power curve's top: twice
// n), a smallest detectable effect (some sixty powers) past 2·10^4, each
// with the lam_x that works; at the edge the row runs.
TEST(PowerPlan, RefusesACovariateNoncentralityBeyondItsWork) {
    const struct {
        Texts changes;
        const char* refusal; // empty: computed
    } cases[] = {
        {{{"n", "50000"}, {"lam_x", "10.5"}},
         "lam_x = 10.50 with 100000 controls (up to the power curve's top) is beyond what is "
         "computed: n times lam_x must be at most 1000000, so lam_x at most 10.00 here"},
        {{{"n", "50000"}, {"lam_x", "10"}}, ""},
        {{{"n", "1000"}, {"lam_x", "10.5"}, {"curve_max_n", "100000"}},
         "lam_x = 10.50 with 100000 controls (up to the power curve's top) is beyond what is "
         "computed: n times lam_x must be at most 1000000, so lam_x at most 10.00 here"},
        {{{"n", "1000"}, {"lam_x", "21"}, {"target", "0.5"}, {"find", "effect"}, {"delta", ""}},
         "lam_x = 21.00 with 1000 controls is beyond what the search for the effect computes: "
         "n times lam_x must be at most 20000, so lam_x at most 20.00 here"},
        {{{"n", "1000"}, {"lam_x", "1"}, {"target", "0.5"}, {"find", "effect"}, {"delta", ""}}, ""},
        // Within the bound, a search whose powers are dear keeps to its budget.
        {{{"n", "1000"}, {"lam_x", "20"}, {"target", "0.5"}, {"find", "effect"}, {"delta", ""}},
         "target: the smallest effect with covariates that reaches a power of 0.5000 with n = "
         "1000 costs more than a row may take: give a smaller lam_x or n"},
    };
    for (const auto& c : cases) {
        Texts changes = {{"test", "covariates"}, {"m", "2"}};
        for (const auto& [input, text] : c.changes)
            changes[input] = text;
        const std::string what = changes["n"] + " " + changes["lam_x"];
        try {
            RunWith("power", changes);
            EXPECT_STREQ("", c.refusal) << what << ": not refused";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.refusal) << what;
        }
    }
}

} // namespace
