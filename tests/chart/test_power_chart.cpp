// SPDX-License-Identifier: BSD-3-Clause
// The power curve's chart: every text inside the page and clear of the
// others, the curve inside the plot, whatever the curve, target and limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/power_chart.h"

namespace {

using chart::PowerCurveInput;

bool BoxesMeet(const chart::Box& a, const chart::Box& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// A curve rising from `start` towards `limit` over n = low..high.
PowerCurveInput Rising(double low, double high, double start, double limit, bool simulated) {
    PowerCurveInput c;
    c.Title = "Power of the test for a deficit, one-tailed (the patient below the controls)";
    const int points = simulated ? 8 : 200;
    for (int i = 0; i < points; ++i) {
        const double n = low + (high - low) * i / (points - 1);
        const double p = limit - (limit - start) * std::exp(-(n - low) / 8);
        c.Points.push_back({n, p, simulated ? 0.01 : 0});
    }
    c.Simulated = simulated;
    c.HasLimit = true;
    c.Limit = limit;
    return c;
}

TEST(PowerChart, TextsStayInsideThePageAndClearOfEachOther) {
    std::vector<PowerCurveInput> cases;
    PowerCurveInput answer = Rising(2, 48, 0.2, 0.6388, false);
    answer.HasTarget = true;
    answer.Target = 0.6;
    answer.HasMark = true;
    answer.MarkN = 24;
    answer.MarkPower = 0.6013;
    answer.MarkLabel = "n needed = 24";
    cases.push_back(answer);
    PowerCurveInput nearTop = answer; // a target and limit close together near 1
    nearTop.Limit = 0.999;
    nearTop.Target = 0.99;
    nearTop.MarkPower = 0.9901;
    nearTop.MarkN = 47;
    nearTop.NotesLines = {std::string(300, 'x')};
    cases.push_back(nearTop);
    PowerCurveInput given = Rising(3, 40, 0.1, 0.44, true);
    given.HasLimit = false;
    given.HasMark = true;
    given.MarkN = 3;
    given.MarkPower = 0.1;
    given.MarkLabel = "n = 3";
    cases.push_back(given);
    PowerCurveInput low = Rising(2, 100000, 0.05, 0.06, false); // hardly any power
    low.HasTarget = true;
    low.Target = 0.5;
    cases.push_back(low);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const chart::ChartLayout layout = chart::LayOutPowerChart(cases[i], ',');
        std::vector<chart::Box> boxes;
        for (const chart::Text& text : layout.Texts) {
            const chart::Box b = chart::EstimatedBox(text);
            EXPECT_GE(b.Left, 0) << i << " " << text.Content;
            EXPECT_GE(b.Top, 0) << i << " " << text.Content;
            EXPECT_LE(b.Right, chart::kWidth) << i << " " << text.Content;
            EXPECT_LE(b.Bottom, chart::kHeight) << i << " " << text.Content;
            for (const chart::Box& other : boxes)
                EXPECT_FALSE(BoxesMeet(b, other)) << i << " " << text.Content;
            boxes.push_back(b);
        }
        for (const chart::Line& line : layout.Lines)
            for (const chart::Point& p : {line.From, line.To}) {
                EXPECT_GE(p.Y, chart::kPowerPlotTop - 1) << i;
                EXPECT_LE(p.Y, chart::kPowerPlotBottom + 6) << i;
            }
    }
}

TEST(PowerChart, MarksTheAnswerWithItsPowerAndTheTargetInTheReportsSeparator) {
    PowerCurveInput c = Rising(2, 48, 0.2, 0.6388, false);
    c.HasTarget = true;
    c.Target = 0.6;
    c.HasMark = true;
    c.MarkN = 24;
    c.MarkPower = 0.6013;
    c.MarkLabel = "n needed = 24";
    const chart::ChartLayout layout = chart::LayOutPowerChart(c, ',');
    std::vector<std::string> texts;
    for (const chart::Text& t : layout.Texts)
        texts.push_back(t.Content);
    for (const char* expected : {"n needed = 24 (power 0,6013)", "target 0,6000",
                                 "power with unlimited controls 0,6388", "Number of controls (n)"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    ASSERT_EQ(layout.Markers.size(), 1u);
    const double x = chart::kPowerPlotLeft +
                     (24.0 - 2) / (48 - 2) * (chart::kPowerPlotRight - chart::kPowerPlotLeft);
    EXPECT_NEAR(layout.Markers[0].Centre.X, x, 1e-9);
}

} // namespace
