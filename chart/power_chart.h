// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The power curve of a planned study: the power against the number of
// controls, the target power and the power's limit as horizontal lines, and
// the answer (the number of controls needed, or the one given) marked. An
// exact curve is a polyline; a simulated one is its points, each with a bar of
// two standard errors either side, joined by thin lines.

#include <string>
#include <vector>

#include "chart/chart_kit.h"

namespace chart {

struct PowerPoint {
    double N = 0;
    double Power = 0;
    double StandardError = 0; // simulated points only
};

struct PowerCurveInput {
    std::string Title;
    std::vector<std::string> NotesLines;
    std::vector<PowerPoint> Points; // n ascending
    bool Simulated = false;
    bool HasLimit = false;
    double Limit = 0;
    bool HasTarget = false;
    double Target = 0;
    bool HasMark = false;
    double MarkN = 0;
    double MarkPower = 0;
    std::string MarkLabel; // "n needed = 24", the power is added
};

// The frame of the plot inside the page (kWidth x kHeight).
inline constexpr double kPowerPlotLeft = 90;
inline constexpr double kPowerPlotRight = 860;
inline constexpr double kPowerPlotTop = 96;
inline constexpr double kPowerPlotBottom = 480;

// Every text inside the page and clear of the others; numbers with
// `separator`.
ChartLayout LayOutPowerChart(const PowerCurveInput& curve, char separator);

} // namespace chart
