// SPDX-License-Identifier: BSD-3-Clause
#include "chart/power_chart.h"

#include <algorithm>
#include <cmath>

#include "distrib/number_format.h"

namespace chart {

namespace {

constexpr double kTextSize = 12;
constexpr double kTitleSize = 15;
constexpr double kLabelGap = 6;

constexpr double kLeft = kPowerPlotLeft;
constexpr double kRight = kPowerPlotRight;
constexpr double kTop = kPowerPlotTop;
constexpr double kBottom = kPowerPlotBottom;

std::string Fixed(double value, int decimals, char separator) {
    return distrib::FormatFixed(value, decimals, separator);
}

Text Label(const std::string& content, double x, double y, Anchor align) {
    return {content, {x, y}, align, kTextSize, false, false};
}

// The plot's scales: n across (the curve's first to last point), the power up.
struct Scales {
    double NLow = 2;
    double NHigh = 3;

    double X(double n) const { return kLeft + (n - NLow) / (NHigh - NLow) * (kRight - kLeft); }
    static double Y(double p) { return kBottom - std::clamp(p, 0.0, 1.0) * (kBottom - kTop); }
};

Scales ScalesOf(const PowerCurveInput& curve) {
    Scales s;
    s.NLow = curve.Points.empty() ? 2 : curve.Points.front().N;
    s.NHigh = curve.Points.empty() ? 3 : curve.Points.back().N;
    if (s.NHigh <= s.NLow)
        s.NHigh = s.NLow + 1;
    return s;
}

// Axes, ticks and their numbers, and the axes' captions.
void Axes(ChartLayout& layout, const Scales& s, char separator) {
    layout.Lines.push_back({{kLeft, kBottom}, {kRight, kBottom}, 1, Stroke::Solid});
    layout.Lines.push_back({{kLeft, kBottom}, {kLeft, kTop}, 1, Stroke::Solid});
    for (int i = 0; i <= 5; ++i) {
        const double p = i / 5.0;
        layout.Lines.push_back({{kLeft - 5, s.Y(p)}, {kLeft, s.Y(p)}, 1, Stroke::Solid});
        layout.Texts.push_back(Label(Fixed(p, 1, separator), kLeft - 9, s.Y(p) + 4, Anchor::End));
    }
    const double step = TickStep(s.NHigh - s.NLow, 8);
    for (double n = std::ceil(s.NLow / step) * step; n <= s.NHigh + 1e-9; n += step) {
        layout.Lines.push_back({{s.X(n), kBottom}, {s.X(n), kBottom + 5}, 1, Stroke::Solid});
        layout.Texts.push_back(Label(Fixed(n, 0, separator), s.X(n), kBottom + 20, Anchor::Middle));
    }
    layout.Texts.push_back(
        Label("Number of controls (n)", (kLeft + kRight) / 2, kBottom + 46, Anchor::Middle));
    layout.Texts.push_back(
        {"Power", {kLeft - 52, (kTop + kBottom) / 2}, Anchor::Middle, kTextSize, false, true});
}

// An exact curve as a polyline; a simulated one as its points, each with a
// bar of two standard errors either side, joined by thin lines.
void Curve(ChartLayout& layout, const PowerCurveInput& curve, const Scales& s) {
    const std::vector<PowerPoint>& points = curve.Points;
    if (!curve.Simulated) {
        for (std::size_t i = 1; i < points.size(); ++i)
            layout.Lines.push_back({{s.X(points[i - 1].N), s.Y(points[i - 1].Power)},
                                    {s.X(points[i].N), s.Y(points[i].Power)},
                                    2,
                                    Stroke::Solid});
        return;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PowerPoint& p = points[i];
        const double x = s.X(p.N);
        if (i > 0)
            layout.Lines.push_back({{s.X(points[i - 1].N), s.Y(points[i - 1].Power)},
                                    {x, s.Y(p.Power)},
                                    1,
                                    Stroke::Solid});
        const double high = s.Y(p.Power + 2 * p.StandardError);
        const double low = s.Y(p.Power - 2 * p.StandardError);
        layout.Lines.push_back({{x, high}, {x, low}, 1, Stroke::Solid});
        layout.Lines.push_back({{x - 4, high}, {x + 4, high}, 1, Stroke::Solid});
        layout.Lines.push_back({{x - 4, low}, {x + 4, low}, 1, Stroke::Solid});
        layout.Markers.push_back({{x, s.Y(p.Power)}, 3.5, true});
    }
}

// The labels of the horizontal lines and of the answer, each at the first of
// its spots that lies inside the page clear of every text placed before.
class LinePlacer {
  public:
    explicit LinePlacer(ChartLayout& layout) : layout_(layout) {
        for (const Text& t : layout.Texts)
            taken_.push_back(EstimatedBox(t));
    }

