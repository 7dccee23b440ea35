// SPDX-License-Identifier: BSD-3-Clause
#include "chart/covariates_chart.h"

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

constexpr double kTitleSize = 18;
constexpr double kTextSize = 12;
constexpr double kSmallSize = 11;
constexpr double kAxisLeft = 110;
constexpr double kAxisRight = 790;
constexpr double kStripHalf = 11;
constexpr double kMarkerRadius = 6;
constexpr double kRowAll = 150;
constexpr double kRowAdjusted = 270;
constexpr double kCaptionAbove = 44; // the row's caption's baseline above the row
constexpr double kNumberAbove = 24;  // its number's baseline
constexpr double kBarBelow = 26;     // the interval's bar under the row
constexpr double kTick = 4;
constexpr double kAxisY = 350;
constexpr double kResultsY = 446; // the test's result; the percentage under it
constexpr double kFarthest = 12;  // the widest the axis goes either side of 0

} // namespace

ChartLayout LayOutCovariateChart(const CovariateChartInput& in) {
    ChartLayout layout;
    const auto text = [&layout](std::string content, double x, double y, Anchor align, double size,
                                bool bold = false) {
        layout.Texts.push_back({std::move(content), {x, y}, align, size, bold, false});
    };
    AddTitleAndNotes(layout, in.Title, in.NotesLines, {34, kTitleSize, 60, kTextSize, " / "});

    // The axis: whole z units, at least −4 to 4, wide enough for both points.
    const auto finite = [](double z) {
        return std::isfinite(z) ? std::clamp(z, -kFarthest, kFarthest) : 0.0;
    };
    const double low =
        std::min(-4.0, std::floor(std::min(finite(in.UnadjustedZ), finite(in.AdjustedZ))) - 1);
    const double high =
        std::max(4.0, std::ceil(std::max(finite(in.UnadjustedZ), finite(in.AdjustedZ))) + 1);
    const double unit = (kAxisRight - kAxisLeft) / (high - low);
    const auto x = [&](double z) { return kAxisLeft + (std::clamp(z, low, high) - low) * unit; };

    const struct {
        double Y;
        const char* Caption;
        const std::string& Number;
        double Z;
    } rows[] = {
        {kRowAll, "All the controls (the covariates ignored)", in.UnadjustedText, in.UnadjustedZ},
        {kRowAdjusted, "The controls who share the patient's covariate values", in.AdjustedText,
         in.AdjustedZ}};
    for (const auto& row : rows) {
        const double top = row.Y - kStripHalf;
        layout.Bands.push_back({x(-2), top, x(2) - x(-2), 2 * kStripHalf, 232});
        layout.Bands.push_back({x(-1), top, x(1) - x(-1), 2 * kStripHalf, 200});
        layout.Lines.push_back({{x(0), top}, {x(0), top + 2 * kStripHalf}, 1.5, Stroke::Solid});
        layout.Markers.push_back({{x(row.Z), row.Y}, kMarkerRadius, true});
        text(row.Caption, kAxisLeft, row.Y - kCaptionAbove, Anchor::Start, kTextSize, true);
        text(FittedText(row.Number, kWidth - kPageMargin - kAxisLeft, kTextSize), kAxisLeft,
             row.Y - kNumberAbove, Anchor::Start, kTextSize);
    }

    // The adjusted z's interval under its strip.
    const double barY = kRowAdjusted + kBarBelow;
    layout.Lines.push_back({{x(in.Lower), barY}, {x(in.Upper), barY}, 1.5, Stroke::Solid});
    for (const double end : {in.Lower, in.Upper})
        if (end >= low && end <= high)
            layout.Lines.push_back({{x(end), barY - kTick}, {x(end), barY + kTick}, 1.5});
    text(in.Credible ? "95% credible" : "95% confidence", kAxisLeft - 8, barY - 3, Anchor::End,
         kSmallSize);
    text("interval", kAxisLeft - 8, barY + 10, Anchor::End, kSmallSize);

    // The z axis with a tick and a number at every whole z.
    layout.Lines.push_back({{kAxisLeft, kAxisY}, {kAxisRight, kAxisY}, 1});
    // Whole z steps: at least 1, so that the ticks always move on.
    const int step = std::max(1, static_cast<int>(std::lround(TickStep(high - low, 12))));
    for (int z = static_cast<int>(std::ceil(low / step)) * step; z <= static_cast<int>(high);
         z += step) {
        layout.Lines.push_back({{x(z), kAxisY}, {x(z), kAxisY + 5}, 1});
        text(std::to_string(z), x(z), kAxisY + 20, Anchor::Middle, kSmallSize);
    }
    text(in.Axis, (kAxisLeft + kAxisRight) / 2, kAxisY + 44, Anchor::Middle, kTextSize);
    text("Shading: within 1 and 2 standard deviations of the controls' mean (z = 0)",
         (kAxisLeft + kAxisRight) / 2, kAxisY + 70, Anchor::Middle, kSmallSize);

    // The test's result and the percentage, as the report prints them.
    const double textWidth = kWidth - 2 * kPageMargin;
    const struct {
        const std::string& Content;
        double Y;
    } results[] = {{in.ResultText, kResultsY},
                   {in.PercentCaption, kResultsY + 30},
                   {in.PercentText, kResultsY + 52}};
    for (const auto& line : results)
        if (!line.Content.empty())
            text(FittedText(line.Content, textWidth, kTextSize), kWidth / 2, line.Y, Anchor::Middle,
                 kTextSize);
    return layout;
}

} // namespace chart
