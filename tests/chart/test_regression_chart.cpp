// SPDX-License-Identifier: BSD-3-Clause
// The regression equation's picture: for cases from the usual to the
// extreme, every text inside the page and clear of the others, of the band
// and of the marker; the observed score's marker and the predicted score's
// line where the score scale puts them; the numbers in the report's formats.

#include <gtest/gtest.h>

#include "chart/regression_chart.h"
#include "support_chart.h"

namespace {

using regression::EquationSource;
using regression::RegressionCase;

RegressionCase Published(std::size_t k, double caseY) {
    RegressionCase c;
    c.Source = EquationSource::Published;
    c.Predictors = k;
    c.SampleSize = 230;
    c.Given.Intercept = 12.3;
    c.Given.StandardError = 6.2;
    c.PredictorCorrelations = numerics::SquareMatrix::Identity(k);
    for (std::size_t j = 0; j < k; ++j) {
        c.Given.Slopes.push_back(j % 2 ? 1.35 : -0.18);
        c.PredictorMeans.push_back(55.4);
        c.PredictorSds.push_back(16.8);
        c.CaseX.push_back(63);
    }
    c.CaseY = caseY;
    return c;
}

RegressionCase Retest(double r, double caseY) {
    RegressionCase c;
    c.Source = EquationSource::Retest;
    c.SampleSize = 42;
    c.PredictorMeans = {48.3};
    c.PredictorSds = {9.1};
    c.CriterionMean = 51;
    c.CriterionSd = 9.6;
    c.Correlations = numerics::SquareMatrix::FromRows(2, {1, r, r, 1});
    c.CaseX = {52};
    c.CaseY = caseY;
    return c;
}

TEST(RegressionChart, TextsStayInsideThePageAndClearOfEachOtherAndTheShapes) {
    const std::vector<std::string> longNotes = {
        std::string(300, 'n'), "second line of the notes, which the title shortens"};
    const struct {
        const char* name;
        RegressionCase c;
        std::vector<std::string> notes;
        char separator;
    } cases[] = {
        {"two predictors", Published(2, 6), {}, '.'},
        {"above the prediction", Published(1, 60), {"Patient AB"}, ','},
        {"observed on the prediction", Published(1, 12.3 - 0.18 * 63), {}, '.'},
        {"far below, long notes", Published(2, -900), longNotes, '.'},
        {"twenty predictors", Published(20, 40), {}, '.'},
        {"retest", Retest(0.78, 38), {"retest after 6 months"}, ','},
        {"retest, tiny interval", Retest(0.999, 54.1), {}, '.'},
        {"large scores", Published(1, 1234.5), {}, '.'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const regression::RegressionResult r = regression::CompareWithEquation(c.c);
        const chart::ChartLayout layout =
            chart::LayOutRegressionChart(c.c, r, c.notes, c.separator);
        chart_test::ExpectTextsPlaced(layout);
        ASSERT_EQ(layout.Markers.size(), 1u);
        ASSERT_FALSE(layout.Bands.empty());
        const chart::Band& band = layout.Bands.front();
        // The band is the prediction interval: the observed score lies on it
        // exactly when the two-tailed p is at least 0.05.
        const double x = layout.Markers.front().Centre.X;
        EXPECT_EQ(x >= band.Left && x <= band.Left + band.Width, r.PTwo >= 0.05)
            << x << " against " << band.Left << " + " << band.Width;
    }
}

TEST(RegressionChart, ShowsTheEquationAndTheNumbersInTheReportsFormats) {
    const RegressionCase c = Retest(0.78, 38);
    const regression::RegressionResult r = regression::CompareWithEquation(c);
    const chart::ChartLayout layout = chart::LayOutRegressionChart(c, r, {}, ',');
    std::string all;
    for (const chart::Text& t : layout.Texts)
        all += t.Content + "\n";
    for (const char* text :
         {"retest' = 11,256 + 0,8229*baseline, SEE = 6,082\n", "Predicted score = 54,045\n",
          "Observed score = 38,000\n", "0,646648% (95% CI = 0,049064% to 2,434757% )\n",
          "t = -2,602, p(two-tailed)= 0,01293, df = 40\n"})
        EXPECT_NE(all.find(text), std::string::npos) << text << all;
}

} // namespace
