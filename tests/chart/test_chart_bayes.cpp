// SPDX-License-Identifier: BSD-3-Clause
// The chart with the Bayesian estimates: each task's credible interval under
// its classical percentage, in the report's numbers, placed like every other
// text; without them (or where an estimate is not available), the classical
// picture as it was.

#include <QByteArray>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/chart_svg.h"
#include "chart/dissociation_chart.h"
#include "dissociation/report.h"
#include "montecarlo/bayes_estimates.h"
#include "montecarlo/bayes_report.h"
#include "support_chart.h"

namespace {

using chart_test::Chart;
using chart_test::Draw;
using chart_test::Drawn;
using chart_test::EstimatesOf;
using chart_test::Example;
using chart_test::LayoutCase;
using chart_test::LayoutCases;
using chart_test::MakeExample;

const char* const kLead = "Bayesian: ";

std::vector<const chart::Text*> BayesianTexts(const chart::ChartLayout& layout) {
    std::vector<const chart::Text*> found;
    for (const chart::Text& t : layout.Texts) {
        if (t.Content.rfind(kLead, 0) == 0)
            found.push_back(&t);
    }
    return found;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// The texts of a layout other than the Bayesian ones, in order.
std::vector<std::string> ClassicalTexts(const chart::ChartLayout& layout) {
    std::vector<std::string> texts;
    for (const chart::Text& t : layout.Texts) {
        if (t.Content.rfind(kLead, 0) != 0)
            texts.push_back(t.Content + " @" + std::to_string(t.At.X) + "," +
                            std::to_string(t.At.Y));
    }
    return texts;
}

// The first worked example: each task's Bayesian percentage and its credible
// interval, with the report section's own numbers, under its classical line.
TEST_F(Chart, BayesianIntervalsStandUnderEachTask) {
    const Example e = MakeExample(false, dissociation::DifferenceTest::Rsdt);
    const montecarlo::BayesEstimates bayes = EstimatesOf(e);
    ASSERT_TRUE(bayes.DeficitX.Available);
    ASSERT_TRUE(bayes.DeficitY.Available);
    const Drawn d = Draw(e, &bayes);
    const std::string section = Joined(montecarlo::ComposeBayesSection(bayes, '.'));

    const std::vector<const chart::Text*> texts = BayesianTexts(d.Layout);
    ASSERT_EQ(texts.size(), 2u);
    const montecarlo::BayesEstimate* estimates[] = {&bayes.DeficitX, &bayes.DeficitY};
    const chart::Point rows[] = {d.Chart.PatientOnX, d.Chart.PatientOnY};
    for (int k = 0; k < 2; ++k) {
        const montecarlo::BayesEstimate& b = *estimates[k];
        const std::string percent = dissociation::PercentText(b.Percent, '.');
        const std::string lower = dissociation::PercentText(b.PercentLower, '.');
        const std::string upper = dissociation::PercentText(b.PercentUpper, '.');
        EXPECT_EQ(texts[k]->Content,
                  kLead + percent + " (95% credible interval " + lower + " to " + upper + ")");
        // The same numbers as the report's section prints.
        EXPECT_NE(section.find(" " + percent + " (95% credible interval = " + lower + " to " +
                               upper + " )"),
                  std::string::npos)
            << texts[k]->Content;
        // Below the task's classical line, and above the next task's caption.
        const chart::Text* classical = nullptr;
        for (const chart::Text& t : d.Layout.Texts) {
            if (t.Content.rfind("Controls below: ", 0) == 0 && std::fabs(t.At.Y - rows[k].Y) < 40)
                classical = &t;
        }
        ASSERT_NE(classical, nullptr);
        EXPECT_GT(texts[k]->At.Y, classical->At.Y);
        EXPECT_LT(texts[k]->At.Y - rows[k].Y, 60);
    }
    // The first example's deficit on X: a percentage near the classical 3.29%.
    EXPECT_EQ(texts[0]->Content.substr(0, std::string(kLead).size() + 2),
              std::string(kLead) + "3.");

    // The Bayesian texts are the only texts the estimates add.
    EXPECT_EQ(ClassicalTexts(d.Layout), ClassicalTexts(Draw(e).Layout));
    EXPECT_EQ(d.Layout.Markers.size(), 3u);
}

// Each interval of z as a dashed bar on its task's z scale, between the
// classical line and the Bayesian text, with a tick at each end that lies on
// the axis.
TEST_F(Chart, BayesianBarsSpanTheCredibleIntervalOfZ) {
    for (const bool third : {false, true}) {
        SCOPED_TRACE(third ? "third example" : "first example");
        const Example e = MakeExample(third, dissociation::DifferenceTest::Udt);
        const montecarlo::BayesEstimates bayes = EstimatesOf(e);
        const Drawn d = Draw(e, &bayes);
        const Drawn plain = Draw(e);
        const chart::ChartLayout& c = d.Layout;
        // The lines the estimates add: a bar and two ticks for each task.
        ASSERT_EQ(c.Lines.size(), plain.Layout.Lines.size() + 6);
        const double meanX = d.Chart.PatientOnX.X - d.Results.ZScoreX * d.Chart.TaskUnit;
        const montecarlo::BayesEstimate* estimates[] = {&bayes.DeficitX, &bayes.DeficitY};
        const chart::Point rows[] = {d.Chart.PatientOnX, d.Chart.PatientOnY};
        const std::vector<const chart::Text*> texts = BayesianTexts(c);
        ASSERT_EQ(texts.size(), 2u);
        int bars = 0;
        for (const chart::Line& line : c.Lines) {
            // The pair panel's only dashed line is its diagonal.
            if (line.Style != chart::Stroke::Dashed || line.From.Y != line.To.Y)
                continue;
            for (int k = 0; k < 2; ++k) {
                if (line.From.Y <= rows[k].Y || line.From.Y >= texts[k]->At.Y)
                    continue;
                ++bars;
                EXPECT_NEAR((line.From.X - meanX) / d.Chart.TaskUnit, estimates[k]->ZLower, 1e-9);
                EXPECT_NEAR((line.To.X - meanX) / d.Chart.TaskUnit, estimates[k]->ZUpper, 1e-9);
                // Clear of the texts above and below it.
                for (const chart::Text& t : c.Texts) {
                    const chart_test::Area a = chart_test::TextArea(t);
                    EXPECT_FALSE(a.Top <= line.From.Y + 3 && a.Bottom >= line.From.Y - 3 &&
                                 a.Left < line.To.X && a.Right > line.From.X)
                        << chart_test::Describe(t);
                }
                // A tick at each end.
                int ticks = 0;
                for (const chart::Line& tick : c.Lines) {
                    if (tick.From.X == tick.To.X && tick.From.Y < line.From.Y &&
                        tick.To.Y > line.From.Y &&
                        (tick.From.X == line.From.X || tick.From.X == line.To.X))
                        ++ticks;
                }
                EXPECT_EQ(ticks, 2);
            }
        }
        EXPECT_EQ(bars, 2);
    }
}

// With the estimates, every case of the layout keeps its texts inside the
// page, clear of each other, of the patient's points and of the drawing (the
// credible intervals' bars and ticks too), in a document that parses back.
TEST_F(Chart, BayesianTextsStayInsideThePage) {
    for (const LayoutCase& c : LayoutCases()) {
        const dissociation::AnalysisInputs& in = c.Input.Inputs;
        SCOPED_TRACE(std::string(c.Name) + ": z " + std::to_string(in.CaseX) + ", " +
                     std::to_string(in.CaseY) + ", r " + std::to_string(in.CorrelationXY) +
                     (in.Test == dissociation::DifferenceTest::Udt ? ", udt" : ", rsdt"));
        const montecarlo::BayesEstimates bayes = EstimatesOf(c.Input);
        const Drawn d = Draw(c.Input, &bayes);
        ASSERT_EQ(d.Layout.Markers.size(), 3u);
        EXPECT_EQ(BayesianTexts(d.Layout).size(),
                  (bayes.DeficitX.Available ? 1u : 0u) + (bayes.DeficitY.Available ? 1u : 0u));
        chart_test::ExpectTextsPlaced(d.Layout);
        // Every line on the page.
        for (const chart::Line& line : d.Layout.Lines) {
            for (const chart::Point& p : {line.From, line.To})
                EXPECT_TRUE(p.X >= 0 && p.X <= chart::kWidth && p.Y >= 0 && p.Y <= chart::kHeight);
        }

        const std::string svg = chart::ChartSvg(d.Layout);
        QXmlStreamReader xml(QByteArray::fromStdString(svg));
        int texts = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("text"))
                ++texts;
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_EQ(texts, static_cast<int>(d.Layout.Texts.size()));
        EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(svg)).isValid());
    }
}

