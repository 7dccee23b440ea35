// SPDX-License-Identifier: BSD-3-Clause
// What the chart's tests share: the worked examples drawn, the fixture, the layout's cases.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_run.h"
#include "analysis/report.h"
#include "chart/chart_layout.h"
#include "distrib/number_settings.h"

namespace chart_test {

// The first worked example (100 15 100 15 .6 20 70 95) or the third
// (50 10 20 5 .5 30 25 19), as Compute would hand them over.
struct Example {
    analysis::AnalysisInputs Inputs;
    analysis::ReportInput Report;
};

inline Example MakeExample(bool third, analysis::DifferenceTest test) {
    Example e;
    e.Inputs = third ? analysis::AnalysisInputs{50, 10, 20, 5, 0.5, 30, 25, 19, test}
                     : analysis::AnalysisInputs{100, 15, 100, 15, 0.6, 20, 70, 95, test};
    e.Report.FieldTexts =
        third ? std::array<std::string, 8>{"50", "10", "20", "5", ".5", "30", "25", "19"}
              : std::array<std::string, 8>{"100", "15", "100", "15", ".6", "20", "70", "95"};
    return e;
}

struct Drawn {
    analysis::AnalysisResults Results;
    chart::ChartLayout Layout;
    std::string Report; // all report lines, joined
};

inline Drawn Draw(const Example& e) {
    Drawn drawn;
    drawn.Results = analysis::RunAnalysis(e.Inputs);
    drawn.Layout = chart::LayOutChart(e.Inputs, drawn.Results, e.Report.NotesLines);
    for (const std::string& line : analysis::ComposeReport(e.Inputs, drawn.Results, e.Report))
        drawn.Report += line + "\n";
    return drawn;
}

class Chart : public ::testing::Test {
  protected:
    void SetUp() override { distrib::SetDecimalSeparator('.'); }
};

// Inputs on a z scale (means 0, SDs 1), for the corners of the picture.
inline Example MakeZExample(double zx, double zy, double r, analysis::DifferenceTest test) {
    Example e;
    e.Inputs = analysis::AnalysisInputs{0, 1, 0, 1, r, 20, zx, zy, test};
    e.Report.FieldTexts = {
        "0", "1", "0", "1", std::to_string(r), "20", std::to_string(zx), std::to_string(zy)};
    return e;
}

struct LayoutCase {
    const char* Name;
    Example Input;
};

inline std::vector<LayoutCase> LayoutCases() {
    using analysis::DifferenceTest;
    std::vector<LayoutCase> cases;
    for (const DifferenceTest test : {DifferenceTest::Rsdt, DifferenceTest::Udt}) {
        cases.push_back({"first example", MakeExample(false, test)});
        cases.push_back({"third example", MakeExample(true, test)});
        for (const double r : {-0.95, 0.0, 0.6, 0.95}) {
            for (const auto& [zx, zy] :
                 std::vector<std::pair<double, double>>{{10, 10},
                                                        {10, -10},
                                                        {-10, 10},
                                                        {-10, -10},
                                                        {0, 10},
                                                        {10, 0},
                                                        {0, 0},
                                                        // on the ellipses' labels for r = 0.6 and
                                                        // 0.95, and near the identity line's label
                                                        {1.1, -1.1},
                                                        {0.4, -0.4},
                                                        {0.8, -0.8},
                                                        {2.7, 2.6},
                                                        {-2.6, -2.7}}) {
                cases.push_back({"extreme", MakeZExample(zx, zy, r, test)});
            }
        }
    }
    Example noted = MakeExample(false, DifferenceTest::Rsdt);
    noted.Report.NotesLines = {std::string(200, 'W'), "\xC3\xA9t\xC3\xA9 \xE9t\xE9"};
    cases.push_back({"long notes", noted});
    return cases;
}

} // namespace chart_test
