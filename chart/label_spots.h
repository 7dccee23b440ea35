// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The spots a label may stand at beside what it names (a point, a straight
// line, an ellipse's outline), nearest first, and the leader line from what it
// names to a label that had to stand farther out.

#include <utility>
#include <vector>

#include "chart/label_placer.h"

namespace chart::placement {

// The width of a leader line.
inline constexpr double kLeaderWidth = 0.75;

// A leader line to a label's box from `target` (what the label names), from
// `skip` units out (a point's outline) to a little short of the box's point
// nearest `target`.
std::pair<Point, Point> Leader(Point target, double skip, const Box& box);

// The point of an outline nearest a box.
Point NearestTo(const std::vector<Point>& outline, const Box& box);

// Where a label of estimated box `shape` (see ShapeOf) stands beside
// something (a point, a curve, a line) in the direction `n` (a unit vector)
// from the point `at` next to it: its box past the line through `at` across
// `n`, so that a convex curve or a straight line through `at` keeps clear of
// it. Centred on the ray from `at` along `n` (or `slide` units across it,
// still past that line), or with the box's corner that lies farthest against
// `n` at `at`. The text is anchored on the side that faces `at`, so that it
// keeps to that side whatever its real width.
Spot Past(const Box& shape, Point at, Point n, bool centred, double slide = 0);

// Around a point, nearest first: above and right, the other quarters, the
// sides, above and below, and the directions between them.
std::vector<Point> AroundDirections();

// How far out a label with a leader line may stand from the outline or the
// line it names.
std::vector<double> FartherGaps();

// The spots of a label of box `shape` beside an ellipse's outline: from the
// ends of its axis across the identity line (below and right of the means,
// then above and left) round the outline, each of `gaps` off it, outside
// (`side` 1) or inside (-1); at each point of the outline centred on its
// normal, at a corner, then slid along the outline.
std::vector<Spot> BesideOutline(const Ellipse& e, const Box& shape, double side,
                                const std::vector<double>& gaps = {3, 6});

// The spots beside the identity line (from the square's lower left corner
// `from` to its upper right one `to`), each of `gaps` off it: walking along it
// from the upper right corner and from the lower left one, on either side.
std::vector<Spot> BesideIdentity(const Box& shape, Point from, Point to,
                                 const std::vector<double>& gaps);

} // namespace chart::placement
