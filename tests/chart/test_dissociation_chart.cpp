// SPDX-License-Identifier: BSD-3-Clause
// The two-test chart's layout: points, ellipses and labels as the report's, texts inside the page.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "chart/dissociation_chart.h"
#include "dissociation/analysis_run.h"
#include "support_chart.h"

namespace {

using chart_test::Chart;
using chart_test::Draw;
using chart_test::Drawn;
using chart_test::Example;
using chart_test::LayoutCase;
using chart_test::LayoutCases;
using chart_test::MakeExample;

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
        const Drawn d = Draw(MakeExample(third, dissociation::DifferenceTest::Udt));
        const dissociation::AnalysisResults& r = d.Results;
        const chart::ChartLayout& c = d.Layout;
        // The pair, in z units from the controls' means (the page's y points down).
        EXPECT_NEAR((d.Chart.PatientPair.X - d.Chart.ControlMeans.X) / d.Chart.PairUnit, r.ZScoreX,
                    1e-12);
        EXPECT_NEAR((d.Chart.ControlMeans.Y - d.Chart.PatientPair.Y) / d.Chart.PairUnit, r.ZScoreY,
                    1e-12);
        // The two task rows share one z axis, whose 0 is the control mean's line.
        EXPECT_NEAR((d.Chart.PatientOnX.X - d.Chart.PatientOnY.X) / d.Chart.TaskUnit,
                    r.ZScoreX - r.ZScoreY, 1e-12);
        bool meanLineFound = false;
        for (const chart::Line& line : c.Lines) {
            if (line.Width == 1.5 && line.From.X == line.To.X) {
                meanLineFound = true;
                EXPECT_NEAR((d.Chart.PatientOnX.X - line.From.X) / d.Chart.TaskUnit, r.ZScoreX,
                            1e-12);
            }
        }
        EXPECT_TRUE(meanLineFound);
        // The patient's three markers are the drawing's markers.
        ASSERT_EQ(c.Markers.size(), 3u);
        EXPECT_EQ(c.Markers[2].Centre.X, d.Chart.PatientPair.X);
    }
}

TEST_F(Chart, EllipsesFollowTheCorrelation) {
    for (const bool third : {false, true}) {
        const Example e = MakeExample(third, dissociation::DifferenceTest::Rsdt);
        const double r = e.Inputs.CorrelationXY;
        const Drawn d = Draw(e);
        ASSERT_EQ(d.Layout.Ellipses.size(), 2u);
        const double coverage[2] = {0.95, 0.50};
        for (int k = 0; k < 2; ++k) {
            const chart::Ellipse& e = d.Layout.Ellipses[static_cast<std::size_t>(k)];
            const double c = -2 * std::log(1 - coverage[k]);
            EXPECT_EQ(e.AngleDegrees, 45); // along the identity line
            EXPECT_EQ(e.Centre.X, d.Chart.ControlMeans.X);
            EXPECT_EQ(e.Centre.Y, d.Chart.ControlMeans.Y);
            EXPECT_NEAR(e.RadiusAlong / d.Chart.PairUnit, std::sqrt(c * (1 + r)), 1e-12);
            EXPECT_NEAR(e.RadiusAcross / d.Chart.PairUnit, std::sqrt(c * (1 - r)), 1e-12);
            EXPECT_NEAR(e.RadiusAlong / e.RadiusAcross, std::sqrt((1 + r) / (1 - r)), 1e-12);
        }
        // The 95% ellipse is drawn solid, the 50% one dashed.
        EXPECT_EQ(d.Layout.Ellipses[0].Style, chart::Stroke::Solid);
        EXPECT_EQ(d.Layout.Ellipses[1].Style, chart::Stroke::Dashed);
    }
}

