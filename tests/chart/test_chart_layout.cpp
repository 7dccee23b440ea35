// SPDX-License-Identifier: BSD-3-Clause
// The chart's layout: points, ellipses and labels as the report's, texts inside the page.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/analysis_run.h"
#include "chart/chart_layout.h"
#include "support_chart.h"

namespace {

using chart_test::Chart;
using chart_test::Draw;
using chart_test::Drawn;
using chart_test::Example;
using chart_test::LayoutCase;
using chart_test::LayoutCases;
using chart_test::MakeExample;

// The chart labels its axes with the two score fields' captions.
const char* const kCaptionX = "Individual's test score on Test X:";
const char* const kCaptionY = "Individual's test score on Test Y:";

bool HasText(const chart::ChartLayout& layout, const std::string& text) {
    for (const chart::Text& t : layout.Texts) {
        if (t.Content == text)
            return true;
    }
    return false;
}

TEST_F(Chart, PatientPointsStandAtTheirZScores) {
    for (const bool third : {false, true}) {
        SCOPED_TRACE(third ? "third example" : "first example");
        const Drawn d = Draw(MakeExample(third, analysis::DifferenceTest::Udt));
        const analysis::AnalysisResults& r = d.Results;
        const chart::ChartLayout& c = d.Layout;
        // The pair, in z units from the controls' means (the page's y points down).
        EXPECT_NEAR((c.PatientPair.X - c.ControlMeans.X) / c.PairUnit, r.ZScoreX, 1e-12);
        EXPECT_NEAR((c.ControlMeans.Y - c.PatientPair.Y) / c.PairUnit, r.ZScoreY, 1e-12);
        // The two task rows share one z axis, whose 0 is the control mean's line.
        EXPECT_NEAR((c.PatientOnX.X - c.PatientOnY.X) / c.TaskUnit, r.ZScoreX - r.ZScoreY, 1e-12);
        bool meanLineFound = false;
        for (const chart::Line& line : c.Lines) {
            if (line.Width == 1.5 && line.From.X == line.To.X) {
                meanLineFound = true;
                EXPECT_NEAR((c.PatientOnX.X - line.From.X) / c.TaskUnit, r.ZScoreX, 1e-12);
            }
        }
        EXPECT_TRUE(meanLineFound);
        // The patient's three markers are the drawing's markers.
        ASSERT_EQ(c.Markers.size(), 3u);
        EXPECT_EQ(c.Markers[2].Centre.X, c.PatientPair.X);
    }
}

TEST_F(Chart, EllipsesFollowTheCorrelation) {
    for (const bool third : {false, true}) {
        const Example e = MakeExample(third, analysis::DifferenceTest::Rsdt);
        const double r = e.Inputs.CorrelationXY;
        const Drawn d = Draw(e);
        ASSERT_EQ(d.Layout.Ellipses.size(), 2u);
        const double coverage[2] = {0.95, 0.50};
        for (int k = 0; k < 2; ++k) {
            const chart::Ellipse& e = d.Layout.Ellipses[static_cast<std::size_t>(k)];
            const double c = -2 * std::log(1 - coverage[k]);
            EXPECT_EQ(e.AngleDegrees, 45); // along the identity line
            EXPECT_EQ(e.Centre.X, d.Layout.ControlMeans.X);
            EXPECT_EQ(e.Centre.Y, d.Layout.ControlMeans.Y);
            EXPECT_NEAR(e.RadiusAlong / d.Layout.PairUnit, std::sqrt(c * (1 + r)), 1e-12);
            EXPECT_NEAR(e.RadiusAcross / d.Layout.PairUnit, std::sqrt(c * (1 - r)), 1e-12);
            EXPECT_NEAR(e.RadiusAlong / e.RadiusAcross, std::sqrt((1 + r) / (1 - r)), 1e-12);
        }
        // The 95% ellipse is drawn solid, the 50% one dashed.
        EXPECT_EQ(d.Layout.Ellipses[0].Style, chart::Stroke::Solid);
        EXPECT_EQ(d.Layout.Ellipses[1].Style, chart::Stroke::Dashed);
    }
}

// Every number on the chart is printed as the report prints it.
TEST_F(Chart, LabelsAreTheReportsNumbers) {
    const Drawn rsdt = Draw(MakeExample(false, analysis::DifferenceTest::Rsdt));
    const std::vector<std::string> rsdtLabels = {
        "z = -2.000",
        "z = -0.333",
        "Controls below: 3.293011% (95% CI = 0.289469% to 11.067499% )",
        "Controls below: 37.425447% (95% CI = 21.771419% to 54.835841% )",
        "Revised Standardized Difference Test: t = 1.737, p(two-tailed)= 0.09854, df = 19",
        "Controls with a more extreme discrepancy: 4.926792%",
        "The patient does not fulfil the criteria for either a strong or classical dissociation",
        "Individual's test score on Test X",
        "Individual's test score on Test X (z)",
        "Individual's test score on Test Y (z)",
    };
    for (const std::string& label : rsdtLabels)
        EXPECT_TRUE(HasText(rsdt.Layout, label)) << label;
    const Drawn udt = Draw(MakeExample(true, analysis::DifferenceTest::Udt));
    const std::vector<std::string> udtLabels = {
        "z = -2.500",
        "z = -0.200",
        "Unstandardized difference test: t = -2.726, p(two-tailed)= 0.01075, df = 29",
        "Controls with a more extreme discrepancy: 0.537649% (95% CI = 0.018508% to 2.434407% )",
        "The patient's pattern of performance fulfils the criteria for a CLASSICAL dissociation",
    };
    for (const std::string& label : udtLabels)
        EXPECT_TRUE(HasText(udt.Layout, label)) << label;

    // And each of those texts, after its lead words, stands in the report.
    for (const Drawn* d : {&rsdt, &udt}) {
        for (const chart::Text& text : d->Layout.Texts) {
            for (const char* lead :
                 {"z = ", "Controls below: ", "Controls with a more extreme discrepancy: ",
                  "Revised Standardized Difference Test: ", "Unstandardized difference test: "}) {
                if (text.Content.rfind(lead, 0) != 0)
                    continue;
                const std::string number = text.Content.substr(std::string(lead).size());
                if (std::string(lead) == "z = ")
                    EXPECT_NE(d->Report.find("z score = " + number), std::string::npos) << number;
                else
                    EXPECT_NE(d->Report.find(number), std::string::npos) << number;
            }
        }
    }
}

TEST_F(Chart, NotesStandUnderTheTitle) {
    Example e = MakeExample(false, analysis::DifferenceTest::Rsdt);
    EXPECT_FALSE(HasText(Draw(e).Layout, "Patient AB / seen in May"));
    e.Report.NotesLines = {"Patient AB", "seen in May"};
    EXPECT_TRUE(HasText(Draw(e).Layout, "Patient AB / seen in May"));
}

// Every text inside the page, none over another, and no label over the
// patient's points (drawn with a 1.5-unit outline; 3 units of air around them).
TEST_F(Chart, TextsStayInsideThePageAndClearOfThePatient) {
    for (const LayoutCase& c : LayoutCases()) {
        const analysis::AnalysisInputs& in = c.Input.Inputs;
        SCOPED_TRACE(std::string(c.Name) + ": z " + std::to_string(in.CaseX) + ", " +
                     std::to_string(in.CaseY) + ", r " + std::to_string(in.CorrelationXY) +
                     (in.Test == analysis::DifferenceTest::Udt ? ", udt" : ", rsdt"));
        const Drawn d = Draw(c.Input);
        ASSERT_EQ(d.Layout.Markers.size(), 3u);
        chart_test::ExpectTextsPlaced(d.Layout);
    }
}

// Notes too long for one line are cut at a character's end, with "...".
TEST_F(Chart, LongNotesAreShortened) {
    Example e = MakeExample(false, analysis::DifferenceTest::Rsdt);
    e.Report.NotesLines = {std::string(100, 'a'), std::string(60, '\xE9')}; // Latin-1
    const Drawn d = Draw(e);
    const auto notes = std::find_if(d.Layout.Texts.begin(), d.Layout.Texts.end(),
                                    [](const chart::Text& t) { return t.Content[0] == 'a'; });
    ASSERT_NE(notes, d.Layout.Texts.end());
    const std::string& shown = notes->Content;
    ASSERT_GT(shown.size(), 110u);
    EXPECT_EQ(shown.substr(0, 103), std::string(100, 'a') + " / ");
    EXPECT_EQ(shown.substr(shown.size() - 5), "\xC3\xA9...");
    EXPECT_EQ(chart::Utf8Content(shown), shown); // whole characters only
}

TEST(ChartText, Utf8Content) {
    const std::pair<std::string, std::string> rows[] = {
        {"plain", "plain"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}, // UTF-8 stays
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},         // Latin-1 becomes UTF-8
        {"\xE2\x82\xAC and \xF0\x9F\x98\x80", "\xE2\x82\xAC and \xF0\x9F\x98\x80"},
        {"\xC3", "\xC3\x83"},                                     // a cut sequence
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                         // an overlong form
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},             // a surrogate
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"}, // beyond U+10FFFF
        {"a\x01"
         "b\x1F",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"}, // forbidden in XML
        {std::string("a\0b", 3), "a\xEF\xBF\xBD"
                                 "b"},
        {"\xEF\xBF\xBE", "\xEF\xBF\xBD"}, // U+FFFE
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(chart::Utf8Content(in), out) << in;
}

} // namespace