    bool Place(const Text& t) {
        const Box b = EstimatedBox(t);
        for (const Box& other : taken_)
            if (Overlap(b, other))
                return false;
        if (b.Left < 0 || b.Right > kWidth || b.Top < 0 || b.Bottom > kHeight)
            return false;
        layout_.Texts.push_back(t);
        taken_.push_back(b);
        return true;
    }

  private:
    ChartLayout& layout_;
    std::vector<Box> taken_;
};

// The limit above its line, at the right (the curve stays below it).
void LimitLine(ChartLayout& layout, LinePlacer& labels, double limit, char separator) {
    const double y = Scales::Y(limit);
    layout.Lines.push_back({{kLeft, y}, {kRight, y}, 1, Stroke::Dotted});
    const std::string label = "power with unlimited controls " + Fixed(limit, 4, separator);
    if (!labels.Place(Label(label, kRight - 4, y - kLabelGap, Anchor::End)))
        labels.Place(Label(label, kLeft + 8, y - kLabelGap, Anchor::Start));
}

// The answer's point, a dashed line down to the n axis, its label beside it.
void AnswerMark(ChartLayout& layout, LinePlacer& labels, const PowerCurveInput& curve,
                const Scales& s, char separator) {
    const double x = s.X(curve.MarkN);
    const double y = s.Y(curve.MarkPower);
    layout.Markers.push_back({{x, y}, 5, false});
    layout.Lines.push_back({{x, y}, {x, kBottom}, 1, Stroke::Dashed});
    const std::string label =
        curve.MarkLabel + " (power " + Fixed(curve.MarkPower, 4, separator) + ")";
    const Text candidates[] = {
        Label(label, x + 10, y + 20, Anchor::Start), Label(label, x - 10, y + 20, Anchor::End),
        Label(label, x + 10, y + 38, Anchor::Start), Label(label, x - 10, y + 38, Anchor::End),
        Label(label, x - 10, y - 12, Anchor::End),
    };
    for (const Text& t : candidates)
        if (labels.Place(t))
            break;
}

// The target below its line at the right, where the curve has passed it, or
// above it at the left when the curve stays below it.
void TargetLine(ChartLayout& layout, LinePlacer& labels, const PowerCurveInput& curve,
                char separator) {
    const double y = Scales::Y(curve.Target);
    layout.Lines.push_back({{kLeft, y}, {kRight, y}, 1, Stroke::Dashed});
    const std::string label = "target " + Fixed(curve.Target, 4, separator);
    const bool passed = !curve.Points.empty() && curve.Points.back().Power >= curve.Target;
    if (!(passed && labels.Place(Label(label, kRight - 4, y + kLabelGap + 10, Anchor::End))) &&
        !labels.Place(Label(label, kLeft + 8, y - kLabelGap, Anchor::Start)))
        labels.Place(Label(label, kLeft + 8, y + kLabelGap + 10, Anchor::Start));
}

} // namespace

ChartLayout LayOutPowerChart(const PowerCurveInput& curve, char separator) {
    ChartLayout layout;
    // The notes on one line, joined by blanks; none when they are all empty.
    const bool anyNotes = std::any_of(curve.NotesLines.begin(), curve.NotesLines.end(),
                                      [](const std::string& line) { return !line.empty(); });
    AddTitleAndNotes(layout, curve.Title, anyNotes ? curve.NotesLines : std::vector<std::string>{},
                     {32, kTitleSize, 56, kTextSize, " "});
    const Scales scales = ScalesOf(curve);
    Axes(layout, scales, separator);
    Curve(layout, curve, scales);
    LinePlacer labels(layout);
    if (curve.HasLimit)
        LimitLine(layout, labels, curve.Limit, separator);
    // The answer first: its label stands beside its point.
    if (curve.HasMark)
        AnswerMark(layout, labels, curve, scales, separator);
    if (curve.HasTarget)
        TargetLine(layout, labels, curve, separator);
    return layout;
}

} // namespace chart
