// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Placing a chart's labels: the spots a label may stand at, and a builder
// that adds shapes to a layout and finds, among a label's spots, the first
// where it keeps clear of everything drawn so far (inside an area, clear of
// the markers, texts and bands, and of every line and ellipse outline).

#include <optional>
#include <string>
#include <vector>

#include "chart/chart_kit.h"
#include "chart/label_geometry.h"

namespace chart::placement {

// The space a label keeps from a marker and from another text.
inline constexpr double kMarkerClearance = 4;
inline constexpr double kTextClearance = 1;
// The air between a label and a stroke (a line or an ellipse's outline),
// beyond half the stroke's width.
inline constexpr double kStrokeClearance = 1.5;

// Where a label may stand: its anchor point and alignment.
struct Spot {
    double X = 0;
    double Y = 0;
    Anchor Align = Anchor::Start;
};

// A text's estimated box when anchored at the start of its baseline at (0, 0),
// and that box moved to a spot.
inline Box ShapeOf(const std::string& content, double size) {
    return EstimatedBox({content, {0, 0}, Anchor::Start, size, false, false});
}
inline Box BoxAt(const Box& shape, const Spot& spot) {
    const double width = shape.Right - shape.Left;
    const double start =
        spot.Align == Anchor::Start ? 0 : (spot.Align == Anchor::Middle ? -width / 2 : -width);
    return {spot.X + start, spot.Y + shape.Top, spot.X + start + width, spot.Y + shape.Bottom};
}

class Builder {
  public:
    Builder(ChartLayout& layout, char separator) : layout_(layout), separator_(separator) {}

    ChartLayout& Layout() { return layout_; }
    // The decimal separator of every number the chart prints: the report's.
    char Sep() const { return separator_; }

    void Text(const std::string& content, double x, double y, Anchor align, double size,
              bool bold = false) {
        layout_.Texts.push_back({content, {x, y}, align, size, bold, false});
    }
    void VerticalText(const std::string& content, double x, double y, double size) {
        layout_.Texts.push_back({content, {x, y}, Anchor::Middle, size, false, true});
    }
    void Line(Point from, Point to, double width = 1, Stroke style = Stroke::Solid) {
        layout_.Lines.push_back({from, to, width, style});
    }

    void Add(const chart::Text& text) { layout_.Texts.push_back(text); }

    // `content` at the first spot where it lies inside `area` clear of every
    // marker, text (those drawn and `reserved`), band and stroke drawn so far,
    // and where `accept` takes it; none when there is no such spot.
    template <typename Accept>
    std::optional<chart::Text>
    FirstClear(const std::string& content, const std::vector<Spot>& spots, const Box& area,
               double size, const std::vector<chart::Text>& reserved, const Accept& accept) const {
        const std::vector<Box> texts = TextBoxes(reserved);
        const Box shape = ShapeOf(content, size);
        for (const Spot& spot : spots) {
            const Box box = BoxAt(shape, spot);
            if (Inside(box, area) && ClearOfMarksAndTexts(box, texts) && ClearOfStrokes(box) &&
                accept(box))
                return chart::Text{content, {spot.X, spot.Y}, spot.Align, size, false, false};
        }
        return std::nullopt;
    }

    // Where no spot is clear: the first spot inside `area` clear of the
    // markers and texts alone; else the first inside `area`; else the first.
    chart::Text LeastBad(const std::string& content, const std::vector<Spot>& spots,
                         const Box& area, double size,
                         const std::vector<chart::Text>& reserved) const {
        std::vector<chart::Text> candidates;
        for (const Spot& spot : spots)
            candidates.push_back({content, {spot.X, spot.Y}, spot.Align, size, false, false});
        const std::vector<Box> texts = TextBoxes(reserved);
        for (const chart::Text& candidate : candidates) {
            const Box box = EstimatedBox(candidate);
            if (Inside(box, area) && ClearOfMarksAndTexts(box, texts))
                return candidate;
        }
        for (const chart::Text& candidate : candidates) {
            if (Inside(EstimatedBox(candidate), area))
                return candidate;
        }
        return candidates.front();
    }

    template <typename Accept>
    chart::Text Choose(const std::string& content, const std::vector<Spot>& spots, const Box& area,
                       double size, const std::vector<chart::Text>& reserved,
                       const Accept& accept) const {
        const std::optional<chart::Text> clear =
            FirstClear(content, spots, area, size, reserved, accept);
        return clear ? *clear : LeastBad(content, spots, area, size, reserved);
    }

    // Whether the segment from a to b keeps clear of every text (those drawn
    // and `reserved`) and of the patient's points (but the one at `own`, if
    // any, where it starts).
    bool SegmentClear(Point a, Point b, const std::vector<chart::Text>& reserved,
                      const Point* own = nullptr) const {
        for (const Marker& marker : layout_.Markers) {
            if (own != nullptr && marker.Centre.X == own->X && marker.Centre.Y == own->Y)
                continue;
            if (Meets(a, b, MarkerBox(marker), kStrokeClearance))
                return false;
        }
        for (const Box& text : TextBoxes(reserved)) {
            if (Meets(a, b, text, kStrokeClearance))
                return false;
        }
        return true;
    }

  private:
    // The boxes of the texts drawn so far (kept from one call to the next:
    // texts are only ever added) and of `reserved`.
    std::vector<Box> TextBoxes(const std::vector<chart::Text>& reserved) const {
        for (std::size_t i = drawnBoxes_.size(); i < layout_.Texts.size(); ++i)
            drawnBoxes_.push_back(EstimatedBox(layout_.Texts[i]));
        std::vector<Box> boxes = drawnBoxes_;
        for (const chart::Text& text : reserved)
            boxes.push_back(EstimatedBox(text));
        return boxes;
    }

    bool ClearOfMarksAndTexts(const Box& box, const std::vector<Box>& texts) const {
        for (const Marker& marker : layout_.Markers) {
            if (Overlap(box, MarkerBox(marker), kMarkerClearance))
                return false;
        }
        for (const Box& text : texts) {
            if (Overlap(box, text, kTextClearance))
                return false;
        }
        for (const Band& band : layout_.Bands) {
            if (Overlap(box, {band.Left, band.Top, band.Left + band.Width, band.Top + band.Height},
                        kTextClearance))
                return false;
        }
        return true;
    }

    bool ClearOfStrokes(const Box& box) const {
        for (const chart::Line& line : layout_.Lines) {
            if (Meets(line.From, line.To, box, line.Width / 2 + kStrokeClearance))
                return false;
        }
        for (const Ellipse& ellipse : layout_.Ellipses) {
            if (OutlineMeets(ellipse, box, ellipse.Width / 2 + kStrokeClearance))
                return false;
        }
        return true;
    }

    ChartLayout& layout_;
    char separator_;
    mutable std::vector<Box> drawnBoxes_;
};

} // namespace chart::placement
