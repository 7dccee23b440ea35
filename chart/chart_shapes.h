// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What every chart is made of: plain shapes and texts in a fixed frame of
// kWidth x kHeight units. Each chart lays itself out as a ChartLayout from the
// inputs, results and notes of one Compute; chart_svg writes a layout as an SVG
// document and chart_painter draws it with Qt, whatever chart it is. Nothing
// here knows an analysis.

#include <string>
#include <vector>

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

// One chart, drawn in this order.
struct ChartLayout {
    std::vector<Band> Bands; // drawn first
    std::vector<Line> Lines;
    std::vector<Ellipse> Ellipses;
    std::vector<Marker> Markers;
    std::vector<Text> Texts; // drawn last
};

// The text box estimate, as a share of a text's size: the mean advance per
// character (DejaVu Sans averages about 0.55 for lower case and digits, its
// bold about 0.62), the per cent sign's (nearly an em in these fonts: at the
// mean advance "50%" would come out wider than its estimate), and the extent
// above and below the baseline.
inline constexpr double kCharWidth = 0.62;
inline constexpr double kBoldCharWidth = 0.68;
inline constexpr double kPercentWidth = 1.0;
inline constexpr double kAscent = 1.0;
inline constexpr double kDescent = 0.3;

// A text's box on the page as the layout reserves it, estimated without fonts:
// a generous mean advance per character for DejaVu Sans and its look-alikes,
// the full size above the baseline and a descender's depth below it.
struct Box {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
Box EstimatedBox(const Text& text);

// A text's content as UTF-8 that XML can carry: valid UTF-8 stays as it is, any
// other byte is read as Latin-1 (the report's 8-bit text), and a character XML
// forbids (a control character other than tab, line feed and carriage return)
// becomes U+FFFD.
std::string Utf8Content(const std::string& content);

// The number of characters in a text's UTF-8 form.
std::size_t CharacterCount(const std::string& utf8);

} // namespace chart
