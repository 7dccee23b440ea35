// SPDX-License-Identifier: BSD-3-Clause
// What the chart's tests share: the worked examples drawn, the fixture, the layout's cases,
// the check that every text stands inside the page, clear of the others, of the markers,
// the bands and every stroke.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chart/dissociation_chart.h"
#include "dissociation/analysis_run.h"
#include "dissociation/report.h"
#include "montecarlo/bayes_estimates.h"

namespace chart_test {

// The first worked example (100 15 100 15 .6 20 70 95) or the third
// (50 10 20 5 .5 30 25 19), as Compute would hand them over.
struct Example {
    dissociation::AnalysisInputs Inputs;
    dissociation::ReportInput Report;
};

inline Example MakeExample(bool third, dissociation::DifferenceTest test) {
    Example e;
    e.Inputs = third ? dissociation::AnalysisInputs{50, 10, 20, 5, 0.5, 30, 25, 19, test}
                     : dissociation::AnalysisInputs{100, 15, 100, 15, 0.6, 20, 70, 95, test};
    e.Report.FieldTexts =
        third ? std::array<std::string, 8>{"50", "10", "20", "5", ".5", "30", "25", "19"}
              : std::array<std::string, 8>{"100", "15", "100", "15", ".6", "20", "70", "95"};
    return e;
}

struct Drawn {
    dissociation::AnalysisResults Results;
    chart::DissociationChart Chart; // the layout and where its points stand
    chart::ChartLayout Layout;      // Chart.Layout
    std::string Report;             // all report lines, joined
};

// Without `bayes`, the chart as LayOutDissociationChart draws it without the Bayesian estimates.
inline Drawn Draw(const Example& e, const montecarlo::BayesEstimates* bayes = nullptr) {
    Drawn drawn;
    drawn.Results = dissociation::RunAnalysis(e.Inputs);
    drawn.Chart =
        bayes == nullptr
            ? chart::LayOutDissociationChart(e.Inputs, drawn.Results, e.Report.NotesLines)
            : chart::LayOutDissociationChart(e.Inputs, drawn.Results, e.Report.NotesLines, bayes);
    drawn.Layout = drawn.Chart.Layout;
    for (const std::string& line : dissociation::ComposeReport(e.Inputs, drawn.Results, e.Report))
        drawn.Report += line + "\n";
    return drawn;
}

class Chart : public ::testing::Test {};

// Inputs on a z scale (means 0, SDs 1), for the corners of the picture.
inline Example MakeZExample(double zx, double zy, double r, dissociation::DifferenceTest test) {
    Example e;
    e.Inputs = dissociation::AnalysisInputs{0, 1, 0, 1, r, 20, zx, zy, test};
    e.Report.FieldTexts = {
        "0", "1", "0", "1", std::to_string(r), "20", std::to_string(zx), std::to_string(zy)};
    return e;
}

struct LayoutCase {
    const char* Name;
    Example Input;
};

inline std::vector<LayoutCase> LayoutCases() {
    using dissociation::DifferenceTest;
    std::vector<LayoutCase> cases;
    for (const DifferenceTest test : {DifferenceTest::Rsdt, DifferenceTest::Udt}) {
        cases.push_back({"first example", MakeExample(false, test)});
        cases.push_back({"third example", MakeExample(true, test)});
        for (const double r : {-0.95, 0.0, 0.6, 0.95}) {
            for (const auto& [zx, zy] :
                 std::vector<std::pair<double, double>>{{10, 10},
                                                        {10, -10},
                                                        {-10, 10},
                                                        {-10, -10},
                                                        {0, 10},
                                                        {10, 0},
                                                        {0, 0},
                                                        // on the ellipses' labels for r = 0.6 and
                                                        // 0.95, and near the identity line's label
                                                        {1.1, -1.1},
                                                        {0.4, -0.4},
                                                        {0.8, -0.8},
                                                        {2.7, 2.6},
                                                        {-2.6, -2.7}}) {
                cases.push_back({"extreme", MakeZExample(zx, zy, r, test)});
            }
        }
    }
    Example noted = MakeExample(false, DifferenceTest::Rsdt);
    noted.Report.NotesLines = {std::string(200, 'W'), "\xC3\xA9t\xC3\xA9 \xE9t\xE9"};
    cases.push_back({"long notes", noted});
    return cases;
}

// The Bayesian estimates of an example, from few draws (quick, and as good
// for the picture's layout as a million).
inline constexpr std::int64_t kTestBayesIterations = 20000;
inline montecarlo::BayesEstimates EstimatesOf(const Example& e) {
    montecarlo::BayesOptions options;
    options.Iterations = kTestBayesIterations;
    return montecarlo::ComputeBayesEstimates(e.Inputs, options);
}

// The room a text takes on the page, estimated here on its own terms: 0.6 of
// the size per character, 0.8 of it above the baseline and 0.25 below.
struct Area {
    double Left, Top, Right, Bottom;
};

inline std::size_t Characters(const std::string& text) {
    const std::string utf8 = chart::Utf8Content(text);
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

inline Area TextArea(const chart::Text& t) {
    const double width = 0.6 * t.Size * static_cast<double>(Characters(t.Content));
    const double start = t.Align == chart::Anchor::Start
                             ? 0
                             : (t.Align == chart::Anchor::Middle ? -width / 2 : -width);
    if (t.Vertical) // read upwards: the letters' tops face the left
        return {t.At.X - 0.8 * t.Size, t.At.Y - start - width, t.At.X + 0.25 * t.Size,
                t.At.Y - start};
    return {t.At.X + start, t.At.Y - 0.8 * t.Size, t.At.X + start + width, t.At.Y + 0.25 * t.Size};
}

inline bool Overlap(const Area& a, const Area& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

inline std::string Describe(const chart::Text& t) {
    const Area a = TextArea(t);
    return "'" + t.Content + "' at [" + std::to_string(a.Left) + ", " + std::to_string(a.Top) +
           ", " + std::to_string(a.Right) + ", " + std::to_string(a.Bottom) + "]";
}

inline constexpr double kPi = 3.14159265358979323846;

// What the drawing strokes, as straight pieces: its lines, and its ellipses'
// outlines as closed polylines.
struct Stroke {
    chart::Point From, To;
    double Width;
    std::string What;
};

// An ellipse's outline in `n` points: its radii along and across its turn,
// counter-clockwise on the page (whose y axis points down).
inline std::vector<chart::Point> Outline(const chart::Ellipse& e, int n = 720) {
    const double turn = e.AngleDegrees * kPi / 180;
    const chart::Point along{std::cos(turn), -std::sin(turn)};
    const chart::Point across{std::sin(turn), std::cos(turn)};
    std::vector<chart::Point> points;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * kPi * k / n;
        const double a = e.RadiusAlong * std::cos(t);
        const double b = e.RadiusAcross * std::sin(t);
        points.push_back(
            {e.Centre.X + a * along.X + b * across.X, e.Centre.Y + a * along.Y + b * across.Y});
    }
    return points;
}

inline std::vector<Stroke> Strokes(const chart::ChartLayout& layout) {
    std::vector<Stroke> strokes;
    for (const chart::Line& line : layout.Lines) {
        strokes.push_back({line.From, line.To, line.Width,
                           "the line from " + std::to_string(line.From.X) + ", " +
                               std::to_string(line.From.Y) + " to " + std::to_string(line.To.X) +
                               ", " + std::to_string(line.To.Y)});
    }
    for (std::size_t k = 0; k < layout.Ellipses.size(); ++k) {
        const std::vector<chart::Point> points = Outline(layout.Ellipses[k]);
        for (std::size_t i = 0; i < points.size(); ++i)
            strokes.push_back({points[i], points[(i + 1) % points.size()], layout.Ellipses[k].Width,
                               "ellipse " + std::to_string(k)});
    }
    return strokes;
}

// Whether the stroke passes through the area grown by `margin` (the segment
// clipped to the rectangle, Liang-Barsky).
inline bool Crosses(const Stroke& s, const Area& a, double margin) {
    const double dx = s.To.X - s.From.X;
    const double dy = s.To.Y - s.From.Y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.From.X - (a.Left - margin), (a.Right + margin) - s.From.X,
                         s.From.Y - (a.Top - margin), (a.Bottom + margin) - s.From.Y};
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
        } else if (p[i] < 0) {
            t0 = std::max(t0, q[i] / p[i]);
        } else {
            t1 = std::min(t1, q[i] / p[i]);
        }
    }
    return t0 <= t1;
}

