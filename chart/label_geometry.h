// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The geometry a chart's label placement measures with: a marker's box, an
// ellipse's axes, outline and inside, distances from a box, and whether a
// segment or an ellipse's outline passes through a box. In a namespace of its
// own, so that these plain names never meet a caller's by argument lookup.

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/chart_shapes.h"

namespace chart::placement {

inline constexpr double kPi = 3.14159265358979323846;
// What the markers' 1.5-unit outline adds to their radius.
inline constexpr double kMarkerOutline = 0.75;

inline Box MarkerBox(const Marker& marker) {
    const double r = marker.Radius + kMarkerOutline;
    return {marker.Centre.X - r, marker.Centre.Y - r, marker.Centre.X + r, marker.Centre.Y + r};
}

// p + k d.
inline Point Plus(Point p, Point d, double k) {
    return {p.X + k * d.X, p.Y + k * d.Y};
}

// An ellipse's axes on the page (whose y axis points down): the unit vector
// along its turn (counter-clockwise) and the one across it.
inline Point AlongOf(const Ellipse& e) {
    const double turn = e.AngleDegrees * kPi / 180;
    return {std::cos(turn), -std::sin(turn)};
}
inline Point AcrossOf(const Ellipse& e) {
    const double turn = e.AngleDegrees * kPi / 180;
    return {std::sin(turn), std::cos(turn)};
}

// The point of the outline at parameter t (0 at the end of the long axis
// along the turn, pi / 2 at the end of the short axis below it).
inline Point OnEllipse(const Ellipse& e, double t) {
    return Plus(Plus(e.Centre, AlongOf(e), e.RadiusAlong * std::cos(t)), AcrossOf(e),
                e.RadiusAcross * std::sin(t));
}
inline bool InsideEllipse(const Ellipse& e, Point p) {
    const Point d{p.X - e.Centre.X, p.Y - e.Centre.Y};
    const Point along = AlongOf(e);
    const Point across = AcrossOf(e);
    const double u = (d.X * along.X + d.Y * along.Y) / e.RadiusAlong;
    const double v = (d.X * across.X + d.Y * across.Y) / e.RadiusAcross;
    return u * u + v * v < 1;
}

// The outline as a closed polygon, fine enough (a few units a side at most)
// to measure a label's distance from it.
std::vector<Point> Outline(const Ellipse& e);

std::vector<Point> Corners(const Box& b);
inline double Distance(Point p, const Box& b) {
    const double dx = std::max({b.Left - p.X, 0.0, p.X - b.Right});
    const double dy = std::max({b.Top - p.Y, 0.0, p.Y - b.Bottom});
    return std::hypot(dx, dy);
}
double Distance(const std::vector<Point>& outline, const Box& b);

// Whether the segment from a to b passes through `box` grown by `margin`
// (the segment clipped to the box, Liang-Barsky).
inline bool Meets(Point a, Point b, const Box& box, double margin) {
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.X - (box.Left - margin), (box.Right + margin) - a.X,
                         a.Y - (box.Top - margin), (box.Bottom + margin) - a.Y};
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
        } else if (p[i] < 0) {
            t0 = std::max(t0, q[i] / p[i]);
        } else {
            t1 = std::min(t1, q[i] / p[i]);
        }
    }
    return t0 <= t1;
}

// Whether an ellipse's outline passes through `box` grown by `margin`.
bool OutlineMeets(const Ellipse& e, const Box& box, double margin);

// Unit vector at `degrees` clockwise from the page's x axis (its y axis points down).
inline Point Direction(double degrees) {
    const double a = degrees * kPi / 180;
    return {std::cos(a), std::sin(a)};
}

} // namespace chart::placement