// Every number on the chart is printed as the report prints it.
TEST_F(Chart, LabelsAreTheReportsNumbers) {
    const Drawn rsdt = Draw(MakeExample(false, dissociation::DifferenceTest::Rsdt));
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
    const Drawn udt = Draw(MakeExample(true, dissociation::DifferenceTest::Udt));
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
    Example e = MakeExample(false, dissociation::DifferenceTest::Rsdt);
    EXPECT_FALSE(HasText(Draw(e).Layout, "Patient AB / seen in May"));
    e.Report.NotesLines = {"Patient AB", "seen in May"};
    EXPECT_TRUE(HasText(Draw(e).Layout, "Patient AB / seen in May"));
}

// Every text inside the page, none over another, none over the patient's
// points or the shaded strips, none crossed by a line or an ellipse.
TEST_F(Chart, TextsStayInsideThePageClearOfTheDrawing) {
    for (const LayoutCase& c : LayoutCases()) {
        const dissociation::AnalysisInputs& in = c.Input.Inputs;
        SCOPED_TRACE(std::string(c.Name) + ": z " + std::to_string(in.CaseX) + ", " +
                     std::to_string(in.CaseY) + ", r " + std::to_string(in.CorrelationXY) +
                     (in.Test == dissociation::DifferenceTest::Udt ? ", udt" : ", rsdt"));
        const Drawn d = Draw(c.Input);
        ASSERT_EQ(d.Layout.Markers.size(), 3u);
        chart_test::ExpectTextsPlaced(d.Layout);
    }
}

const chart::Text* TextNamed(const chart::ChartLayout& layout, const std::string& content) {
    for (const chart::Text& t : layout.Texts) {
        if (t.Content == content)
            return &t;
    }
    return nullptr;
}

double Distance(const chart::Point& p, const chart_test::Area& a) {
    const double dx = std::max({a.Left - p.X, 0.0, p.X - a.Right});
    const double dy = std::max({a.Top - p.Y, 0.0, p.Y - a.Bottom});
    return std::hypot(dx, dy);
}

double Distance(const std::vector<chart::Point>& outline, const chart_test::Area& a) {
    double nearest = 1e300;
    for (const chart::Point& p : outline)
        nearest = std::min(nearest, Distance(p, a));
    return nearest;
}

bool InsideEllipse(const chart::Ellipse& e, const chart::Point& p) {
    const double turn = e.AngleDegrees * chart_test::kPi / 180;
    const double dx = p.X - e.Centre.X;
    const double dy = p.Y - e.Centre.Y;
    const double u = (dx * std::cos(turn) - dy * std::sin(turn)) / e.RadiusAlong;
    const double v = (dx * std::sin(turn) + dy * std::cos(turn)) / e.RadiusAcross;
    return u * u + v * v < 1;
}

std::vector<chart::Point> Corners(const chart_test::Area& a) {
    return {{a.Left, a.Top}, {a.Right, a.Top}, {a.Left, a.Bottom}, {a.Right, a.Bottom}};
}

double Distance(const std::vector<chart::Point>& points, const chart::Point& p) {
    double nearest = 1e300;
    for (const chart::Point& q : points)
        nearest = std::min(nearest, std::hypot(q.X - p.X, q.Y - p.Y));
    return nearest;
}

// Whether a line leads from `target` (points within `reach` of it) to within
// a few units of the label's area.
bool Leads(const chart::ChartLayout& layout, const std::vector<chart::Point>& target, double reach,
           const chart_test::Area& label) {
    for (const chart::Line& line : layout.Lines) {
        for (const auto& [from, to] :
             {std::pair{line.From, line.To}, std::pair{line.To, line.From}}) {
            if (Distance(target, from) <= reach && Distance(to, label) <= 5)
                return true;
        }
    }
    return false;
}

