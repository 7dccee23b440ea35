// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The picture of the two-test analysis: where the patient stands on each task
// against the controls, and the pair of scores against the controls'
// bivariate distribution, as the shapes of chart_shapes.h. Nothing is computed
// here but positions: the numbers and their texts come from the analysis and
// the report.

#include <string>
#include <vector>

#include "chart/chart_shapes.h"
#include "dissociation/statistics.h"
#include "montecarlo/bayes_estimates.h"

namespace chart {

// The layout, and where its patient and controls stand in it, for those who
// check it.
struct DissociationChart {
    ChartLayout Layout;
    Point PatientOnX;    // the patient's point on the task X row
    Point PatientOnY;    // ... on the task Y row
    Point PatientPair;   // the pair (z_x, z_y) in the discrepancy panel
    Point ControlMeans;  // the pair (0, 0) in the discrepancy panel
    double TaskUnit = 0; // units per z on the task rows
    double PairUnit = 0; // units per z in the discrepancy panel
};

// The picture of `results` for `inputs` (the correlation and the test), with
// the user's notes under its title (shortened with "..." when they would not
// fit on the page) and the field table's captions. Every text lies inside the
// frame, clear of the others, of the patient's points, of the shading and of
// every line and ellipse: each task's row lies on a strip shaded within 1 and
// 2 SD of the control mean, its texts on the white page about it; inside the
// discrepancy panel each label stands beside what it names (an ellipse's
// beside its own outline, nearer it than the other's) or, where there is no
// room for it there, farther out with a thin leader line to it. With `bayes`
// (the Bayesian estimates of the same Compute), each task whose deficit
// estimate is available also shows, under its percentage, the 95% credible
// interval of the patient's z as a dashed bar with end ticks on the task's z
// scale, and the Bayesian percentage with its 95% credible interval in the
// report's number formats; without it the picture is the classical one alone.
DissociationChart LayOutDissociationChart(const dissociation::AnalysisInputs& inputs,
                                          const dissociation::AnalysisResults& results,
                                          const std::vector<std::string>& notesLines,
                                          const montecarlo::BayesEstimates* bayes = nullptr,
                                          char separator = '.');

} // namespace chart
