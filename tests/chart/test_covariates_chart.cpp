// SPDX-License-Identifier: BSD-3-Clause
// The covariate chart: the patient's unadjusted and adjusted z on one axis,
// the adjusted z's interval beside it; every text inside the page and clear
// of the others, of the points, the shading and the strokes, for ordinary,
// extreme and off-scale values and long notes.

#include "chart/covariates_chart.h"

#include <gtest/gtest.h>

#include "support_chart.h"

namespace {

chart::CovariateChartInput Input(double unadjusted, double adjusted, double lower, double upper,
                                 bool credible) {
    chart::CovariateChartInput in;
    in.Title = "Task 1 allowing for covariates";
    in.Axis = "z on Task 1";
    in.UnadjustedZ = unadjusted;
    in.AdjustedZ = adjusted;
    in.Lower = lower;
    in.Upper = upper;
    const auto fixed = [](double z) { return numerics::FormatFixed(z, 3, '.'); };
    in.UnadjustedText = "z = " + fixed(unadjusted);
    in.AdjustedText = "z = " + fixed(adjusted) + " (95% " +
                      (credible ? "credible interval" : "CI") + " = " + fixed(lower) + " to " +
                      fixed(upper) + " )";
    in.Credible = credible;
    in.ResultText = credible ? "Bayesian test: p(one-tailed)= 0.08199 (p(two-tailed)= 0.16398)"
                             : "t = -1.416, p(one-tailed)= 0.08199, df = 43 (p(two-tailed)= "
                               "0.16398)";
    in.PercentCaption = "Estimated percentage of controls with the patient's covariate values "
                        "scoring lower on Task 1:";
    in.PercentText = std::string("8.199075% (95% ") + (credible ? "credible interval" : "CI") +
                     " = 2.556178% to 17.583439% )";
    return in;
}

TEST(CovariatesChart, PointsIntervalAndTextsStayPlaced) {
    std::vector<chart::CovariateChartInput> cases = {
        Input(-1.733, -1.446, -1.950, -0.931, false),
        Input(-7.2, -7.138, -10.280, -3.988, false),
        Input(2.9, 1.374, 1.084, 1.661, true),
        Input(0, 0, -0.4, 0.4, true),
        Input(-35, -28, -40, -16, false),
        Input(11.5, 12.5, 9, 15, true),
        Input(-1000.123456, 1000.123456, -2000.5, 2000.5, true),
    };
    chart::CovariateChartInput noted = cases.front();
    noted.NotesLines = {std::string(300, 'W'), "\xC3\xA9t\xC3\xA9"};
    noted.Title = std::string(120, 'T');
    cases.push_back(noted);
    for (const chart::CovariateChartInput& in : cases) {
        SCOPED_TRACE(in.AdjustedText);
        const chart::ChartLayout layout = chart::LayOutCovariateChart(in);
        chart_test::ExpectTextsPlaced(layout);
        ASSERT_EQ(layout.Markers.size(), 2u);
        // Both points on the axis's scale (an off-scale one at its end), in
        // the order of their z.
        const chart::Point unadjustedPoint = layout.Markers[0].Centre;
        const chart::Point adjustedPoint = layout.Markers[1].Centre;
        const double unadjusted = unadjustedPoint.X;
        const double adjusted = adjustedPoint.X;
        if (in.UnadjustedZ < in.AdjustedZ)
            EXPECT_LE(unadjusted, adjusted);
        else
            EXPECT_GE(unadjusted, adjusted);
        // The interval's bar: the longest horizontal line under the adjusted
        // row spans the interval, and the adjusted point lies on it.
        const chart::Line* bar = nullptr;
        for (const chart::Line& line : layout.Lines)
            if (line.From.Y == line.To.Y && line.From.Y > adjustedPoint.Y &&
                line.From.Y < adjustedPoint.Y + 40)
                bar = &line;
        ASSERT_NE(bar, nullptr);
        EXPECT_LE(bar->From.X, adjusted);
        EXPECT_GE(bar->To.X, adjusted);
    }
}

// The test's result and its percentage stand whole below the axis, as on the
// regression chart; the interval's caption says which kind it is.
TEST(CovariatesChart, ShowsTheTestsResultAndNamesItsInterval) {
    for (const bool credible : {false, true}) {
        SCOPED_TRACE(credible ? "credible" : "confidence");
        const chart::CovariateChartInput in = Input(-1.733, -1.446, -1.950, -0.931, credible);
        const chart::ChartLayout layout = chart::LayOutCovariateChart(in);
        double axisY = 0;
        for (const chart::Line& line : layout.Lines)
            if (line.From.Y == line.To.Y && line.To.X - line.From.X > 600)
                axisY = line.From.Y;
        ASSERT_GT(axisY, 0);
        std::vector<std::string> below;
        std::string captions;
        for (const chart::Text& text : layout.Texts) {
            if (text.At.Y > axisY + 75)
                below.push_back(text.Content);
            captions += text.Content + "|";
        }
        EXPECT_EQ(below,
                  (std::vector<std::string>{in.ResultText, in.PercentCaption, in.PercentText}));
        EXPECT_NE(captions.find(credible ? "|95% credible|interval|" : "|95% confidence|interval|"),
                  std::string::npos)
            << captions;
        EXPECT_EQ(captions.find(credible ? "confidence" : "credible|"), std::string::npos)
            << captions;
    }
}

// One z unit is the same length on both rows: the shift the covariates made
// is the distance between the points.
TEST(CovariatesChart, TheShiftIsTheDistanceBetweenThePoints) {
    const chart::ChartLayout layout =
        chart::LayOutCovariateChart(Input(-1.733, -1.446, -1.950, -0.931, false));
    // Each row's outer band spans z -2 to 2: four units of its row.
    ASSERT_EQ(layout.Bands.size(), 4u);
    const double unit = layout.Bands[0].Width / 4;
    EXPECT_NEAR(layout.Bands[2].Width / 4, unit, 1e-12);
    EXPECT_NEAR(layout.Markers[1].Centre.X - layout.Markers[0].Centre.X, (1.733 - 1.446) * unit,
                1e-9);
}

} // namespace
