// SPDX-License-Identifier: BSD-3-Clause
#include "chart/label_geometry.h"

#include <algorithm>
#include <cmath>

namespace chart::placement {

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

double Distance(const std::vector<Point>& outline, const Box& b) {
    double nearest = HUGE_VAL;
    for (const Point& p : outline)
        nearest = std::min(nearest, Distance(p, b));
    return nearest;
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

} // namespace chart::placement
