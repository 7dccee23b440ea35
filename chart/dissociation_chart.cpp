// SPDX-License-Identifier: BSD-3-Clause
#include "chart/dissociation_chart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/dissociation_parts.h"
#include "dissociation/report.h"

namespace chart {

namespace {

using namespace chart::dissociation_parts;

// A field's caption without its colon: "Individual's test score on Test X".
std::string CaptionText(const std::string& caption) {
    std::string text = caption;
    while (!text.empty() && (text.back() == ':' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string TickLabel(double z) {
    const long long whole = std::llround(z);
    return whole == 0 ? "0" : std::to_string(whole);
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
    draw.Text("Bayesian: " + dissociation::PercentText(e.Percent, draw.Sep()) +
                  " (95% credible interval " +
                  dissociation::PercentText(e.PercentLower, draw.Sep()) + " to " +
                  dissociation::PercentText(e.PercentUpper, draw.Sep()) + ")",
              kTaskLeft - 30, rowY + kBayesTextOffset, Anchor::Start, kBayesSize);
}

// The two score fields' captions, without their colons.
struct Captions {
    std::string X;
    std::string Y;
};

// Each task: the patient's z on a strip shaded within 1 and 2 SD of the
// control mean, with the percentage of controls below and its limits.
void TaskPanel(Builder& draw, DissociationChart& chart, const dissociation::AnalysisResults& r,
               const Captions& captions, const montecarlo::BayesEstimates* bayes, double top) {
    ChartLayout& layout = draw.Layout();
    draw.Text("Each task against the controls", 40, top, Anchor::Start, kHeadingSize, true);
    const double low = std::min({-3.5, r.ZScoreX - 0.5, r.ZScoreY - 0.5});
    const double high = std::max({3.5, r.ZScoreX + 0.5, r.ZScoreY + 0.5});
    chart.TaskUnit = (kTaskRight - kTaskLeft) / (high - low);
    const auto taskX = [&](double z) { return kTaskLeft + (z - low) * chart.TaskUnit; };
    const double axisY = top + 270;
    draw.Line({kTaskLeft, axisY}, {kTaskRight, axisY});
    const double taskStep = TickStep(high - low, 10);
    for (double z = std::ceil(low / taskStep) * taskStep; z <= high; z += taskStep) {
        draw.Line({taskX(z), axisY}, {taskX(z), axisY + 5});
        draw.Text(TickLabel(z), taskX(z), axisY + 18, Anchor::Middle, kSmallSize);
    }
    draw.Text("z score (control mean 0; shaded: within 1 and 2 SD of it)",
              (kTaskLeft + kTaskRight) / 2, axisY + 36, Anchor::Middle, kSmallSize);

    const struct {
        const std::string& caption;
        double z;
        const dissociation::DeficitTest& test;
        const montecarlo::BayesEstimate* estimate;
        Point* patient;
        double rowY;
    } tasks[] = {{captions.X, r.ZScoreX, r.DeficitX, bayes ? &bayes->DeficitX : nullptr,
                  &chart.PatientOnX, top + 90},
                 {captions.Y, r.ZScoreY, r.DeficitY, bayes ? &bayes->DeficitY : nullptr,
                  &chart.PatientOnY, top + 205}};
    for (const auto& task : tasks) {
        draw.Text(task.caption, kTaskLeft, task.rowY - 40, Anchor::Start, kTextSize, true);
        const double stripTop = task.rowY - kStripHalf;
        layout.Bands.push_back({taskX(-2), stripTop, 4 * chart.TaskUnit, 2 * kStripHalf, 232});
        layout.Bands.push_back({taskX(-1), stripTop, 2 * chart.TaskUnit, 2 * kStripHalf, 200});
        draw.Line({taskX(0), stripTop}, {taskX(0), task.rowY + kStripHalf}, 1.5);
        draw.Line({kTaskLeft, task.rowY}, {kTaskRight, task.rowY}, 0.75, Stroke::Dotted);
        *task.patient = {taskX(task.z), task.rowY};
        layout.Markers.push_back({*task.patient, kMarkerRadius, true});
        // Above the point and its strip.
        draw.Text("z = " + numerics::FormatFixed(task.z, 3, draw.Sep()), task.patient->X,
                  task.rowY - kZLabelOffset, Anchor::Middle, kSmallSize);
        // From the heading's left edge: the widest ("100.000000% (95% CI = ...")
        // then ends clear of the other panel's axis caption.
        draw.Text("Controls below: " +
                      dissociation::PercentWithLimitsText(task.test.PercentBelow, task.test.Lower,
                                                          task.test.Upper, draw.Sep()),
                  kTaskLeft - 30, task.rowY + 26, Anchor::Start, kSmallSize);
        if (task.estimate != nullptr && task.estimate->Available)
            BayesianInterval(draw, *task.estimate, task.rowY, low, high, taskX);
    }
}

// The pair of scores: the square with its ticks and captions, the identity
// line, the controls' 50% and 95% ellipses about their means and the
// patient's point, in z units; the labels come after.
PairFrame PairPanel(Builder& draw, DissociationChart& chart,
                    const dissociation::AnalysisInputs& inputs,
                    const dissociation::AnalysisResults& r, const Captions& captions, double top) {
    ChartLayout& layout = draw.Layout();
    draw.Text("The pair of scores against the controls", kPairLeft - 30, top, Anchor::Start,
              kHeadingSize, true);
    const double extent = std::max({3.0, std::fabs(r.ZScoreX) + 0.5, std::fabs(r.ZScoreY) + 0.5});
    chart.PairUnit = kPairSide / (2 * extent);
    const double boxTop = top + 20;
    const Point centre{kPairLeft + kPairSide / 2, boxTop + kPairSide / 2};
    const auto pairPoint = [&](double zx, double zy) {
        return Point{centre.X + zx * chart.PairUnit, centre.Y - zy * chart.PairUnit};
    };
    chart.ControlMeans = centre;
    const Point corner0 = pairPoint(-extent, -extent);
    const Point corner1 = pairPoint(extent, extent);
    draw.Line({corner0.X, corner0.Y}, {corner1.X, corner0.Y});
    draw.Line({corner0.X, corner1.Y}, {corner1.X, corner1.Y});
    draw.Line({corner0.X, corner0.Y}, {corner0.X, corner1.Y});
    draw.Line({corner1.X, corner0.Y}, {corner1.X, corner1.Y});
    draw.Line(pairPoint(-extent, 0), pairPoint(extent, 0), 0.75, Stroke::Dotted);
    draw.Line(pairPoint(0, -extent), pairPoint(0, extent), 0.75, Stroke::Dotted);
    draw.Line(corner0, corner1, 1, Stroke::Dashed); // z_y = z_x
    const double pairStep = TickStep(2 * extent, 10);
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
        const dissociation::ControlContour contour =
            dissociation::ControlContourOf(inputs.CorrelationXY, coverage);
        layout.Ellipses.push_back({centre, contour.AlongIdentity * chart.PairUnit,
                                   contour.AcrossIdentity * chart.PairUnit, 45,
                                   coverage == kOuterCoverage ? 1.5 : 1,
                                   coverage == kOuterCoverage ? Stroke::Solid : Stroke::Dashed});
    }
    chart.PatientPair = pairPoint(r.ZScoreX, r.ZScoreY);
    layout.Markers.push_back({chart.PatientPair, kMarkerRadius, true});
    return {centre,
            corner0,
            corner1,
            {corner0.X + 2, corner1.Y + 2, corner1.X - 2, corner0.Y - 2},
            boxTop + kPairSide};
}

// Under both panels: the difference test, its t and p, and the verdict, in
// the report's words.
void DifferenceCaption(Builder& draw, const dissociation::AnalysisInputs& inputs,
                       const dissociation::AnalysisResults& r, double captionTop) {
    const bool udt = inputs.Test == dissociation::DifferenceTest::Udt;
    draw.Text(std::string(udt ? "Unstandardized difference test: "
                              : "Revised Standardized Difference Test: ") +
                  dissociation::TestResultText(r.DifferenceT, "p(two-tailed)", r.DifferenceP,
                                               r.TestDf, draw.Sep()),
              40, captionTop, Anchor::Start, kTextSize, true);
    draw.Text(
        "Controls with a more extreme discrepancy: " +
            (udt ? dissociation::PercentWithLimitsText(r.DiscrepancyPercent, r.DiscrepancyLower,
                                                       r.DiscrepancyUpper, draw.Sep())
                 : dissociation::PercentText(r.DiscrepancyPercent, draw.Sep())),
        40, captionTop + 20, Anchor::Start, kTextSize);
    draw.Text(dissociation::VerdictSentence(r.Verdict), 40, captionTop + 40, Anchor::Start,
              kTextSize, true);
}

} // namespace

DissociationChart LayOutDissociationChart(const dissociation::AnalysisInputs& inputs,
                                          const dissociation::AnalysisResults& r,
                                          const std::vector<std::string>& notesLines,
                                          const montecarlo::BayesEstimates* bayes, char separator) {
    using dissociation::Field;
    using dissociation::IndexOf;
    DissociationChart chart;
    Builder draw(chart.Layout, separator);
    const Captions captions{CaptionText(dissociation::kFields[IndexOf(Field::CaseX)].Caption),
                            CaptionText(dissociation::kFields[IndexOf(Field::CaseY)].Caption)};
    AddTitleAndNotes(chart.Layout, "The patient against the control sample", notesLines);
    const double top = notesLines.empty() ? 64 : 80; // the panels, below the title and notes
    TaskPanel(draw, chart, r, captions, bayes, top);
    const PairFrame frame = PairPanel(draw, chart, inputs, r, captions, top);
    PairLabels(draw, frame, chart.PatientPair);
    DifferenceCaption(draw, inputs, r, frame.Bottom + 70);
    return chart;
}

} // namespace chart
