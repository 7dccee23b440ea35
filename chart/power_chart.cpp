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

std::string Fixed(double value, int decimals, char separator) {
    return distrib::FormatFixed(value, decimals, separator);
}

bool Overlap(const Box& a, const Box& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// `text` cut with "..." to fit `width` at `size`.
std::string FitWidth(std::string text, double width, double size) {
    const auto fits = [&](const std::string& s) {
        const Box b = EstimatedBox({s, {0, 0}, Anchor::Start, size, false, false});
        return b.Right - b.Left <= width;
    };
    text = Utf8Content(text);
    if (fits(text))
        return text;
    while (!text.empty() && !fits(text + "...")) {
        while ((static_cast<unsigned char>(text.back()) & 0xC0) == 0x80 && text.size() > 1)
            text.pop_back();
        text.pop_back();
    }
    return text + "...";
}

// Round steps of 1, 2 or 5 times a power of ten, about `wanted` of them.
double NiceStep(double span, int wanted) {
    const double raw = span / wanted;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw)
            return m * magnitude;
    return 10 * magnitude;
}

} // namespace

ChartLayout LayOutPowerChart(const PowerCurveInput& curve, char separator) {
    ChartLayout layout;
    const double left = kPowerPlotLeft;
    const double right = kPowerPlotRight;
    const double top = kPowerPlotTop;
    const double bottom = kPowerPlotBottom;
    const auto text = [&](const std::string& content, double x, double y, Anchor align,
                          double size = kTextSize, bool bold = false) {
        layout.Texts.push_back({content, {x, y}, align, size, bold, false});
    };

    text(FitWidth(curve.Title, kWidth - 40, kTitleSize), kWidth / 2, 32, Anchor::Middle, kTitleSize,
         true);
    std::string notes;
    for (const std::string& line : curve.NotesLines)
        notes += (notes.empty() ? "" : " ") + line;
    if (!notes.empty())
        text(FitWidth(notes, kWidth - 40, kTextSize), kWidth / 2, 56, Anchor::Middle);

    double nLow = curve.Points.empty() ? 2 : curve.Points.front().N;
    double nHigh = curve.Points.empty() ? 3 : curve.Points.back().N;
    if (nHigh <= nLow)
        nHigh = nLow + 1;
    const auto X = [&](double n) { return left + (n - nLow) / (nHigh - nLow) * (right - left); };
    const auto Y = [&](double p) { return bottom - std::clamp(p, 0.0, 1.0) * (bottom - top); };

    // Axes, ticks and their numbers.
    layout.Lines.push_back({{left, bottom}, {right, bottom}, 1, Stroke::Solid});
    layout.Lines.push_back({{left, bottom}, {left, top}, 1, Stroke::Solid});
    for (int i = 0; i <= 5; ++i) {
        const double p = i / 5.0;
        layout.Lines.push_back({{left - 5, Y(p)}, {left, Y(p)}, 1, Stroke::Solid});
        text(Fixed(p, 1, separator), left - 9, Y(p) + 4, Anchor::End);
    }
    const double step = NiceStep(nHigh - nLow, 8);
    for (double n = std::ceil(nLow / step) * step; n <= nHigh + 1e-9; n += step) {
        layout.Lines.push_back({{X(n), bottom}, {X(n), bottom + 5}, 1, Stroke::Solid});
        text(Fixed(n, 0, separator), X(n), bottom + 20, Anchor::Middle);
    }
    text("Number of controls (n)", (left + right) / 2, bottom + 46, Anchor::Middle);
    layout.Texts.push_back(
        {"Power", {left - 52, (top + bottom) / 2}, Anchor::Middle, kTextSize, false, true});

    // The curve.
    if (!curve.Simulated) {
        for (std::size_t i = 1; i < curve.Points.size(); ++i)
            layout.Lines.push_back({{X(curve.Points[i - 1].N), Y(curve.Points[i - 1].Power)},
                                    {X(curve.Points[i].N), Y(curve.Points[i].Power)},
                                    2,
                                    Stroke::Solid});
    } else {
        for (std::size_t i = 0; i < curve.Points.size(); ++i) {
            const PowerPoint& p = curve.Points[i];
            const double x = X(p.N);
            if (i > 0)
                layout.Lines.push_back({{X(curve.Points[i - 1].N), Y(curve.Points[i - 1].Power)},
                                        {x, Y(p.Power)},
                                        1,
                                        Stroke::Solid});
            const double high = Y(p.Power + 2 * p.StandardError);
            const double low = Y(p.Power - 2 * p.StandardError);
            layout.Lines.push_back({{x, high}, {x, low}, 1, Stroke::Solid});
            layout.Lines.push_back({{x - 4, high}, {x + 4, high}, 1, Stroke::Solid});
            layout.Lines.push_back({{x - 4, low}, {x + 4, low}, 1, Stroke::Solid});
            layout.Markers.push_back({{x, Y(p.Power)}, 3.5, true});
        }
    }

    // The limit above its line, at the right (the curve stays below it); the
    // target below its line at the right, where the curve has passed it, or
    // above it at the left when the curve stays below it.
    std::vector<Box> taken;
    for (const Text& t : layout.Texts)
        taken.push_back(EstimatedBox(t));
    const auto place = [&](Text t) {
        const Box b = EstimatedBox(t);
        for (const Box& other : taken)
            if (Overlap(b, other))
                return false;
        if (b.Left < 0 || b.Right > kWidth || b.Top < 0 || b.Bottom > kHeight)
            return false;
        layout.Texts.push_back(t);
        taken.push_back(b);
        return true;
    };
    if (curve.HasLimit) {
        const double y = Y(curve.Limit);
        layout.Lines.push_back({{left, y}, {right, y}, 1, Stroke::Dotted});
        const std::string label =
            "power with unlimited controls " + Fixed(curve.Limit, 4, separator);
        if (!place({label, {right - 4, y - kLabelGap}, Anchor::End, kTextSize, false, false}))
            place({label, {left + 8, y - kLabelGap}, Anchor::Start, kTextSize, false, false});
    }
    // The answer first: its label stands beside its point.
    if (curve.HasMark) {
        const double x = X(curve.MarkN);
        const double y = Y(curve.MarkPower);
        layout.Markers.push_back({{x, y}, 5, false});
        layout.Lines.push_back({{x, y}, {x, bottom}, 1, Stroke::Dashed});
        const std::string label =
            curve.MarkLabel + " (power " + Fixed(curve.MarkPower, 4, separator) + ")";
        const Text candidates[] = {
            {label, {x + 10, y + 20}, Anchor::Start, kTextSize, false, false},
            {label, {x - 10, y + 20}, Anchor::End, kTextSize, false, false},
            {label, {x + 10, y + 38}, Anchor::Start, kTextSize, false, false},
            {label, {x - 10, y + 38}, Anchor::End, kTextSize, false, false},
            {label, {x - 10, y - 12}, Anchor::End, kTextSize, false, false},
        };
        for (const Text& t : candidates)
            if (place(t))
                break;
    }
    if (curve.HasTarget) {
        const double y = Y(curve.Target);
        layout.Lines.push_back({{left, y}, {right, y}, 1, Stroke::Dashed});
        const std::string label = "target " + Fixed(curve.Target, 4, separator);
        const bool passed = !curve.Points.empty() && curve.Points.back().Power >= curve.Target;
        const Text below{label, {right - 4, y + kLabelGap + 10}, Anchor::End, kTextSize, false,
                         false};
        const Text aboveLeft{label, {left + 8, y - kLabelGap}, Anchor::Start, kTextSize, false,
                             false};
        const Text belowLeft{label, {left + 8, y + kLabelGap + 10}, Anchor::Start, kTextSize, false,
                             false};
        if (!(passed && place(below)) && !place(aboveLeft))
            place(belowLeft);
    }
    return layout;
}

} // namespace chart
