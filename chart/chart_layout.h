// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The picture of one Compute: where the patient stands on each task against
// the controls, and the pair of scores against the controls' bivariate
// distribution. Laid out here as plain shapes and texts in a fixed frame of
// kWidth x kHeight units, from the inputs, results and notes of that Compute only;
// chart_svg writes a layout as an SVG document, chart_painter draws it with Qt. Nothing is computed
// here but positions: the numbers and their texts come from the analysis and the report.

#include <string>
#include <vector>

#include "analysis/statistics.h"
#include "montecarlo/bayes_estimates.h"

namespace chart {

inline constexpr double kWidth = 900;
inline constexpr double kHeight = 560;

struct Point {
    double X = 0;
    double Y = 0;
};

enum class Stroke { Solid, Dashed, Dotted };
enum class Anchor { Start, Middle, End };

// Grey levels run from 0 (black) to 255 (white): the picture reads the same in
// black and white.
struct Band {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    int Grey = 255;
};

struct Line {
    Point From, To;
    double Width = 1;
    Stroke Style = Stroke::Solid;
};

struct Ellipse {
    Point Centre;
    double RadiusAlong = 0;  // along the direction AngleDegrees
    double RadiusAcross = 0; // across it
    double AngleDegrees = 0; // counter-clockwise on the page
    double Width = 1;
    Stroke Style = Stroke::Solid;
};

struct Marker {
    Point Centre;
    double Radius = 5;
    bool Filled = true;
};

struct Text {
    std::string Content; // UTF-8 or 8-bit Latin-1, as the report's lines (see Utf8Content)
    Point At;            // the baseline's anchor point
    Anchor Align = Anchor::Start;
    double Size = 12;
    bool Bold = false;
    bool Vertical = false; // read from bottom to top
};

struct ChartLayout {
    std::vector<Band> Bands; // drawn first
    std::vector<Line> Lines;
    std::vector<Ellipse> Ellipses;
    std::vector<Marker> Markers;
    std::vector<Text> Texts; // drawn last

    // What the picture is made of, for those who check it.
    Point PatientOnX;    // the patient's point on the task X row
    Point PatientOnY;    // ... on the task Y row
    Point PatientPair;   // the pair (z_x, z_y) in the discrepancy panel
    Point ControlMeans;  // the pair (0, 0) in the discrepancy panel
    double TaskUnit = 0; // units per z on the task rows
    double PairUnit = 0; // units per z in the discrepancy panel
};

// A text's box on the page as the layout reserves it, estimated without fonts:
// a generous mean advance per character for DejaVu Sans and its look-alikes
// (nearly an em for a per cent sign), the full size above the baseline and a
// descender's depth below it.
struct Box {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
Box EstimatedBox(const Text& text);

// A text's content as UTF-8 that XML can carry: valid UTF-8 stays as it is, any
// other byte is read as Latin-1 (the report's 8-bit text), and a character XML
// forbids (a control character other than tab, line feed and carriage return)
// becomes U+FFFD.
std::string Utf8Content(const std::string& content);

// The picture of `results` for `inputs` (the correlation and the test), with
// the user's notes under its title (shortened with "..." when they would not
// fit on the page) and the field table's captions. Every text lies inside the
// frame, clear of the others, of the patient's points, of the shading and of
// every line and ellipse: each task's row lies on a strip shaded within 1 and
// 2 SD of the control mean, its texts on the white page about it; inside the
// discrepancy panel each label stands beside what it names (an ellipse's
// beside its own outline, nearer it than the other's) or, where there is no
// room for it there, farther out with a thin leader line to it. With `bayes`
// (the Bayesian estimates of the same Compute), each task whose deficit
// estimate is available also shows, under its percentage, the 95% credible
// interval of the patient's z as a dashed bar with end ticks on the task's z
// scale, and the Bayesian percentage with its 95% credible interval in the
// report's number formats; without it the picture is the classical one alone.
ChartLayout LayOutChart(const analysis::AnalysisInputs& inputs,
                        const analysis::AnalysisResults& results,
                        const std::vector<std::string>& notesLines,
                        const montecarlo::BayesEstimates* bayes = nullptr, char separator = '.');

} // namespace chart