// Each label names what it stands beside: an ellipse's label within a few
// units of its own outline and nearer it than the other's ("95% of controls"
// outside the 50% ellipse, "50%" inside the 95% one), the identity line's
// label beside that line, the patient's beside the point. Where there is no
// room beside, a line leads from the label to what it names. The labels other
// than the patient's keep apart from the patient's point. That no stroke
// crosses them is the placement check's.
TEST_F(Chart, LabelsStandBesideWhatTheyName) {
    int leaders = 0;
    for (const LayoutCase& c : LayoutCases()) {
        const dissociation::AnalysisInputs& in = c.Input.Inputs;
        SCOPED_TRACE(std::string(c.Name) + ": z " + std::to_string(in.CaseX) + ", " +
                     std::to_string(in.CaseY) + ", r " + std::to_string(in.CorrelationXY) +
                     (in.Test == dissociation::DifferenceTest::Udt ? ", udt" : ", rsdt"));
        const Drawn drawn = Draw(c.Input);
        const chart::ChartLayout& layout = drawn.Layout;
        ASSERT_EQ(layout.Ellipses.size(), 2u);
        const chart::Ellipse& outer = layout.Ellipses[0];
        const chart::Ellipse& inner = layout.Ellipses[1];
        const std::vector<chart::Point> outlines[] = {chart_test::Outline(outer),
                                                      chart_test::Outline(inner)};
        const auto apart = [&](const chart::Text& text) {
            EXPECT_GE(Distance(drawn.Chart.PatientPair, chart_test::TextArea(text)), 20)
                << chart_test::Describe(text);
        };
        const struct {
            const char* label;
            std::size_t own;
        } named[] = {{"95% of controls", 0}, {"50%", 1}};
        for (const auto& [label, own] : named) {
            const chart::Text* text = TextNamed(layout, label);
            ASSERT_NE(text, nullptr) << label;
            apart(*text);
            const chart_test::Area a = chart_test::TextArea(*text);
            if (Leads(layout, outlines[own], 1.5, a)) {
                ++leaders;
                continue;
            }
            const double mine = Distance(outlines[own], a);
            const double other = Distance(outlines[1 - own], a);
            EXPECT_LE(mine, 12) << chart_test::Describe(*text);
            EXPECT_LT(mine, other) << chart_test::Describe(*text);
            for (const chart::Point& corner : Corners(a)) {
                if (own == 0)
                    EXPECT_FALSE(InsideEllipse(inner, corner)) << chart_test::Describe(*text);
                else
                    EXPECT_TRUE(InsideEllipse(outer, corner)) << chart_test::Describe(*text);
            }
        }

        const chart::Line* identity = nullptr;
        for (const chart::Line& line : layout.Lines) {
            if (line.Style == chart::Stroke::Dashed && line.From.Y != line.To.Y)
                identity = &line;
        }
        ASSERT_NE(identity, nullptr);
        const chart::Text* same = TextNamed(layout, "same z on both tests");
        ASSERT_NE(same, nullptr);
        apart(*same);
        std::vector<chart::Point> onIdentity;
        for (int k = 0; k <= 600; ++k) {
            const double t = k / 600.0;
            onIdentity.push_back({identity->From.X + t * (identity->To.X - identity->From.X),
                                  identity->From.Y + t * (identity->To.Y - identity->From.Y)});
        }
        if (Leads(layout, onIdentity, 1.5, chart_test::TextArea(*same)))
            ++leaders;
        else
            EXPECT_LE(Distance(onIdentity, chart_test::TextArea(*same)), 12)
                << chart_test::Describe(*same);

        const chart::Text* patient = TextNamed(layout, "patient");
        ASSERT_NE(patient, nullptr);
        const chart_test::Area a = chart_test::TextArea(*patient);
        if (Leads(layout, {drawn.Chart.PatientPair}, layout.Markers[2].Radius + 3, a))
            ++leaders;
        else
            EXPECT_LE(Distance(drawn.Chart.PatientPair, a), 35) << chart_test::Describe(*patient);
    }
    // Most labels stand beside what they name without a leader.
    EXPECT_LT(leaders, static_cast<int>(LayoutCases().size()));
}

// Notes too long for one line are cut at a character's end, with "...".
TEST_F(Chart, LongNotesAreShortened) {
    Example e = MakeExample(false, dissociation::DifferenceTest::Rsdt);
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
