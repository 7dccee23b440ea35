// SPDX-License-Identifier: BSD-3-Clause
// The labels of the two-test chart's discrepancy panel: the patient's, the
// identity line's and each ellipse's, each beside what it names or, where
// there is no room for it there, farther out with a thin leader line to it.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "chart/dissociation_parts.h"
#include "chart/label_spots.h"

namespace chart::dissociation_parts {

namespace {

using namespace chart::placement;

// The labels are placed in order (from the least room to choose from to the
// most: a point, the corners of a line, an outline, the shorter ellipse label
// last), each keeping clear of those placed before it.
class PairLabelPlacer {
  public:
    PairLabelPlacer(Builder& draw, const PairFrame& frame, Point patient)
        : draw_(draw), frame_(frame), p_(patient) {}

    // A label at the first clear spot `beside` what it names that `accept`
    // takes; else at the first clear spot `farther()` out that `acceptFarther`
    // takes, with a leader line from what it names (`target`, its point nearest
    // the label's box, and `skip`, how far out from there the line starts;
    // `marker`, the patient's point the line starts from, if it does); else at
    // the least bad spot beside. The label is kept as placed.
    template <typename Accept, typename Farther, typename AcceptFarther, typename Target>
    Text Place(const std::string& content, double size, const std::vector<Spot>& beside,
               const Accept& accept, const Farther& farther, const AcceptFarther& acceptFarther,
               const Target& target, double skip, const Point* marker) {
        placed_.push_back(
            Find(content, size, beside, accept, farther, acceptFarther, target, skip, marker));
        return placed_.back();
    }

    // The patient's: around the point, nearest first.
    Text PatientLabel() {
        const double off = kMarkerRadius + kMarkerOutline + kMarkerClearance + 0.5;
        const Box shape = ShapeOf("patient", kSmallSize);
        std::vector<Spot> near = {{p_.X + off, p_.Y - off, Anchor::Start},
                                  {p_.X - off, p_.Y - off, Anchor::End},
                                  {p_.X + off, p_.Y + off + kAscent * kSmallSize, Anchor::Start},
                                  {p_.X - off, p_.Y + off + kAscent * kSmallSize, Anchor::End},
                                  {p_.X + off + 2, p_.Y + 4, Anchor::Start},
                                  {p_.X - off - 2, p_.Y + 4, Anchor::End}};
        const std::vector<Point> around = AroundDirections();
        for (double distance = off; distance <= off + kNearPatient; distance += 3) {
            for (const Point& n : around)
                near.push_back(Past(shape, Plus(p_, n, distance), n, true));
        }
        const auto far = [&] {
            std::vector<Spot> spots;
            for (double distance = off + kNearPatient + 3; distance <= off + kFarPatient;
                 distance += 3) {
                for (const Point& n : around)
                    spots.push_back(Past(shape, Plus(p_, n, distance), n, true));
            }
            return spots;
        };
        const auto always = [](const Box&) { return true; };
        const Text label = Place(
            "patient", kSmallSize, near, always, far, always, [&](const Box&) { return p_; },
            kMarkerRadius + kMarkerOutline + 1, &p_);
        patientBox_ = EstimatedBox(label);
        return label;
    }

    // The other labels keep apart from the patient's point and label, so as
    // not to be read as the patient's, and from each other, so as not to be
    // read as one.
    bool Apart(const Box& box) const {
        if (Distance(p_, box) < kApartFromPatient ||
            Overlap(box, patientBox_, kApartFromPatientLabel))
            return false;
        for (std::size_t i = 1; i < placed_.size(); ++i) {
            if (Overlap(box, EstimatedBox(placed_[i]), kApartLabels))
                return false;
        }
        return true;
    }

    // The identity line's, a size smaller (between the line and the zero
    // lines, at the square's corners, there is no room for it at the size of
    // the others): beside the line; farther out with a leader line to it.
    Text IdentityLabel() {
        const std::string identity = "same z on both tests";
        const Box shape = ShapeOf(identity, kIdentitySize);
        const Point from = frame_.Corner0;
        const Point to = frame_.Corner1;
        std::vector<Point> onIdentity;
        for (int step = 0; step <= 300; ++step) {
            const double share = step / 300.0;
            onIdentity.push_back(
                {from.X + share * (to.X - from.X), from.Y + share * (to.Y - from.Y)});
        }
        const auto apart = [this](const Box& box) { return Apart(box); };
        return Place(
            identity, kIdentitySize, BesideIdentity(shape, from, to, {3, 6}), apart,
            [&] { return BesideIdentity(shape, from, to, FartherGaps()); }, apart,
            [&](const Box& box) { return NearestTo(onIdentity, box); }, 0, nullptr);
    }

