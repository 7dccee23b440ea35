// SPDX-License-Identifier: BSD-3-Clause
#include "chart/label_spots.h"

#include <algorithm>
#include <cmath>

namespace chart::placement {

std::pair<Point, Point> Leader(Point target, double skip, const Box& box) {
    const Point nearest{std::clamp(target.X, box.Left, box.Right),
                        std::clamp(target.Y, box.Top, box.Bottom)};
    const double length = std::hypot(nearest.X - target.X, nearest.Y - target.Y);
    const Point u{(nearest.X - target.X) / length, (nearest.Y - target.Y) / length};
    return {Plus(target, u, skip), Plus(target, u, length - kStrokeClearance - kLeaderWidth)};
}

// The point of an outline nearest a box.
Point NearestTo(const std::vector<Point>& outline, const Box& box) {
    return *std::min_element(outline.begin(), outline.end(),
                             [&](Point a, Point b) { return Distance(a, box) < Distance(b, box); });
}

Spot Past(const Box& shape, Point at, Point n, bool centred, double slide) {
    constexpr double kLevel = 0.38; // within about 22 degrees of the vertical: centred across it
    const double width = shape.Right - shape.Left;
    const double height = shape.Bottom - shape.Top;
    double left = 0;
    double top = 0;
    if (centred) {
        const double reach = (width * std::fabs(n.X) + height * std::fabs(n.Y)) / 2;
        left = at.X + reach * n.X - slide * n.Y - width / 2;
        top = at.Y + reach * n.Y + slide * n.X - height / 2;
    } else {
        left = n.X >= 0 ? at.X : at.X - width;
        top = n.Y >= 0 ? at.Y : at.Y - height;
    }
    const double baseline = top - shape.Top;
    if (n.X > kLevel)
        return {left, baseline, Anchor::Start};
    if (n.X < -kLevel)
        return {left + width, baseline, Anchor::End};
    return {left + width / 2, baseline, Anchor::Middle};
}

std::vector<Point> AroundDirections() {
    std::vector<double> degrees = {-45, -135, 45, 135, 0, 180, -90, 90};
    for (const double between : {22.5, 11.25}) {
        const std::size_t before = degrees.size();
        for (std::size_t i = 0; i < before; ++i) {
            degrees.push_back(degrees[i] - between);
            degrees.push_back(degrees[i] + between);
        }
    }
    std::vector<Point> directions;
    for (const double d : degrees)
        directions.push_back(Direction(d));
    return directions;
}

// How far out a label with a leader line may stand from the outline or the
// line it names.
std::vector<double> FartherGaps() {
    return {8, 14, 20, 26, 32, 38};
}

std::vector<Spot> BesideOutline(const Ellipse& e, const Box& shape, double side,
                                const std::vector<double>& gaps) {
    const double width = shape.Right - shape.Left;
    const Point along = AlongOf(e);
    const Point across = AcrossOf(e);
    std::vector<std::pair<Point, Point>> outline; // points and outward normals, in that order
    for (int step = 0; step <= 36; ++step) {
        for (const double end : {kPi / 2, -kPi / 2}) {
            for (const double turn : {1.0, -1.0}) {
                if ((step == 0 || step == 36) && turn < 0)
                    continue;
                const double t = end + turn * step * kPi / 72;
                const double c = std::cos(t);
                const double s = std::sin(t);
                const Point n =
                    Plus(Plus({0, 0}, along, c / e.RadiusAlong), across, s / e.RadiusAcross);
                const double length = std::hypot(n.X, n.Y);
                outline.push_back(
                    {Plus(Plus(e.Centre, along, e.RadiusAlong * c), across, e.RadiusAcross * s),
                     {side * n.X / length, side * n.Y / length}});
            }
        }
    }
    std::vector<Spot> spots;
    spots.reserve(gaps.size() * outline.size() * 6);
    for (const double gap : gaps) {
        for (const auto& [point, away] : outline) {
            const Point at = Plus(point, away, gap);
            spots.push_back(Past(shape, at, away, true));
            spots.push_back(Past(shape, at, away, false));
            for (const double share : {0.25, -0.25, 0.45, -0.45})
                spots.push_back(Past(shape, at, away, true, share * width));
        }
    }
    return spots;
}

std::vector<Spot> BesideIdentity(const Box& shape, Point from, Point to,
                                 const std::vector<double>& gaps) {
    std::vector<Spot> spots;
    for (const double gap : gaps) {
        for (int step = 0; step <= 50; ++step) {
            for (const double share : {step / 100.0, 1 - step / 100.0}) {
                const Point on{to.X + share * (from.X - to.X), to.Y + share * (from.Y - to.Y)};
                for (const Point& n : {Direction(-135), Direction(45)}) {
                    for (const bool centred : {false, true})
                        spots.push_back(Past(shape, Plus(on, n, gap), n, centred));
                }
            }
        }
    }
    return spots;
}

} // namespace chart::placement
