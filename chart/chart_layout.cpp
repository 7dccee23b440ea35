// SPDX-License-Identifier: BSD-3-Clause
#include "chart/chart_layout.h"

#include <algorithm>
#include <cmath>

#include "analysis/report.h"

namespace chart {

namespace {

constexpr double kTitleSize = 18;
constexpr double kHeadingSize = 14;
constexpr double kTextSize = 12;
constexpr double kSmallSize = 11;
constexpr double kMarkerRadius = 6;

// The probability the two ellipses cover.
constexpr double kInnerCoverage = 0.50;
constexpr double kOuterCoverage = 0.95;

// Task panel: the z axis runs from kTaskLeft to kTaskRight.
constexpr double kTaskLeft = 70;
constexpr double kTaskRight = 450;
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

class Builder {
  public:
    explicit Builder(ChartLayout& layout) : layout_(layout) {}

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

  private:
    ChartLayout& layout_;
};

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

ChartLayout LayOutChart(const analysis::AnalysisInputs& inputs, const analysis::AnalysisResults& r,
                        const std::vector<std::string>& notesLines) {
    using analysis::Field;
    using analysis::IndexOf;
    ChartLayout layout;
    Builder draw(layout);
    const std::string captionX = CaptionText(analysis::kFields[IndexOf(Field::CaseX)].Caption);
    const std::string captionY = CaptionText(analysis::kFields[IndexOf(Field::CaseY)].Caption);

    // Title, and the user's notes under it.
    draw.Text("The patient against the control sample", kWidth / 2, 30, Anchor::Middle, kTitleSize,
              true);
    double top = 64;
    if (!notesLines.empty()) {
        std::string notes;
        for (const std::string& line : notesLines)
            notes += (notes.empty() ? "" : " / ") + line;
        draw.Text(notes, kWidth / 2, 54, Anchor::Middle, kTextSize);
        top = 80;
    }

    // Each task: the patient's z against the control mean and the 1 and 2 SD
    // bands, with the percentage of controls below and its limits.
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
        Point* patient;
        double rowY;
    } tasks[] = {{captionX, r.ZScoreX, r.DeficitX, &layout.PatientOnX, top + 90},
                 {captionY, r.ZScoreY, r.DeficitY, &layout.PatientOnY, top + 205}};
    for (const auto& task : tasks) {
        draw.Text(task.caption, kTaskLeft, task.rowY - 40, Anchor::Start, kTextSize, true);
        draw.Line({kTaskLeft, task.rowY}, {kTaskRight, task.rowY}, 0.75, Stroke::Dotted);
        *task.patient = {taskX(task.z), task.rowY};
        layout.Markers.push_back({*task.patient, kMarkerRadius, true});
        draw.Text("z = " + analysis::FormatFixed(task.z, 3), task.patient->X, task.rowY - 12,
                  Anchor::Middle, kSmallSize);
        draw.Text("Controls below: " + analysis::PercentWithLimitsText(task.test.PercentBelow,
                                                                       task.test.Lower,
                                                                       task.test.Upper),
                  kTaskLeft, task.rowY + 26, Anchor::Start, kSmallSize);
    }

    // The pair of scores: the controls' 50% and 95% ellipses about their
    // means, the identity line and the patient's point, in z units.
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
    draw.Text("same z on both tests", corner1.X - 4, corner1.Y + 14, Anchor::End, kSmallSize);
    const double pairStep = TickStep(2 * extent);
    for (double z = std::ceil(-extent / pairStep) * pairStep; z <= extent; z += pairStep) {
        const Point onX = pairPoint(z, -extent);
        const Point onY = pairPoint(-extent, z);
        draw.Line(onX, {onX.X, onX.Y + 5});
        draw.Text(TickLabel(z), onX.X, onX.Y + 18, Anchor::Middle, kSmallSize);
        draw.Line(onY, {onY.X - 5, onY.Y});
        draw.Text(TickLabel(z), onY.X - 8, onY.Y + 4, Anchor::End, kSmallSize);
    }
    draw.Text(captionX + " (z)", centre.X, corner0.Y + 36, Anchor::Middle, kSmallSize);
    draw.VerticalText(captionY + " (z)", corner0.X - 36, centre.Y, kSmallSize);

    for (const double coverage : {kOuterCoverage, kInnerCoverage}) {
        const analysis::ControlContour contour =
            analysis::ControlContourOf(inputs.CorrelationXY, coverage);
        layout.Ellipses.push_back({centre, contour.AlongIdentity * layout.PairUnit,
                                   contour.AcrossIdentity * layout.PairUnit, 45,
                                   coverage == kOuterCoverage ? 1.5 : 1,
                                   coverage == kOuterCoverage ? Stroke::Solid : Stroke::Dashed});
        // Labelled at the end of the short axis, below and right of the means.
        const double end = contour.AcrossIdentity * layout.PairUnit / std::sqrt(2.0);
        draw.Text(coverage == kOuterCoverage ? "95% of controls" : "50%", centre.X + end + 4,
                  centre.Y + end + 12, Anchor::Start, kSmallSize);
    }
    layout.PatientPair = pairPoint(r.ZScoreX, r.ZScoreY);
    layout.Markers.push_back({layout.PatientPair, kMarkerRadius, true});
    draw.Text("patient", layout.PatientPair.X + 9, layout.PatientPair.Y - 8, Anchor::Start,
              kSmallSize);

    // The caption: the difference test, its t and p, and the verdict, in the
    // report's words.
    const bool udt = inputs.Test == analysis::DifferenceTest::Udt;
    const double captionTop = boxTop + kPairSide + 70;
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
    return layout;
}

} // namespace chart
