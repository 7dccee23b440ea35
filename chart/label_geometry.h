// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The geometry a chart's label placement measures with: a marker's box, an
// ellipse's axes, outline and inside, distances from a box, and whether a
// segment or an ellipse's outline passes through a box. In a namespace of its
// own, so that these plain names never meet a caller's by argument lookup.

#include <vector>

#include "chart/chart_shapes.h"

namespace chart::placement {

inline constexpr double kPi = 3.14159265358979323846;
// What the markers' 1.5-unit outline adds to their radius.
inline constexpr double kMarkerOutline = 0.75;

Box MarkerBox(const Marker& marker);

// p + k d.
Point Plus(Point p, Point d, double k);

// An ellipse's axes on the page (whose y axis points down): the unit vector
// along its turn (counter-clockwise) and the one across it.
Point AlongOf(const Ellipse& e);
Point AcrossOf(const Ellipse& e);

// The point of the outline at parameter t (0 at the end of the long axis
// along the turn, pi / 2 at the end of the short axis below it).
Point OnEllipse(const Ellipse& e, double t);
bool InsideEllipse(const Ellipse& e, Point p);

// The outline as a closed polygon, fine enough (a few units a side at most)
// to measure a label's distance from it.
std::vector<Point> Outline(const Ellipse& e);

std::vector<Point> Corners(const Box& b);
double Distance(Point p, const Box& b);
double Distance(const std::vector<Point>& outline, const Box& b);

// Whether the segment from a to b passes through `box` grown by `margin`.
bool Meets(Point a, Point b, const Box& box, double margin);

// Whether an ellipse's outline passes through `box` grown by `margin`.
bool OutlineMeets(const Ellipse& e, const Box& box, double margin);

// Unit vector at `degrees` clockwise from the page's x axis (its y axis points down).
Point Direction(double degrees);

} // namespace chart::placement
