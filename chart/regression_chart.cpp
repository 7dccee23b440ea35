// SPDX-License-Identifier: BSD-3-Clause
#include "chart/regression_chart.h"

#include <algorithm>
#include <cmath>

#include "dissociation/report.h"

namespace chart {

namespace {

constexpr double kTitleSize = 18;
constexpr double kTextSize = 12;
constexpr double kSmallSize = 11;
constexpr double kMarkerRadius = 6;

// The score axis runs from kAxisLeft to kAxisRight; the band of the
// prediction interval lies kBandHalf above and below the patient's row.
constexpr double kAxisLeft = 90;
constexpr double kAxisRight = 810;
constexpr double kBandHalf = 28;
constexpr double kTickLength = 5;

// Decimals: the report's for scores, slopes, z, t and p.
constexpr int kScore = 3;
constexpr int kSlope = 4;
constexpr int kZ = 3;
constexpr int kP = 5;

double Width(const std::string& content, double size, bool bold = false) {
    const Box box = EstimatedBox({content, {0, 0}, Anchor::Start, size, bold, false});
    return box.Right - box.Left;
}

// A text centred on x where the page allows, moved in to keep it inside.
Text Centred(const std::string& content, double x, double y, double size) {
    const double half = Width(content, size) / 2;
    const double at = std::clamp(x, kPageMargin + half, kWidth - kPageMargin - half);
    return {content, {at, y}, Anchor::Middle, size, false, false};
}

// The decimals a tick step's labels need.
int TickDecimals(double step) {
    return std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
}

} // namespace

std::string RegressionEquationText(const regression::RegressionResult& r,
                                   regression::EquationSource source, char separator) {
    const bool retest = source == regression::EquationSource::Retest;
    const std::size_t k = r.Used.Slopes.size();
    std::string text = std::string(retest ? "retest' = " : "Y' = ") +
                       numerics::FormatFixed(r.Used.Intercept, kScore, separator);
    for (std::size_t j = 0; j < k; ++j) {
        const double b = r.Used.Slopes[j];
        const std::string name = retest ? "baseline" : k == 1 ? "X" : "X" + std::to_string(j + 1);
        text += (b < 0 ? " - " : " + ") + numerics::FormatFixed(std::fabs(b), kSlope, separator) +
                "*" + name;
    }
    return text;
}

ChartLayout LayOutRegressionChart(const regression::RegressionCase& c,
                                  const regression::RegressionResult& r,
                                  const std::vector<std::string>& notesLines, char separator) {
    ChartLayout layout;
    const double textWidth = kWidth - 2 * kPageMargin;
    const auto text = [&](const std::string& content, double y, double size) {
        layout.Texts.push_back({FittedText(content, textWidth, size),
                                {kWidth / 2, y},
                                Anchor::Middle,
                                size,
                                false,
                                false});
    };
    const auto fixed = [separator](double v, int decimals) {
        return numerics::FormatFixed(v, decimals, separator);
    };

    AddTitleAndNotes(layout, "The patient's score against the regression equation", notesLines,
                     {30, kTitleSize, 54, kTextSize, " / "});
    const double top = notesLines.empty() ? 64 : 80;
    text(std::string(r.Built ? "Equation built from the sample: " : "Equation: ") +
             RegressionEquationText(r, c.Source, separator) +
             ", SEE = " + fixed(r.Used.StandardError, kScore),
         top + 10, kTextSize);

    // The score scale: the prediction interval and the observed score, with
    // a margin on each side.
    const double low = std::min(r.PredictedLower, c.CaseY);
    const double high = std::max(r.PredictedUpper, c.CaseY);
    const double span = high > low ? high - low : std::max(1.0, std::fabs(high));
    const double from = low - 0.08 * span;
    const double to = high + 0.08 * span;
    const auto x = [&](double score) {
        return kAxisLeft + (score - from) / (to - from) * (kAxisRight - kAxisLeft);
    };

    const double rowY = top + 140;
    const double bandLeft = x(r.PredictedLower);
    const double bandWidth = std::max(2.0, x(r.PredictedUpper) - bandLeft);
    layout.Bands.push_back({bandLeft, rowY - kBandHalf, bandWidth, 2 * kBandHalf, 215});
    layout.Lines.push_back({{x(r.Predicted), rowY - kBandHalf},
                            {x(r.Predicted), rowY + kBandHalf},
                            2,
                            Stroke::Dashed});
    layout.Markers.push_back({{x(c.CaseY), rowY}, kMarkerRadius, true});

    layout.Texts.push_back(Centred("Predicted score = " + fixed(r.Predicted, kScore),
                                   x(r.Predicted), rowY - kBandHalf - 10, kTextSize));
    layout.Texts.push_back(Centred("Observed score = " + fixed(c.CaseY, kScore), x(c.CaseY),
                                   rowY + kBandHalf + 20, kTextSize));
    text("Shaded: the 95% prediction interval, " + fixed(r.PredictedLower, kScore) + " to " +
             fixed(r.PredictedUpper, kScore),
         rowY + kBandHalf + 42, kSmallSize);

    // The axis with its ticks and their labels.
    const double axisY = rowY + kBandHalf + 70;
    layout.Lines.push_back({{kAxisLeft, axisY}, {kAxisRight, axisY}, 1, Stroke::Solid});
    const double step = TickStep(to - from, 6);
    const int decimals = TickDecimals(step);
    for (double tick = std::ceil(from / step) * step; tick <= to + 1e-9 * step; tick += step) {
        const double at = x(tick);
        layout.Lines.push_back({{at, axisY}, {at, axisY + kTickLength}, 1, Stroke::Solid});
        layout.Texts.push_back({fixed(std::fabs(tick) < 1e-9 * step ? 0.0 : tick, decimals),
                                {at, axisY + 20},
                                Anchor::Middle,
                                kSmallSize,
                                false,
                                false});
    }
    text(c.Source == regression::EquationSource::Retest ? "Retest score" : "Score", axisY + 40,
         kTextSize);

    const double resultsY = axisY + 76;
    text("Observed minus predicted = " + fixed(r.Discrepancy, kScore) +
             ", z = " + fixed(r.ZOp, kZ) + " (95% CI = " + fixed(r.ZLower, kZ) + " to " +
             fixed(r.ZUpper, kZ) + ")",
         resultsY, kTextSize);
    text("t = " + fixed(r.T, kZ) + ", p(two-tailed)= " + fixed(r.PTwo, kP) +
             ", df = " + std::to_string(r.Df),
         resultsY + 22, kTextSize);
    text(std::string("Estimated percentage of the population with a discrepancy more extreme (") +
             (r.T > 0 ? "above" : "below") + " the prediction):",
         resultsY + 52, kTextSize);
    text(dissociation::PercentWithLimitsText(r.Percent, r.PercentLower, r.PercentUpper, separator),
         resultsY + 74, kTextSize);
    return layout;
}

} // namespace chart
