// SPDX-License-Identifier: BSD-3-Clause
#include "chart/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "analysis/report.h"

namespace chart {

namespace {

constexpr double kTitleSize = 18;
constexpr double kHeadingSize = 14;
constexpr double kTextSize = 12;
constexpr double kSmallSize = 11;
constexpr double kMarkerRadius = 6;
// What the markers' 1.5-unit outline adds to their radius.
constexpr double kMarkerOutline = 0.75;

// The text box estimate: mean advance per character, as a share of the size
// (DejaVu Sans averages about 0.55 for lower case and digits, its bold about
// 0.62), and the extent above and below the baseline.
constexpr double kCharWidth = 0.62;
constexpr double kBoldCharWidth = 0.68;
// The per cent sign is nearly an em wide in these fonts: at the mean advance,
// "50%" would come out wider than its estimate.
constexpr double kPercentWidth = 1.0;
constexpr double kAscent = 1.0;
constexpr double kDescent = 0.3;
// The space a label keeps from a marker and from another text.
constexpr double kMarkerClearance = 4;
constexpr double kTextClearance = 1;
// The air between a label and a stroke (a line or an ellipse's outline),
// beyond half the stroke's width.
constexpr double kStrokeClearance = 1.5;
// The margin of the page the title and the notes stay within.
constexpr double kPageMargin = 20;

// The probability the two ellipses cover.
constexpr double kInnerCoverage = 0.50;
constexpr double kOuterCoverage = 0.95;

// Task panel: the z axis runs from kTaskLeft to kTaskRight. Each task's row
// lies on a strip shaded within 1 and 2 SD of the control mean, the mean's
// line across it, kStripHalf above and below the row: the texts about the row
// (its caption and z above, its percentages below) stand on the white page,
// clear of the shading and of the mean's line.
constexpr double kTaskLeft = 70;
constexpr double kTaskRight = 450;
constexpr double kStripHalf = 11;
constexpr double kZLabelOffset = 16; // the z's baseline above the row
// The Bayesian credible interval under a task's percentage: the bar's and the
// text's offsets below the task's row, the bar's and its ticks' width (thinner
// than the control mean's line), the ticks' half length, the text's size.
constexpr double kBayesBarOffset = 36;
constexpr double kBayesBarWidth = 1.25;
constexpr double kBayesTick = 3;
constexpr double kBayesTextOffset = 51;
constexpr double kBayesSize = 10;
// Discrepancy panel: a square of kPairSide units.
constexpr double kPairLeft = 550;
constexpr double kPairSide = 300;
// Its labels: the identity line's size; how far (beyond the point's outline
// and its clearance) the patient's label stands beside the point, and how far
// out it may go with a leader line, and that line's width; how near an
// ellipse's label stands to its outline.
constexpr double kIdentitySize = 10;
constexpr double kNearPatient = 15;
constexpr double kFarPatient = 90;
constexpr double kLeaderWidth = 0.75;
constexpr double kBesideOutline = 8;
constexpr double kNearerOwn = 3; // how much nearer its own outline than the other's

// How far the other labels keep from the patient's point and label, and
// from each other.
constexpr double kApartFromPatient = 24;
constexpr double kApartFromPatientLabel = 10;
constexpr double kApartLabels = 8;

// A field's caption without its colon: "Individual's test score on Test X".
std::string CaptionText(const std::string& caption) {
    std::string text = caption;
    while (!text.empty() && (text.back() == ':' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A tick step that puts at most about ten labels on a range.
double TickStep(double range) {
    for (double step = 1;; step *= 10) {
        for (const double factor : {1.0, 2.0, 5.0}) {
            if (range / (step * factor) <= 10)
                return step * factor;
        }
    }
}

void AppendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the valid UTF-8 sequence starting at `at`, 0 when there is none,
// with its code point in `c`.
std::size_t Utf8Sequence(const std::string& s, std::size_t at, char32_t& c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (at + length > s.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    return length;
}

std::string TickLabel(double z) {
    const long long whole = std::llround(z);
    return whole == 0 ? "0" : std::to_string(whole);
}

bool Overlap(const Box& a, const Box& b, double clearance) {
    return a.Left < b.Right + clearance && b.Left < a.Right + clearance &&
           a.Top < b.Bottom + clearance && b.Top < a.Bottom + clearance;
}

bool Inside(const Box& inner, const Box& outer) {
    return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top &&
           inner.Bottom <= outer.Bottom;
}

Box MarkerBox(const Marker& marker) {
    const double r = marker.Radius + kMarkerOutline;
    return {marker.Centre.X - r, marker.Centre.Y - r, marker.Centre.X + r, marker.Centre.Y + r};
}

constexpr double kPi = 3.14159265358979323846;

Point Plus(Point p, Point d, double k) {
    return {p.X + k * d.X, p.Y + k * d.Y};
}

// An ellipse's axes on the page (whose y axis points down): the unit vector
// along its turn (counter-clockwise) and the one across it.
Point AlongOf(const Ellipse& e) {
    const double turn = e.AngleDegrees * kPi / 180;
    return {std::cos(turn), -std::sin(turn)};
}
Point AcrossOf(const Ellipse& e) {
    const double turn = e.AngleDegrees * kPi / 180;
    return {std::sin(turn), std::cos(turn)};
}

// The point of the outline at parameter t (0 at the end of the long axis
// along the turn, pi / 2 at the end of the short axis below it).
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

// The outline as a closed polygon, fine enough (a few units a side at most)
// to measure a label's distance from it.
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

// The number of characters in a text's UTF-8 form.
std::size_t CharacterCount(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Where a label may stand: its anchor point and alignment.
struct Spot {
    double X = 0;
    double Y = 0;
    Anchor Align = Anchor::Start;
};

// A text's estimated box when anchored at the start of its baseline at (0, 0),
// and that box moved to a spot.
Box ShapeOf(const std::string& content, double size) {
    return EstimatedBox({content, {0, 0}, Anchor::Start, size, false, false});
}
Box BoxAt(const Box& shape, const Spot& spot) {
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

// `text` shortened at a character's end, with "...", to fit `width` at `size`.
std::string Shortened(const std::string& text, double width, double size) {
    std::string utf8 = Utf8Content(text);
    const auto fits = [&](const std::string& s) {
        return static_cast<double>(CharacterCount(s)) * kCharWidth * size <= width;
    };
    if (fits(utf8))
        return utf8;
    while (!utf8.empty() && !fits(utf8 + "...")) {
        // The last character: its continuation bytes, then its first.
        while ((static_cast<unsigned char>(utf8.back()) & 0xC0) == 0x80 && utf8.size() > 1)
            utf8.pop_back();
        utf8.pop_back();
    }
    return utf8 + "...";
}

// Under a task's percentage: the 95% credible interval of the patient's z as a
// dashed bar on the task's z scale, with a tick at each end (an end beyond the
// axis stops at the axis without a tick), and under the bar the Bayesian
// percentage with its interval, a size smaller than the classical line so that
// its widest form ("100.000000% ... 100.000000%)") ends clear of the other
// panel's axis caption. Both stay between the task's percentage and the next
// task's caption (or the z axis).
template <typename ToX>
void BayesianInterval(Builder& draw, const montecarlo::BayesEstimate& e, double rowY, double low,
                      double high, const ToX& taskX) {
    const double barY = rowY + kBayesBarOffset;
    const double from = std::clamp(e.ZLower, low, high);
    const double to = std::clamp(e.ZUpper, low, high);
    draw.Line({taskX(from), barY}, {taskX(to), barY}, kBayesBarWidth, Stroke::Dashed);
    for (const auto& [z, at] : {std::pair{e.ZLower, from}, std::pair{e.ZUpper, to}}) {
        if (z == at)
            draw.Line({taskX(at), barY - kBayesTick}, {taskX(at), barY + kBayesTick},
                      kBayesBarWidth);
    }
    draw.Text("Bayesian: " + analysis::PercentText(e.Percent, draw.Sep()) +
                  " (95% credible interval " + analysis::PercentText(e.PercentLower, draw.Sep()) +
                  " to " + analysis::PercentText(e.PercentUpper, draw.Sep()) + ")",
              kTaskLeft - 30, rowY + kBayesTextOffset, Anchor::Start, kBayesSize);
}

// The title, and the user's notes under it; the top of the panels below them.
double TitleAndNotes(Builder& draw, const std::vector<std::string>& notesLines) {
    draw.Text("The patient against the control sample", kWidth / 2, 30, Anchor::Middle, kTitleSize,
              true);
    if (notesLines.empty())
        return 64;
    std::string notes;
    for (const std::string& line : notesLines)
        notes += (notes.empty() ? "" : " / ") + line;
    draw.Text(Shortened(notes, kWidth - 2 * kPageMargin, kTextSize), kWidth / 2, 54, Anchor::Middle,
              kTextSize);
    return 80;
}

// The two score fields' captions, without their colons.
struct Captions {
    std::string X;
    std::string Y;
};

// Each task: the patient's z on a strip shaded within 1 and 2 SD of the
// control mean, with the percentage of controls below and its limits.
void TaskPanel(Builder& draw, const analysis::AnalysisResults& r, const Captions& captions,
               const montecarlo::BayesEstimates* bayes, double top) {
    ChartLayout& layout = draw.Layout();
    draw.Text("Each task against the controls", 40, top, Anchor::Start, kHeadingSize, true);
    const double low = std::min({-3.5, r.ZScoreX - 0.5, r.ZScoreY - 0.5});
    const double high = std::max({3.5, r.ZScoreX + 0.5, r.ZScoreY + 0.5});
    layout.TaskUnit = (kTaskRight - kTaskLeft) / (high - low);
    const auto taskX = [&](double z) { return kTaskLeft + (z - low) * layout.TaskUnit; };
    const double axisY = top + 270;
    draw.Line({kTaskLeft, axisY}, {kTaskRight, axisY});
    const double taskStep = TickStep(high - low);
    for (double z = std::ceil(low / taskStep) * taskStep; z <= high; z += taskStep) {
        draw.Line({taskX(z), axisY}, {taskX(z), axisY + 5});
        draw.Text(TickLabel(z), taskX(z), axisY + 18, Anchor::Middle, kSmallSize);
    }
    draw.Text("z score (control mean 0; shaded: within 1 and 2 SD of it)",
              (kTaskLeft + kTaskRight) / 2, axisY + 36, Anchor::Middle, kSmallSize);

    const struct {
        const std::string& caption;
        double z;
        const analysis::DeficitTest& test;
        const montecarlo::BayesEstimate* estimate;
        Point* patient;
        double rowY;
    } tasks[] = {{captions.X, r.ZScoreX, r.DeficitX, bayes ? &bayes->DeficitX : nullptr,
                  &layout.PatientOnX, top + 90},
                 {captions.Y, r.ZScoreY, r.DeficitY, bayes ? &bayes->DeficitY : nullptr,
                  &layout.PatientOnY, top + 205}};
    for (const auto& task : tasks) {
        draw.Text(task.caption, kTaskLeft, task.rowY - 40, Anchor::Start, kTextSize, true);
        const double stripTop = task.rowY - kStripHalf;
        layout.Bands.push_back({taskX(-2), stripTop, 4 * layout.TaskUnit, 2 * kStripHalf, 232});
        layout.Bands.push_back({taskX(-1), stripTop, 2 * layout.TaskUnit, 2 * kStripHalf, 200});
        draw.Line({taskX(0), stripTop}, {taskX(0), task.rowY + kStripHalf}, 1.5);
        draw.Line({kTaskLeft, task.rowY}, {kTaskRight, task.rowY}, 0.75, Stroke::Dotted);
        *task.patient = {taskX(task.z), task.rowY};
        layout.Markers.push_back({*task.patient, kMarkerRadius, true});
        // Above the point and its strip.
        draw.Text("z = " + analysis::FormatFixed(task.z, 3, draw.Sep()), task.patient->X,
                  task.rowY - kZLabelOffset, Anchor::Middle, kSmallSize);
        // From the heading's left edge: the widest ("100.000000% (95% CI = ...")
        // then ends clear of the other panel's axis caption.
        draw.Text("Controls below: " + analysis::PercentWithLimitsText(task.test.PercentBelow,
                                                                       task.test.Lower,
                                                                       task.test.Upper, draw.Sep()),
                  kTaskLeft - 30, task.rowY + 26, Anchor::Start, kSmallSize);
        if (task.estimate != nullptr && task.estimate->Available)
            BayesianInterval(draw, *task.estimate, task.rowY, low, high, taskX);
    }
}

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

// The pair of scores: the square with its ticks and captions, the identity
// line, the controls' 50% and 95% ellipses about their means and the
// patient's point, in z units; the labels come after.
PairFrame PairPanel(Builder& draw, const analysis::AnalysisInputs& inputs,
                    const analysis::AnalysisResults& r, const Captions& captions, double top) {
    ChartLayout& layout = draw.Layout();
    draw.Text("The pair of scores against the controls", kPairLeft - 30, top, Anchor::Start,
              kHeadingSize, true);
    const double extent = std::max({3.0, std::fabs(r.ZScoreX) + 0.5, std::fabs(r.ZScoreY) + 0.5});
    layout.PairUnit = kPairSide / (2 * extent);
    const double boxTop = top + 20;
    const Point centre{kPairLeft + kPairSide / 2, boxTop + kPairSide / 2};
    const auto pairPoint = [&](double zx, double zy) {
        return Point{centre.X + zx * layout.PairUnit, centre.Y - zy * layout.PairUnit};
    };
    layout.ControlMeans = centre;
    const Point corner0 = pairPoint(-extent, -extent);
    const Point corner1 = pairPoint(extent, extent);
    draw.Line({corner0.X, corner0.Y}, {corner1.X, corner0.Y});
    draw.Line({corner0.X, corner1.Y}, {corner1.X, corner1.Y});
    draw.Line({corner0.X, corner0.Y}, {corner0.X, corner1.Y});
    draw.Line({corner1.X, corner0.Y}, {corner1.X, corner1.Y});
    draw.Line(pairPoint(-extent, 0), pairPoint(extent, 0), 0.75, Stroke::Dotted);
    draw.Line(pairPoint(0, -extent), pairPoint(0, extent), 0.75, Stroke::Dotted);
    draw.Line(corner0, corner1, 1, Stroke::Dashed); // z_y = z_x
    const double pairStep = TickStep(2 * extent);
    for (double z = std::ceil(-extent / pairStep) * pairStep; z <= extent; z += pairStep) {
        const Point onX = pairPoint(z, -extent);
        const Point onY = pairPoint(-extent, z);
        draw.Line(onX, {onX.X, onX.Y + 5});
        draw.Text(TickLabel(z), onX.X, onX.Y + 18, Anchor::Middle, kSmallSize);
        draw.Line(onY, {onY.X - 5, onY.Y});
        draw.Text(TickLabel(z), onY.X - 8, onY.Y + 4, Anchor::End, kSmallSize);
    }
    draw.Text(captions.X + " (z)", centre.X, corner0.Y + 36, Anchor::Middle, kSmallSize);
    draw.VerticalText(captions.Y + " (z)", corner0.X - 36, centre.Y, kSmallSize);

    for (const double coverage : {kOuterCoverage, kInnerCoverage}) {
        const analysis::ControlContour contour =
            analysis::ControlContourOf(inputs.CorrelationXY, coverage);
        layout.Ellipses.push_back({centre, contour.AlongIdentity * layout.PairUnit,
                                   contour.AcrossIdentity * layout.PairUnit, 45,
                                   coverage == kOuterCoverage ? 1.5 : 1,
                                   coverage == kOuterCoverage ? Stroke::Solid : Stroke::Dashed});
    }
    layout.PatientPair = pairPoint(r.ZScoreX, r.ZScoreY);
    layout.Markers.push_back({layout.PatientPair, kMarkerRadius, true});
    return {centre,
            corner0,
            corner1,
            {corner0.X + 2, corner1.Y + 2, corner1.X - 2, corner0.Y - 2},
            boxTop + kPairSide};
}

// A leader line to a label's box from `target` (what the label names), from
// `skip` units out (a point's outline) to a little short of the box's point
// nearest `target`.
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

// Where a label of estimated box `shape` (see ShapeOf) stands beside
// something (a point, a curve, a line) in the direction `n` (a unit vector)
// from the point `at` next to it: its box past the line through `at` across
// `n`, so that a convex curve or a straight line through `at` keeps clear of
// it. Centred on the ray from `at` along `n` (or `slide` units across it,
// still past that line), or with the box's corner that lies farthest against
// `n` at `at`. The text is anchored on the side that faces `at`, so that it
// keeps to that side whatever its real width.
Spot Past(const Box& shape, Point at, Point n, bool centred, double slide = 0) {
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

// Unit vector at `degrees` clockwise from the page's x axis (its y axis points down).
Point Direction(double degrees) {
    const double a = degrees * kPi / 180;
    return {std::cos(a), std::sin(a)};
}

// Around a point, nearest first: above and right, the other quarters, the
// sides, above and below, and the directions between them.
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

// The spots beside an ellipse's outline: from the ends of its axis across the
// identity line (below and right of the means, then above and left) round the
// outline, each of `gaps` off it, outside (`side` 1) or inside (-1); at each
// point of the outline centred on its normal, at a corner, then slid along
// the outline.
std::vector<Spot> BesideOutline(const Ellipse& e, const std::string& content, double side,
                                const std::vector<double>& gaps = {3, 6}) {
    const Box shape = ShapeOf(content, kSmallSize);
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

// The spots beside the identity line (from the square's lower left corner
// `from` to its upper right one `to`), each of `gaps` off it: walking along it
// from the upper right corner and from the lower left one, on either side.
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

// The labels inside the square: the patient's beside the point, the identity
// line's beside that line, each ellipse's beside its own outline, none crossed
// by a line or an outline. Where a label finds no room beside what it names,
// it stands farther out with a thin leader line to it. They are placed in that
// order (from the least room to choose from to the most: a point, the corners
// of a line, an outline, the shorter ellipse label last) and drawn in the
// order of the drawing before them.
void PairLabels(Builder& draw, const PairFrame& frame) {
    ChartLayout& layout = draw.Layout();
    const Box& inside = frame.Inside;
    const Point p = layout.PatientPair;
    std::vector<Text> placed;

    // A label at the first clear spot `beside` what it names that `accept`
    // takes; else at the first clear spot `farther()` out that `acceptFarther`
    // takes, with a leader line from what it names (`target`, its point nearest
    // the label's box, and `skip`, how far out from there the line starts;
    // `marker`, the patient's point the line starts from, if it does); else at
    // the least bad spot beside.
    const auto place = [&](const std::string& content, double size, const std::vector<Spot>& beside,
                           const auto& accept, const auto& farther, const auto& acceptFarther,
                           const auto& target, double skip, const Point* marker) {
        if (const std::optional<Text> text =
                draw.FirstClear(content, beside, inside, size, placed, accept))
            return *text;
        const auto leader = [&](const Box& box) { return Leader(target(box), skip, box); };
        if (const std::optional<Text> text =
                draw.FirstClear(content, farther(), inside, size, placed, [&](const Box& box) {
                    const auto [from, to] = leader(box);
                    return acceptFarther(box) && draw.SegmentClear(from, to, placed, marker);
                })) {
            const auto [from, to] = leader(EstimatedBox(*text));
            draw.Line(from, to, kLeaderWidth);
            return *text;
        }
        return draw.LeastBad(content, beside, inside, size, placed);
    };
    const auto always = [](const Box&) { return true; };

    // The patient's: around the point, nearest first.
    const double off = kMarkerRadius + kMarkerOutline + kMarkerClearance + 0.5;
    const Box patientShape = ShapeOf("patient", kSmallSize);
    std::vector<Spot> nearPatient = {{p.X + off, p.Y - off, Anchor::Start},
                                     {p.X - off, p.Y - off, Anchor::End},
                                     {p.X + off, p.Y + off + kAscent * kSmallSize, Anchor::Start},
                                     {p.X - off, p.Y + off + kAscent * kSmallSize, Anchor::End},
                                     {p.X + off + 2, p.Y + 4, Anchor::Start},
                                     {p.X - off - 2, p.Y + 4, Anchor::End}};
    const std::vector<Point> around = AroundDirections();
    for (double distance = off; distance <= off + kNearPatient; distance += 3) {
        for (const Point& n : around)
            nearPatient.push_back(Past(patientShape, Plus(p, n, distance), n, true));
    }
    const auto farFromPatient = [&] {
        std::vector<Spot> spots;
        for (double distance = off + kNearPatient + 3; distance <= off + kFarPatient;
             distance += 3) {
            for (const Point& n : around)
                spots.push_back(Past(patientShape, Plus(p, n, distance), n, true));
        }
        return spots;
    };
    const Text patientLabel = place(
        "patient", kSmallSize, nearPatient, always, farFromPatient, always,
        [&](const Box&) { return p; }, kMarkerRadius + kMarkerOutline + 1, &p);
    placed.push_back(patientLabel);

    // The other labels keep apart from the patient's point and label, so as
    // not to be read as the patient's, and from each other, so as not to be
    // read as one.
    const Box patientBox = EstimatedBox(patientLabel);
    const auto apart = [&](const Box& box) {
        if (Distance(p, box) < kApartFromPatient ||
            Overlap(box, patientBox, kApartFromPatientLabel))
            return false;
        for (std::size_t i = 1; i < placed.size(); ++i) {
            if (Overlap(box, EstimatedBox(placed[i]), kApartLabels))
                return false;
        }
        return true;
    };

    // The identity line's, a size smaller (between the line and the zero
    // lines, at the square's corners, there is no room for it at the size of
    // the others): beside the line; farther out with a leader line to it.
    const std::string identity = "same z on both tests";
    const Box identityShape = ShapeOf(identity, kIdentitySize);
    std::vector<Point> onIdentity;
    for (int step = 0; step <= 300; ++step) {
        const double share = step / 300.0;
        onIdentity.push_back({frame.Corner0.X + share * (frame.Corner1.X - frame.Corner0.X),
                              frame.Corner0.Y + share * (frame.Corner1.Y - frame.Corner0.Y)});
    }
    const Text identityLabel = place(
        identity, kIdentitySize,
        BesideIdentity(identityShape, frame.Corner0, frame.Corner1, {3, 6}), apart,
        [&] { return BesideIdentity(identityShape, frame.Corner0, frame.Corner1, FartherGaps()); },
        apart, [&](const Box& box) { return NearestTo(onIdentity, box); }, 0, nullptr);
    placed.push_back(identityLabel);

    // Each ellipse's: just outside its outline, a little farther out, then
    // just inside it; "50%" inside the 95% ellipse and "95% of controls"
    // outside the 50% one, each within a few units of its own outline and
    // nearer it than the other's. Farther out, outside the 95% ellipse, with
    // a leader line to its own outline.
    const Ellipse& outer = layout.Ellipses[0];
    const Ellipse& inner = layout.Ellipses[1];
    const std::vector<Point> outlines[] = {Outline(outer), Outline(inner)};
    const auto ellipseLabel = [&](const std::string& content, std::size_t own) {
        const std::vector<Point>& mine = outlines[own];
        const std::vector<Point>& other = outlines[1 - own];
        std::vector<Spot> beside = BesideOutline(own == 0 ? outer : inner, content, 1);
        const std::vector<Spot> within = BesideOutline(own == 0 ? outer : inner, content, -1);
        beside.insert(beside.end(), within.begin(), within.end());
        const auto accept = [&](const Box& box) {
            const std::vector<Point> corners = Corners(box);
            const bool sideOfOther =
                own == 0 ? std::none_of(corners.begin(), corners.end(),
                                        [&](Point c) { return InsideEllipse(inner, c); })
                         : std::all_of(corners.begin(), corners.end(),
                                       [&](Point c) { return InsideEllipse(outer, c); });
            const double gap = Distance(mine, box);
            return sideOfOther && gap <= kBesideOutline &&
                   gap + kNearerOwn < Distance(other, box) && apart(box);
        };
        // A box that no outline crosses and with a corner outside the 95%
        // ellipse lies outside both.
        const auto outsideBoth = [&](const Box& box) {
            return !InsideEllipse(outer, {box.Left, box.Top}) && apart(box);
        };
        return place(
            content, kSmallSize, beside, accept,
            [&] { return BesideOutline(outer, content, 1, FartherGaps()); }, outsideBoth,
            [&](const Box& box) { return NearestTo(mine, box); }, 0, nullptr);
    };
    const Text outerLabel = ellipseLabel("95% of controls", 0);
    placed.push_back(outerLabel);
    const Text innerLabel = ellipseLabel("50%", 1);
    placed.push_back(innerLabel);

    draw.Add(identityLabel);
    draw.Add(innerLabel);
    draw.Add(outerLabel);
    draw.Add(patientLabel);
}

// Under both panels: the difference test, its t and p, and the verdict, in
// the report's words.
void DifferenceCaption(Builder& draw, const analysis::AnalysisInputs& inputs,
                       const analysis::AnalysisResults& r, double captionTop) {
    const bool udt = inputs.Test == analysis::DifferenceTest::Udt;
    draw.Text(std::string(udt ? "Unstandardized difference test: "
                              : "Revised Standardized Difference Test: ") +
                  analysis::TestResultText(r.DifferenceT, "p(two-tailed)", r.DifferenceP, r.TestDf,
                                           draw.Sep()),
              40, captionTop, Anchor::Start, kTextSize, true);
    draw.Text("Controls with a more extreme discrepancy: " +
                  (udt ? analysis::PercentWithLimitsText(r.DiscrepancyPercent, r.DiscrepancyLower,
                                                         r.DiscrepancyUpper, draw.Sep())
                       : analysis::PercentText(r.DiscrepancyPercent, draw.Sep())),
              40, captionTop + 20, Anchor::Start, kTextSize);
    draw.Text(analysis::VerdictSentence(r.Verdict), 40, captionTop + 40, Anchor::Start, kTextSize,
              true);
}

} // namespace

std::string Utf8Content(const std::string& content) {
    std::string out;
    out.reserve(content.size());
    for (std::size_t at = 0; at < content.size();) {
        char32_t c = 0;
        std::size_t length = Utf8Sequence(content, at, c);
        if (length == 0) {
            c = static_cast<unsigned char>(content[at]); // Latin-1
            length = 1;
        }
        const bool forbidden =
            (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
        AppendCodePoint(out, forbidden ? char32_t{0xFFFD} : c);
        at += length;
    }
    return out;
}

Box EstimatedBox(const Text& text) {
    const std::string utf8 = Utf8Content(text.Content);
    const auto percents = static_cast<double>(std::count(utf8.begin(), utf8.end(), '%'));
    const double width = text.Size * ((text.Bold ? kBoldCharWidth : kCharWidth) *
                                          (static_cast<double>(CharacterCount(utf8)) - percents) +
                                      kPercentWidth * percents);
    // Along the baseline, from the anchor point.
    const double start =
        text.Align == Anchor::Start ? 0 : (text.Align == Anchor::Middle ? -width / 2 : -width);
    const double above = kAscent * text.Size;
    const double below = kDescent * text.Size;
    if (text.Vertical) // turned counter-clockwise: the baseline runs up, the tops face left
        return {text.At.X - above, text.At.Y - start - width, text.At.X + below, text.At.Y - start};
    return {text.At.X + start, text.At.Y - above, text.At.X + start + width, text.At.Y + below};
}

ChartLayout LayOutChart(const analysis::AnalysisInputs& inputs, const analysis::AnalysisResults& r,
                        const std::vector<std::string>& notesLines,
                        const montecarlo::BayesEstimates* bayes, char separator) {
    using analysis::Field;
    using analysis::IndexOf;
    ChartLayout layout;
    Builder draw(layout, separator);
    const Captions captions{CaptionText(analysis::kFields[IndexOf(Field::CaseX)].Caption),
                            CaptionText(analysis::kFields[IndexOf(Field::CaseY)].Caption)};
    const double top = TitleAndNotes(draw, notesLines);
    TaskPanel(draw, r, captions, bayes, top);
    const PairFrame frame = PairPanel(draw, inputs, r, captions, top);
    PairLabels(draw, frame);
    DifferenceCaption(draw, inputs, r, frame.Bottom + 70);
    return layout;
}

} // namespace chart
