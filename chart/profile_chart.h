// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The picture of a patient's profile: each test's z score joined by a line,
// with the 95% interval of the patient's standing from the deficit test (a
// control sample), the cutoff for an abnormally low score and the patient's
// own mean z as horizontal lines, and the distance index and its percentage
// in the caption. Laid out in the same frame and with the same shapes as the
// first analysis's chart, drawn by the same SVG and QPainter code.

#include <string>
#include <vector>

#include "chart/chart_kit.h"

namespace chart {

struct ProfileChartInput {
    std::vector<double> Z;
    // Each test's name under its point; empty: "Test 1", "Test 2", ...
    std::vector<std::string> Names;
    // The interval on each test's z (a control sample only; else empty).
    std::vector<double> Lower;
    std::vector<double> Upper;
    bool WithSample = false;
    double Index = 0;   // the squared distance index
    double Percent = 0; // the percentage with a more unusual profile
    bool HasCutoff = false;
    double Cutoff = 0;      // on the z scale
    std::string CutoffText; // "5th percentile"
    std::vector<std::string> NotesLines;
};

// Every text inside the frame and clear of the others. The positions of the
// patients' points are in ChartLayout::Markers, one per test in order.
ChartLayout LayOutProfileChart(const ProfileChartInput& input, char separator = '.');

} // namespace chart
