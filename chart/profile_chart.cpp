// SPDX-License-Identifier: BSD-3-Clause
#include "chart/profile_chart.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_kit.h"
#include "dissociation/report.h"

namespace chart {

namespace {

constexpr double kLeft = 90;
constexpr double kRight = 770;
constexpr double kTop = 84;
constexpr double kBottom = 452;
constexpr double kLabelSize = 12;

// The z scale: every point, interval end and line, at least −3 to 2, and the
// patient's mean z.
struct Scale {
    double Low = -3;
    double High = 2;
    double Mean = 0;
    double Unit = 0;

    double Y(double z) const { return kBottom - (z - Low) * Unit; }
};

Scale ScaleOf(const ProfileChartInput& in) {
    Scale s;
    for (const double z : in.Z) {
        s.Low = std::min(s.Low, z);
        s.High = std::max(s.High, z);
        s.Mean += z;
    }
    s.Mean /= static_cast<double>(std::max<std::size_t>(in.Z.size(), 1));
    for (const double v : in.Lower)
        s.Low = std::min(s.Low, v);
    for (const double v : in.Upper)
        s.High = std::max(s.High, v);
    if (in.HasCutoff)
        s.Low = std::min(s.Low, in.Cutoff);
    s.Low = std::floor(s.Low - 0.25);
    s.High = std::ceil(s.High + 0.25);
    s.Unit = (kBottom - kTop) / (s.High - s.Low);
    return s;
}

Text Label(std::string content, double x, double y, Anchor align, double size) {
    return {std::move(content), {x, y}, align, size, false, false};
}

// Shading within 1 SD of the mean, a frame, the axis's ticks and caption.
void Frame(ChartLayout& layout, const Scale& s, bool withSample, char separator) {
    layout.Bands.push_back({kLeft, s.Y(1), kRight - kLeft, s.Y(-1) - s.Y(1), 232});
    layout.Lines.push_back({{kLeft, kTop}, {kLeft, kBottom}, 1, Stroke::Solid});
    layout.Lines.push_back({{kLeft, kBottom}, {kRight, kBottom}, 1, Stroke::Solid});
    const double tick = TickStep(s.High - s.Low, 8);
    for (double z = std::ceil(s.Low / tick) * tick; z <= s.High; z += tick) {
        layout.Lines.push_back({{kLeft - 5, s.Y(z)}, {kLeft, s.Y(z)}, 1, Stroke::Solid});
        layout.Texts.push_back(Label(numerics::FormatFixed(z, 0, separator), kLeft - 8, s.Y(z) + 4,
                                     Anchor::End, kLabelSize));
    }
    layout.Lines.push_back({{kLeft, s.Y(0)}, {kRight, s.Y(0)}, 0.75, Stroke::Solid});
    Text caption = Label(withSample ? "z score (control mean 0)" : "z score (population mean 0)",
                         28, (kTop + kBottom) / 2, Anchor::Middle, kLabelSize);
    caption.Vertical = true;
    layout.Texts.push_back(caption);
}

// The horizontal lines, labelled at the right, one label above the other
// when they would meet.
void HorizontalLines(ChartLayout& layout, const ProfileChartInput& in, const Scale& s) {
    const double meanLabel = s.Y(s.Mean) + 4;
    if (in.HasCutoff) {
        layout.Lines.push_back(
            {{kLeft, s.Y(in.Cutoff)}, {kRight, s.Y(in.Cutoff)}, 1.5, Stroke::Dashed});
        double cutoffLabel = s.Y(in.Cutoff) + 4;
        if (std::fabs(cutoffLabel - meanLabel) < 15) {
            if (in.Cutoff < s.Mean) {
                cutoffLabel = std::max(cutoffLabel, meanLabel + 15);
            } else {
                cutoffLabel = std::min(cutoffLabel, meanLabel - 15);
            }
        }
        // The cutoff as the user typed it (87.450980392156865): cut to the
        // room beside the plot, up to the page's edge.
        layout.Texts.push_back(Label(FittedText(in.CutoffText, kWidth - (kRight + 6), 11),
                                     kRight + 6, cutoffLabel, Anchor::Start, 11));
    }
    layout.Lines.push_back({{kLeft, s.Y(s.Mean)}, {kRight, s.Y(s.Mean)}, 1, Stroke::Dotted});
    layout.Texts.push_back(Label("patient's mean", kRight + 6, meanLabel, Anchor::Start, 11));
}

// Each test: its interval, its point, the profile's line, its name.
void Tests(ChartLayout& layout, const ProfileChartInput& in, const Scale& s) {
    const std::size_t k = in.Z.size();
    const double step = (kRight - kLeft) / static_cast<double>(k);
    const auto x = [&](std::size_t i) { return kLeft + step * (static_cast<double>(i) + 0.5); };
    for (std::size_t i = 0; i < k; ++i) {
        if (i < in.Lower.size() && i < in.Upper.size()) {
            layout.Lines.push_back(
                {{x(i), s.Y(in.Lower[i])}, {x(i), s.Y(in.Upper[i])}, 1.5, Stroke::Solid});
            for (const double end : {in.Lower[i], in.Upper[i]})
                layout.Lines.push_back(
                    {{x(i) - 6, s.Y(end)}, {x(i) + 6, s.Y(end)}, 1.5, Stroke::Solid});
        }
        if (i + 1 < k)
            layout.Lines.push_back(
                {{x(i), s.Y(in.Z[i])}, {x(i + 1), s.Y(in.Z[i + 1])}, 2, Stroke::Solid});
        layout.Markers.push_back({{x(i), s.Y(in.Z[i])}, 5, true});
        layout.Texts.push_back(
            Label(i < in.Names.size() ? in.Names[i] : "Test " + std::to_string(i + 1), x(i),
                  kBottom + 20, Anchor::Middle, kLabelSize));
    }
}

// Under the plot: the distance index and its percentage, and what the shapes are.
void Caption(ChartLayout& layout, const ProfileChartInput& in, char separator) {
    const std::string what = in.WithSample ? "from the control means" : "from the population means";
    // An index of many digits (a profile far from the norms) is cut to the
    // page rather than run off it.
    layout.Texts.push_back(Label(FittedWithin("Squared distance index " + what + " = " +
                                                  numerics::FormatFixed(in.Index, 3, separator) +
                                                  "; population with a more unusual profile = " +
                                                  dissociation::PercentText(in.Percent, separator),
                                              kWidth, kWidth, kLabelSize, false),
                                 kWidth / 2, 508, Anchor::Middle, kLabelSize));
    layout.Texts.push_back(Label(
        in.WithSample ? "Points: z scores; bars: 95% intervals of the patient's standing (deficit "
                        "tests); shading: within 1 SD"
                      : "Points: z scores against the population norms; shading: within 1 SD",
        kWidth / 2, 530, Anchor::Middle, 11));
}

} // namespace

ChartLayout LayOutProfileChart(const ProfileChartInput& in, char separator) {
    ChartLayout layout;
    const Scale scale = ScaleOf(in);
    Frame(layout, scale, in.WithSample, separator);
    HorizontalLines(layout, in, scale);
    Tests(layout, in, scale);
    // The first line of the notes under the title.
    const std::vector<std::string> notes = in.NotesLines.empty()
                                               ? std::vector<std::string>{}
                                               : std::vector<std::string>{in.NotesLines.front()};
    AddTitleAndNotes(layout,
                     "Profile of the patient's scores on " + std::to_string(in.Z.size()) + " tests",
                     notes, {30, 16, 52, 11, ""});
    Caption(layout, in, separator);
    return layout;
}

} // namespace chart