// The widest Bayesian line ("100.000000% ... 100.000000%)") still fits beside
// the other panel: a patient far above the controls on both tasks.
TEST_F(Chart, WidestBayesianTextsFit) {
    const Example e = chart_test::MakeZExample(10, 10, 0.6, dissociation::DifferenceTest::Rsdt);
    montecarlo::BayesEstimates bayes = EstimatesOf(e);
    for (montecarlo::BayesEstimate* b : {&bayes.DeficitX, &bayes.DeficitY}) {
        b->Percent = b->PercentLower = b->PercentUpper = 100;
    }
    const Drawn d = Draw(e, &bayes);
    ASSERT_EQ(BayesianTexts(d.Layout).size(), 2u);
    EXPECT_EQ(BayesianTexts(d.Layout)[0]->Content,
              "Bayesian: 100.000000% (95% credible interval 100.000000% to 100.000000%)");
    chart_test::ExpectTextsPlaced(d.Layout);
}

// Without the estimates, or where a task's estimate is not available, the
// picture is the classical one: the same document, byte for byte.
TEST_F(Chart, WithoutEstimatesThePictureIsTheClassicalOne) {
    for (const bool third : {false, true}) {
        const Example e = MakeExample(third, dissociation::DifferenceTest::Rsdt);
        const Drawn plain = Draw(e);
        const std::string classical = chart::ChartSvg(plain.Layout);
        EXPECT_EQ(chart::ChartSvg(chart::LayOutDissociationChart(e.Inputs, plain.Results,
                                                                 e.Report.NotesLines, nullptr)
                                      .Layout),
                  classical);
        EXPECT_TRUE(BayesianTexts(plain.Layout).empty());

        montecarlo::BayesEstimates bayes = EstimatesOf(e);
        bayes.DeficitX.Available = false;
        bayes.DeficitX.Reason = "an input is not a finite number";
        const Drawn onlyY = Draw(e, &bayes);
        ASSERT_EQ(BayesianTexts(onlyY.Layout).size(), 1u);
        EXPECT_GT(BayesianTexts(onlyY.Layout)[0]->At.Y, onlyY.Chart.PatientOnY.Y);
        EXPECT_EQ(onlyY.Layout.Lines.size(), plain.Layout.Lines.size() + 3);

        bayes.DeficitY.Available = false;
        EXPECT_EQ(chart::ChartSvg(Draw(e, &bayes).Layout), classical);
    }
}

} // namespace
