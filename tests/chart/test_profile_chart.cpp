// SPDX-License-Identifier: BSD-3-Clause
// The profile's chart: each test's point at its z score with its interval,
// the cutoff and the patient's mean as lines at their z, and every text
// inside the page and clear of the drawing, over profiles of 2 to 10 tests,
// extreme scores, lines that meet and long notes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/profile_chart.h"
#include "support_chart.h"

namespace {

chart::ProfileChartInput Profile(std::vector<double> z, bool sample, bool cutoff) {
    chart::ProfileChartInput in;
    in.Z = std::move(z);
    if (sample) {
        for (const double v : in.Z) {
            in.Lower.push_back(v - 0.6);
            in.Upper.push_back(v + 0.5);
        }
    }
    in.WithSample = sample;
    in.Index = 12.171063396;
    in.Percent = 1.6123510668;
    in.HasCutoff = cutoff;
    in.Cutoff = -1.6448536269514722;
    in.CutoffText = "5th percentile";
    return in;
}

std::vector<chart::ProfileChartInput> Cases() {
    std::vector<chart::ProfileChartInput> cases;
    for (const bool sample : {false, true}) {
        for (const bool cutoff : {false, true}) {
            cases.push_back(Profile({0.8, 0.267, -1.4, -2.0}, sample, cutoff));
            cases.push_back(Profile({-1.75, -0.49}, sample, cutoff));
            cases.push_back(Profile({-9, 8, -0.5, 0.2, -4, 3, -12, 1, 0, -1}, sample, cutoff));
            // The patient's mean on the cutoff's line.
            cases.push_back(Profile({-1.6, -1.7, -1.64}, sample, cutoff));
            cases.push_back(Profile({-30, -25, -28}, sample, cutoff));
        }
    }
    chart::ProfileChartInput noted = Profile({-1, 0.5, -2}, true, true);
    noted.NotesLines = {std::string(200, 'W'), "second line"};
    noted.CutoffText = "12.75th percentile";
    cases.push_back(noted);
    return cases;
}

TEST(ProfileChart, PointsLinesAndIntervalsStandAtTheirZ) {
    for (const chart::ProfileChartInput& in : Cases()) {
        const chart::ChartLayout layout = chart::LayOutProfileChart(in);
        ASSERT_EQ(layout.Markers.size(), in.Z.size());
        // One z unit is the same everywhere: the points' heights follow z.
        const double unit =
            (layout.Markers[0].Centre.Y - layout.Markers[1].Centre.Y) / (in.Z[1] - in.Z[0]);
        EXPECT_GT(unit, 0);
        for (std::size_t i = 1; i < in.Z.size(); ++i) {
            EXPECT_NEAR(layout.Markers[0].Centre.Y - layout.Markers[i].Centre.Y,
                        unit * (in.Z[i] - in.Z[0]), 1e-9);
            EXPECT_GT(layout.Markers[i].Centre.X, layout.Markers[i - 1].Centre.X);
        }
        const auto yOf = [&](double z) {
            return layout.Markers[0].Centre.Y - unit * (z - in.Z[0]);
        };
        const auto hasHorizontal = [&](double z, chart::Stroke style) {
            for (const chart::Line& line : layout.Lines)
                if (line.Style == style && std::fabs(line.From.Y - yOf(z)) < 1e-9 &&
                    std::fabs(line.To.Y - yOf(z)) < 1e-9 && line.To.X - line.From.X > 300)
                    return true;
            return false;
        };
        double mean = 0;
        for (const double z : in.Z)
            mean += z;
        mean /= static_cast<double>(in.Z.size());
        EXPECT_TRUE(hasHorizontal(mean, chart::Stroke::Dotted)) << "the patient's mean";
        EXPECT_EQ(hasHorizontal(in.Cutoff, chart::Stroke::Dashed), in.HasCutoff) << "the cutoff";
        // Each interval: a vertical bar from its lower to its upper z.
        for (std::size_t i = 0; i < in.Lower.size(); ++i) {
            bool found = false;
            for (const chart::Line& line : layout.Lines)
                found = found || (std::fabs(line.From.X - layout.Markers[i].Centre.X) < 1e-9 &&
                                  std::fabs(line.To.X - line.From.X) < 1e-9 &&
                                  std::fabs(line.From.Y - yOf(in.Lower[i])) < 1e-9 &&
                                  std::fabs(line.To.Y - yOf(in.Upper[i])) < 1e-9);
            EXPECT_TRUE(found) << "interval " << i;
        }
    }
}

TEST(ProfileChart, TextsStayInsideThePageClearOfTheDrawing) {
    for (const chart::ProfileChartInput& in : Cases())
        chart_test::ExpectTextsPlaced(chart::LayOutProfileChart(in, ','));
}

TEST(ProfileChart, CaptionQuotesTheIndexAndItsPercentage) {
    const chart::ChartLayout layout =
        chart::LayOutProfileChart(Profile({0.8, 0.267, -1.4, -2.0}, false, true), ',');
    bool found = false;
    for (const chart::Text& text : layout.Texts)
        found = found || (text.Content.find("= 12,171") != std::string::npos &&
                          text.Content.find("1,612351%") != std::string::npos);
    EXPECT_TRUE(found);
}

} // namespace
