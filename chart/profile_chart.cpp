// SPDX-License-Identifier: BSD-3-Clause
#include "chart/profile_chart.h"

#include <algorithm>
#include <cmath>

#include "analysis/report.h"

namespace chart {

namespace {

constexpr double kLeft = 90;
constexpr double kRight = 770;
constexpr double kTop = 84;
constexpr double kBottom = 452;
constexpr double kLabelSize = 12;

std::string Shortened(const std::string& text, std::size_t most) {
    if (text.size() <= most)
        return text;
    return text.substr(0, most - 3) + "...";
}

} // namespace

ChartLayout LayOutProfileChart(const ProfileChartInput& in, char separator) {
    ChartLayout layout;
    const std::size_t k = in.Z.size();
    const auto fixed = [separator](double v, int decimals) {
        return analysis::FormatFixed(v, decimals, separator);
    };

    // The z range: every point, interval end and line, at least −3 to 2.
    double low = -3;
    double high = 2;
    double mean = 0;
    for (const double z : in.Z) {
        low = std::min(low, z);
        high = std::max(high, z);
        mean += z;
    }
    mean /= static_cast<double>(std::max<std::size_t>(k, 1));
    for (const double v : in.Lower)
        low = std::min(low, v);
    for (const double v : in.Upper)
        high = std::max(high, v);
    if (in.HasCutoff)
        low = std::min(low, in.Cutoff);
    low = std::floor(low - 0.25);
    high = std::ceil(high + 0.25);
    const double unit = (kBottom - kTop) / (high - low);
    const auto y = [&](double z) { return kBottom - (z - low) * unit; };
    const double step = (kRight - kLeft) / static_cast<double>(k);
    const auto x = [&](std::size_t i) { return kLeft + step * (static_cast<double>(i) + 0.5); };

    // Shading within 1 SD of the mean, a frame, the axis's ticks.
    layout.Bands.push_back({kLeft, y(1), kRight - kLeft, y(-1) - y(1), 232});
    layout.Lines.push_back({{kLeft, kTop}, {kLeft, kBottom}, 1, Stroke::Solid});
    layout.Lines.push_back({{kLeft, kBottom}, {kRight, kBottom}, 1, Stroke::Solid});
    const double range = high - low;
    const int tick = range > 16 ? 5 : (range > 8 ? 2 : 1);
    for (double z = std::ceil(low / tick) * tick; z <= high; z += tick) {
        layout.Lines.push_back({{kLeft - 5, y(z)}, {kLeft, y(z)}, 1, Stroke::Solid});
        layout.Texts.push_back(
            {fixed(z, 0), {kLeft - 8, y(z) + 4}, Anchor::End, kLabelSize, false, false});
    }
    layout.Lines.push_back({{kLeft, y(0)}, {kRight, y(0)}, 0.75, Stroke::Solid});
    layout.Texts.push_back(
        {in.WithSample ? "z score (control mean 0)" : "z score (population mean 0)",
         {28, (kTop + kBottom) / 2},
         Anchor::Middle,
         kLabelSize,
         false,
         true});

    // The horizontal lines, labelled at the right, one label above the other
    // when they would meet.
    double meanLabel = y(mean) + 4;
    if (in.HasCutoff) {
        layout.Lines.push_back(
            {{kLeft, y(in.Cutoff)}, {kRight, y(in.Cutoff)}, 1.5, Stroke::Dashed});
        double cutoffLabel = y(in.Cutoff) + 4;
        if (std::fabs(cutoffLabel - meanLabel) < 15) {
            if (in.Cutoff < mean) {
                cutoffLabel = std::max(cutoffLabel, meanLabel + 15);
            } else {
                cutoffLabel = std::min(cutoffLabel, meanLabel - 15);
            }
        }
        layout.Texts.push_back(
            {in.CutoffText, {kRight + 6, cutoffLabel}, Anchor::Start, 11, false, false});
    }
    layout.Lines.push_back({{kLeft, y(mean)}, {kRight, y(mean)}, 1, Stroke::Dotted});
    layout.Texts.push_back(
        {"patient's mean", {kRight + 6, meanLabel}, Anchor::Start, 11, false, false});

    // Each test: its interval, its point, the profile's line, its name.
    for (std::size_t i = 0; i < k; ++i) {
        if (i < in.Lower.size() && i < in.Upper.size()) {
            layout.Lines.push_back(
                {{x(i), y(in.Lower[i])}, {x(i), y(in.Upper[i])}, 1.5, Stroke::Solid});
            for (const double end : {in.Lower[i], in.Upper[i]})
                layout.Lines.push_back(
                    {{x(i) - 6, y(end)}, {x(i) + 6, y(end)}, 1.5, Stroke::Solid});
        }
        if (i + 1 < k)
            layout.Lines.push_back(
                {{x(i), y(in.Z[i])}, {x(i + 1), y(in.Z[i + 1])}, 2, Stroke::Solid});
        layout.Markers.push_back({{x(i), y(in.Z[i])}, 5, true});
        layout.Texts.push_back({"Test " + std::to_string(i + 1),
                                {x(i), kBottom + 20},
                                Anchor::Middle,
                                kLabelSize,
                                false,
                                false});
    }

    // Title, notes, caption.
    layout.Texts.push_back({"Profile of the patient's scores on " + std::to_string(k) + " tests",
                            {kWidth / 2, 30},
                            Anchor::Middle,
                            16,
                            true,
                            false});
    if (!in.NotesLines.empty())
        layout.Texts.push_back({Shortened(in.NotesLines.front(), 110),
                                {kWidth / 2, 52},
                                Anchor::Middle,
                                11,
                                false,
                                false});
    const std::string what = in.WithSample ? "from the control means" : "from the population means";
    layout.Texts.push_back({"Squared distance index " + what + " = " + fixed(in.Index, 3) +
                                "; population with a more unusual profile = " +
                                analysis::PercentText(in.Percent, separator),
                            {kWidth / 2, 508},
                            Anchor::Middle,
                            kLabelSize,
                            false,
                            false});
    layout.Texts.push_back(
        {in.WithSample ? "Points: z scores; bars: 95% intervals of the patient's standing (deficit "
                         "tests); shading: within 1 SD"
                       : "Points: z scores against the population norms; shading: within 1 SD",
         {kWidth / 2, 530},
         Anchor::Middle,
         11,
         false,
         false});
    return layout;
}

} // namespace chart