// Every text inside the page, none over another, no label over the patient's
// points (drawn with a 1.5-unit outline; 3 units of air around them), none on
// a shaded band, and none crossed by a line or an ellipse of the drawing (with
// a unit of air beside the stroke).
inline void ExpectTextsPlaced(const chart::ChartLayout& layout) {
    const std::vector<Stroke> strokes = Strokes(layout);
    for (const chart::Text& text : layout.Texts) {
        const Area a = TextArea(text);
        EXPECT_TRUE(a.Left >= 0 && a.Top >= 0 && a.Right <= chart::kWidth &&
                    a.Bottom <= chart::kHeight)
            << Describe(text);
        for (const chart::Marker& m : layout.Markers) {
            const double clear = m.Radius + 0.75 + 3;
            const Area marker{m.Centre.X - clear, m.Centre.Y - clear, m.Centre.X + clear,
                              m.Centre.Y + clear};
            EXPECT_FALSE(Overlap(a, marker))
                << Describe(text) << " on the marker at " << m.Centre.X << ", " << m.Centre.Y;
        }
        for (const chart::Band& b : layout.Bands) {
            EXPECT_FALSE(Overlap(a, {b.Left, b.Top, b.Left + b.Width, b.Top + b.Height}))
                << Describe(text) << " on the band at " << b.Left << ", " << b.Top;
        }
        std::string crossings;
        for (const Stroke& s : strokes) {
            if (Crosses(s, a, s.Width / 2 + 1) && crossings.find(s.What) == std::string::npos)
                crossings += (crossings.empty() ? "" : "; ") + s.What;
        }
        EXPECT_TRUE(crossings.empty()) << Describe(text) << " crossed by " << crossings;
    }
    for (std::size_t i = 0; i < layout.Texts.size(); ++i) {
        for (std::size_t j = i + 1; j < layout.Texts.size(); ++j) {
            EXPECT_FALSE(Overlap(TextArea(layout.Texts[i]), TextArea(layout.Texts[j])))
                << Describe(layout.Texts[i]) << " and " << Describe(layout.Texts[j]);
        }
    }
}

} // namespace chart_test
