// SPDX-License-Identifier: BSD-3-Clause
#include "chart/chart_layout.h"

#include <algorithm>
#include <cmath>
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
constexpr double kAscent = 1.0;
constexpr double kDescent = 0.3;
// The space a label keeps from a marker and from another text.
constexpr double kMarkerClearance = 4;
constexpr double kTextClearance = 1;
// The margin of the page the title and the notes stay within.
constexpr double kPageMargin = 20;

// The probability the two ellipses cover.
constexpr double kInnerCoverage = 0.50;
constexpr double kOuterCoverage = 0.95;

// Task panel: the z axis runs from kTaskLeft to kTaskRight.
constexpr double kTaskLeft = 70;
constexpr double kTaskRight = 450;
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

class Builder {
  public:
    explicit Builder(ChartLayout& layout) : layout_(layout) {}

    ChartLayout& Layout() { return layout_; }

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

    // `content` at the first spot where it lies inside `area` clear of every
    // marker and every text so far; at the first spot inside `area` when there
    // is none, and at the first spot when not even that.
    void Label(const std::string& content, const std::vector<Spot>& spots, const Box& area,
               double size) {
        const chart::Text* chosen = nullptr;
        std::vector<chart::Text> candidates;
        for (const Spot& spot : spots)
            candidates.push_back({content, {spot.X, spot.Y}, spot.Align, size, false, false});
        for (const chart::Text& candidate : candidates) {
            if (Inside(EstimatedBox(candidate), area) && Clear(EstimatedBox(candidate))) {
                chosen = &candidate;
                break;
            }
        }
        for (const chart::Text& candidate : candidates) {
            if (chosen == nullptr && Inside(EstimatedBox(candidate), area))
                chosen = &candidate;
        }
        layout_.Texts.push_back(chosen != nullptr ? *chosen : candidates.front());
    }

  private:
    bool Clear(const Box& box) const {
        for (const Marker& marker : layout_.Markers) {
            if (Overlap(box, MarkerBox(marker), kMarkerClearance))
                return false;
        }
        for (const chart::Text& text : layout_.Texts) {
            if (Overlap(box, EstimatedBox(text), kTextClearance))
                return false;
        }
        return true;
    }