    // Each ellipse's: just outside its outline, a little farther out, then
    // just inside it; "50%" inside the 95% ellipse and "95% of controls"
    // outside the 50% one, each within a few units of its own outline and
    // nearer it than the other's. Farther out, outside the 95% ellipse, with
    // a leader line to its own outline.
    Text EllipseLabel(const std::string& content, const Ellipse& outer, const Ellipse& inner,
                      bool ofOuter) {
        const std::vector<Point> mine = Outline(ofOuter ? outer : inner);
        const std::vector<Point> other = Outline(ofOuter ? inner : outer);
        const Box shape = ShapeOf(content, kSmallSize);
        std::vector<Spot> beside = BesideOutline(ofOuter ? outer : inner, shape, 1);
        const std::vector<Spot> within = BesideOutline(ofOuter ? outer : inner, shape, -1);
        beside.insert(beside.end(), within.begin(), within.end());
        const auto accept = [&](const Box& box) {
            const std::vector<Point> corners = Corners(box);
            const bool sideOfOther =
                ofOuter ? std::none_of(corners.begin(), corners.end(),
                                       [&](Point c) { return InsideEllipse(inner, c); })
                        : std::all_of(corners.begin(), corners.end(),
                                      [&](Point c) { return InsideEllipse(outer, c); });
            const double gap = Distance(mine, box);
            return sideOfOther && gap <= kBesideOutline &&
                   gap + kNearerOwn < Distance(other, box) && Apart(box);
        };
        // A box that no outline crosses and with a corner outside the 95%
        // ellipse lies outside both.
        const auto outsideBoth = [&](const Box& box) {
            return !InsideEllipse(outer, {box.Left, box.Top}) && Apart(box);
        };
        return Place(
            content, kSmallSize, beside, accept,
            [&] { return BesideOutline(outer, shape, 1, FartherGaps()); }, outsideBoth,
            [&](const Box& box) { return NearestTo(mine, box); }, 0, nullptr);
    }

  private:
    template <typename Accept, typename Farther, typename AcceptFarther, typename Target>
    Text Find(const std::string& content, double size, const std::vector<Spot>& beside,
              const Accept& accept, const Farther& farther, const AcceptFarther& acceptFarther,
              const Target& target, double skip, const Point* marker) {
        const Box& inside = frame_.Inside;
        if (const std::optional<Text> text =
                draw_.FirstClear(content, beside, inside, size, placed_, accept))
            return *text;
        const auto leader = [&](const Box& box) { return Leader(target(box), skip, box); };
        if (const std::optional<Text> text =
                draw_.FirstClear(content, farther(), inside, size, placed_, [&](const Box& box) {
                    const auto [from, to] = leader(box);
                    return acceptFarther(box) && draw_.SegmentClear(from, to, placed_, marker);
                })) {
            const auto [from, to] = leader(EstimatedBox(*text));
            draw_.Line(from, to, kLeaderWidth);
            return *text;
        }
        return draw_.LeastBad(content, beside, inside, size, placed_);
    }

    Builder& draw_;
    const PairFrame& frame_;
    const Point p_;
    std::vector<Text> placed_;
    Box patientBox_;
};

} // namespace

void PairLabels(Builder& draw, const PairFrame& frame, Point patient) {
    PairLabelPlacer labels(draw, frame, patient);
    const Text patientLabel = labels.PatientLabel();
    const Text identityLabel = labels.IdentityLabel();
    const ChartLayout& layout = draw.Layout();
    const Ellipse outer = layout.Ellipses[0];
    const Ellipse inner = layout.Ellipses[1];
    const Text outerLabel = labels.EllipseLabel("95% of controls", outer, inner, true);
    const Text innerLabel = labels.EllipseLabel("50%", outer, inner, false);
    // Drawn in the order of the drawing before them.
    draw.Add(identityLabel);
    draw.Add(innerLabel);
    draw.Add(outerLabel);
    draw.Add(patientLabel);
}

} // namespace chart::dissociation_parts
