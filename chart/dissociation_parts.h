// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The two-test chart's own sizes and its parts, shared by the file that lays
// out its panels and the one that places the labels in its discrepancy panel.

#include <string>

#include "chart/dissociation_chart.h"
#include "chart/label_placer.h"

namespace chart::dissociation_parts {

using placement::Builder;

inline constexpr double kHeadingSize = 14;
inline constexpr double kTextSize = 12;
inline constexpr double kSmallSize = 11;
inline constexpr double kMarkerRadius = 6;

// The probability the two ellipses cover.
inline constexpr double kInnerCoverage = 0.50;
inline constexpr double kOuterCoverage = 0.95;

// Task panel: the z axis runs from kTaskLeft to kTaskRight. Each task's row
// lies on a strip shaded within 1 and 2 SD of the control mean, the mean's
// line across it, kStripHalf above and below the row: the texts about the row
// (its caption and z above, its percentages below) stand on the white page,
// clear of the shading and of the mean's line.
inline constexpr double kTaskLeft = 70;
inline constexpr double kTaskRight = 450;
inline constexpr double kStripHalf = 11;
inline constexpr double kZLabelOffset = 16; // the z's baseline above the row
// The Bayesian credible interval under a task's percentage: the bar's and the
// text's offsets below the task's row, the bar's and its ticks' width (thinner
// than the control mean's line), the ticks' half length, the text's size.
inline constexpr double kBayesBarOffset = 36;
inline constexpr double kBayesBarWidth = 1.25;
inline constexpr double kBayesTick = 3;
inline constexpr double kBayesTextOffset = 51;
inline constexpr double kBayesSize = 10;
// Discrepancy panel: a square of kPairSide units.
inline constexpr double kPairLeft = 550;
inline constexpr double kPairSide = 300;
// Its labels: the identity line's size; how far (beyond the point's outline
// and its clearance) the patient's label stands beside the point, and how far
// out it may go with a leader line; how near an ellipse's label stands to its
// outline.
inline constexpr double kIdentitySize = 10;
inline constexpr double kNearPatient = 15;
inline constexpr double kFarPatient = 90;
inline constexpr double kBesideOutline = 8;
inline constexpr double kNearerOwn = 3; // how much nearer its own outline than the other's

// How far the other labels keep from the patient's point and label, and
// from each other.
inline constexpr double kApartFromPatient = 24;
inline constexpr double kApartFromPatientLabel = 10;
inline constexpr double kApartLabels = 8;

// Where the pair of scores is drawn: the controls' means, the square's lower
// left and upper right corners, the area inside it that its labels keep to,
// and the square's bottom edge.
struct PairFrame {
    Point Centre;
    Point Corner0;
    Point Corner1;
    Box Inside;
    double Bottom = 0;
};

// The labels inside the square: the patient's (at `patient`) beside the
// point, the identity line's beside that line, each ellipse's beside its own
// outline, none crossed by a line or an outline.
void PairLabels(Builder& draw, const PairFrame& frame, Point patient);

} // namespace chart::dissociation_parts