    ChartLayout& layout_;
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
void BayesianInterval(Builder& draw, const analysis::BayesEstimate& e, double rowY, double low,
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
    draw.Text("Bayesian: " + analysis::PercentText(e.Percent) + " (95% credible interval " +
                  analysis::PercentText(e.PercentLower) + " to " +
                  analysis::PercentText(e.PercentUpper) + ")",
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

// Each task: the patient's z against the control mean and the 1 and 2 SD
// bands, with the percentage of controls below and its limits.
void TaskPanel(Builder& draw, const analysis::AnalysisResults& r, const Captions& captions,
               const analysis::BayesEstimates* bayes, double top) {
    ChartLayout& layout = draw.Layout();
    draw.Text("Each task against the controls", 40, top, Anchor::Start, kHeadingSize, true);
    const double low = std::min({-3.5, r.ZScoreX - 0.5, r.ZScoreY - 0.5});
    const double high = std::max({3.5, r.ZScoreX + 0.5, r.ZScoreY + 0.5});
    layout.TaskUnit = (kTaskRight - kTaskLeft) / (high - low);
    const auto taskX = [&](double z) { return kTaskLeft + (z - low) * layout.TaskUnit; };
    const double bandTop = top + 20;
    const double axisY = top + 270;
    layout.Bands.push_back({taskX(-2), bandTop, 4 * layout.TaskUnit, axisY - bandTop, 232});
    layout.Bands.push_back({taskX(-1), bandTop, 2 * layout.TaskUnit, axisY - bandTop, 200});
    draw.Line({taskX(0), bandTop}, {taskX(0), axisY}, 1.5);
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
        const analysis::BayesEstimate* estimate;
        Point* patient;
        double rowY;
    } tasks[] = {{captions.X, r.ZScoreX, r.DeficitX, bayes ? &bayes->DeficitX : nullptr,
                  &layout.PatientOnX, top + 90},
                 {captions.Y, r.ZScoreY, r.DeficitY, bayes ? &bayes->DeficitY : nullptr,
                  &layout.PatientOnY, top + 205}};
    for (const auto& task : tasks) {
        draw.Text(task.caption, kTaskLeft, task.rowY - 40, Anchor::Start, kTextSize, true);
        draw.Line({kTaskLeft, task.rowY}, {kTaskRight, task.rowY}, 0.75, Stroke::Dotted);
        *task.patient = {taskX(task.z), task.rowY};
        layout.Markers.push_back({*task.patient, kMarkerRadius, true});
        // Above the point, clear of its outline.
        draw.Text("z = " + analysis::FormatFixed(task.z, 3), task.patient->X, task.rowY - 14,
                  Anchor::Middle, kSmallSize);
        // From the heading's left edge: the widest ("100.000000% (95% CI = ...")
        // then ends clear of the other panel's axis caption.
        draw.Text("Controls below: " + analysis::PercentWithLimitsText(task.test.PercentBelow,
                                                                       task.test.Lower,
                                                                       task.test.Upper),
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

// The labels inside the square: the identity line's, each ellipse's and the
// patient's, clear of the patient's point.
void PairLabels(Builder& draw, const analysis::AnalysisInputs& inputs, const PairFrame& frame) {
    const ChartLayout& layout = draw.Layout();
    const Point& centre = frame.Centre;
    const Box& inside = frame.Inside;
    // The identity line's label, in the corner farther from the patient.
    draw.Label("same z on both tests",
               {{frame.Corner1.X - 4, frame.Corner1.Y + 14, Anchor::End},
                {frame.Corner0.X + 20, frame.Corner0.Y - 6, Anchor::Start}},
               inside, kSmallSize);
    // Each ellipse labelled at an end of its short axis (across the identity
    // line): outside it below and right of the means, lower down where the
    // other label or the patient stands there; then above and left; then just
    // inside the ellipse, where a wide ellipse leaves no room outside.
    for (const double coverage : {kInnerCoverage, kOuterCoverage}) {
        const double end =
            analysis::ControlContourOf(inputs.CorrelationXY, coverage).AcrossIdentity *
            layout.PairUnit / std::sqrt(2.0);
        std::vector<Spot> spots;
        for (int step = 0; step <= 4; ++step)
            spots.push_back({centre.X + end + 4, centre.Y + end + 12 + 7 * step, Anchor::Start});
        for (int step = 0; step <= 4; ++step)
            spots.push_back({centre.X - end - 4, centre.Y - end - 4 - 7 * step, Anchor::End});
        spots.push_back({centre.X + end - 4, centre.Y + end - 4, Anchor::End});
        spots.push_back({centre.X - end + 4, centre.Y - end + 12, Anchor::Start});
        draw.Label(coverage == kOuterCoverage ? "95% of controls" : "50%", spots, inside,
                   kSmallSize);
    }
    // The patient's label beside the point, clear of its outline: above and
    // right where it fits, else in another quarter around it.
    const double off = kMarkerRadius + kMarkerOutline + kMarkerClearance + 0.5;
    const Point& p = layout.PatientPair;
    draw.Label("patient",
               {{p.X + off, p.Y - off, Anchor::Start},
                {p.X - off, p.Y - off, Anchor::End},
                {p.X + off, p.Y + off + kAscent * kSmallSize, Anchor::Start},
                {p.X - off, p.Y + off + kAscent * kSmallSize, Anchor::End},
                {p.X + off + 2, p.Y + 4, Anchor::Start},
                {p.X - off - 2, p.Y + 4, Anchor::End}},
               inside, kSmallSize);
}

// Under both panels: the difference test, its t and p, and the verdict, in
// the report's words.
void DifferenceCaption(Builder& draw, const analysis::AnalysisInputs& inputs,
                       const analysis::AnalysisResults& r, double captionTop) {
    const bool udt = inputs.Test == analysis::DifferenceTest::Udt;
    draw.Text(std::string(udt ? "Unstandardized difference test: "
                              : "Revised Standardized Difference Test: ") +
                  analysis::TestResultText(r.DifferenceT, "p(two-tailed)", r.DifferenceP, r.TestDf),
              40, captionTop, Anchor::Start, kTextSize, true);
    draw.Text("Controls with a more extreme discrepancy: " +
                  (udt ? analysis::PercentWithLimitsText(r.DiscrepancyPercent, r.DiscrepancyLower,
                                                         r.DiscrepancyUpper)
                       : analysis::PercentText(r.DiscrepancyPercent)),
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
    const double width = (text.Bold ? kBoldCharWidth : kCharWidth) * text.Size *
                         static_cast<double>(CharacterCount(Utf8Content(text.Content)));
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
                        const analysis::BayesEstimates* bayes) {
    using analysis::Field;
    using analysis::IndexOf;
    ChartLayout layout;
    Builder draw(layout);
    const Captions captions{CaptionText(analysis::kFields[IndexOf(Field::CaseX)].Caption),
                            CaptionText(analysis::kFields[IndexOf(Field::CaseY)].Caption)};
    const double top = TitleAndNotes(draw, notesLines);
    TaskPanel(draw, r, captions, bayes, top);
    const PairFrame frame = PairPanel(draw, inputs, r, captions, top);
    PairLabels(draw, inputs, frame);
    DifferenceCaption(draw, inputs, r, frame.Bottom + 70);
    return layout;
}

} // namespace chart
