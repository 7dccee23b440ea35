// SPDX-License-Identifier: BSD-3-Clause
#include "chart/label_geometry.h"

#include <algorithm>
#include <cmath>

namespace chart::placement {

Box MarkerBox(const Marker& marker) {
    const double r = marker.Radius + kMarkerOutline;
    return {marker.Centre.X - r, marker.Centre.Y - r, marker.Centre.X + r, marker.Centre.Y + r};
}

Point Plus(Point p, Point d, double k) {
    return {p.X + k * d.X, p.Y + k * d.Y};
}

Point AlongOf(const Ellipse& e) {
    const double turn = e.AngleDegrees * kPi / 180;
    return {std::cos(turn), -std::sin(turn)};
}
Point AcrossOf(const Ellipse& e) {
    const double turn = e.AngleDegrees * kPi / 180;
    return {std::sin(turn), std::cos(turn)};
}

Point OnEllipse(const Ellipse& e, double t) {
    return Plus(Plus(e.Centre, AlongOf(e), e.RadiusAlong * std::cos(t)), AcrossOf(e),
                e.RadiusAcross * std::sin(t));
}

bool InsideEllipse(const Ellipse& e, Point p) {
    const Point d{p.X - e.Centre.X, p.Y - e.Centre.Y};
    const Point along = AlongOf(e);
    const Point across = AcrossOf(e);
    const double u = (d.X * along.X + d.Y * along.Y) / e.RadiusAlong;
    const double v = (d.X * across.X + d.Y * across.Y) / e.RadiusAcross;
    return u * u + v * v < 1;
}

std::vector<Point> Outline(const Ellipse& e) {
    constexpr int kSides = 240;
    std::vector<Point> points;
    for (int k = 0; k < kSides; ++k)
        points.push_back(OnEllipse(e, 2 * kPi * k / kSides));
    return points;
}

std::vector<Point> Corners(const Box& b) {
    return {{b.Left, b.Top}, {b.Right, b.Top}, {b.Left, b.Bottom}, {b.Right, b.Bottom}};
}

double Distance(Point p, const Box& b) {
    const double dx = std::max({b.Left - p.X, 0.0, p.X - b.Right});
    const double dy = std::max({b.Top - p.Y, 0.0, p.Y - b.Bottom});
    return std::hypot(dx, dy);
}

double Distance(const std::vector<Point>& outline, const Box& b) {
    double nearest = HUGE_VAL;
    for (const Point& p : outline)
        nearest = std::min(nearest, Distance(p, b));
    return nearest;
}

// Whether the segment from a to b passes through `box` grown by `margin`
// (the segment clipped to the box, Liang-Barsky).
bool Meets(Point a, Point b, const Box& box, double margin) {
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

// Whether an ellipse's outline passes through `box` grown by `margin`: some
// corner of the grown box inside the ellipse and some outside, or an edge
// cutting into it, or the whole ellipse within the box. In the ellipse's own
// frame, scaled to the unit circle, an edge cuts into it when it comes nearer
// the centre than 1.
bool OutlineMeets(const Ellipse& e, const Box& box, double margin) {
    const Box grown{box.Left - margin, box.Top - margin, box.Right + margin, box.Bottom + margin};
    const Point along = AlongOf(e);
    const Point across = AcrossOf(e);
    const auto unit = [&](Point p) {
        const Point d{p.X - e.Centre.X, p.Y - e.Centre.Y};
        return Point{(d.X * along.X + d.Y * along.Y) / e.RadiusAlong,
                     (d.X * across.X + d.Y * across.Y) / e.RadiusAcross};
    };
    const Point corners[] = {unit({grown.Left, grown.Top}), unit({grown.Right, grown.Top}),
                             unit({grown.Right, grown.Bottom}), unit({grown.Left, grown.Bottom})};
    int inside = 0;
    for (const Point& c : corners)
        inside += c.X * c.X + c.Y * c.Y < 1 ? 1 : 0;
    if (inside == 4)
        return false;
    if (inside > 0)
        return true;
    for (int i = 0; i < 4; ++i) {
        const Point a = corners[i];
        const Point b = corners[(i + 1) % 4];
        const Point d{b.X - a.X, b.Y - a.Y};
        const double t = std::clamp(-(a.X * d.X + a.Y * d.Y) / (d.X * d.X + d.Y * d.Y), 0.0, 1.0);
        if (std::hypot(a.X + t * d.X, a.Y + t * d.Y) < 1)
            return true;
    }
    return e.Centre.X > grown.Left && e.Centre.X < grown.Right && e.Centre.Y > grown.Top &&
           e.Centre.Y < grown.Bottom;
}

Point Direction(double degrees) {
    const double a = degrees * kPi / 180;
    return {std::cos(a), std::sin(a)};
}

} // namespace chart::placement
