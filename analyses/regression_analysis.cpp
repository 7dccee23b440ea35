// SPDX-License-Identifier: BSD-3-Clause
// The declaration of the regression-equation analysis and its Run: the
// case from the request, the comparison, the report section, the table's
// cells and the chart.

#include "analyses/regression_analysis.h"

#include <string>
#include <vector>

#include "analyses/columns.h"
#include "analyses/input_specs.h"
#include "chart/regression_chart.h"
#include "dissociation/report.h"
#include "distrib/errors.h"

namespace analyses {

namespace {

using ::regression::EquationSource;
using ::regression::RegressionCase;
using ::regression::RegressionResult;

// The report's formats: scores (predictions, discrepancies, intercepts,
// standard errors) with 3 decimals, slopes and R² with 4, the leverage and p
// with 5, z and t with 3, percentages with 6.
constexpr int kScore = 3;
constexpr int kSlope = 4; // as the chart's equation writes them
constexpr int kRSquared = 4;
constexpr int kLeverage = 5;
constexpr int kZ = 3;
constexpr int kP = 5;
constexpr int kPercent = 6;

const char* FormWord(EquationSource source) {
    switch (source) {
    case EquationSource::Published:
        return "equation";
    case EquationSource::Summary:
        return "summary";
    case EquationSource::Retest:
        return "retest";
    }
    return "equation";
}

EquationSource SourceOf(const Request& request) {
    const std::string& word = request.Input("form").Word;
    return word == "summary"  ? EquationSource::Summary
           : word == "retest" ? EquationSource::Retest
                              : EquationSource::Published;
}

// The inputs each form reads (beside k, n, the predictors' means and
// standard deviations and the patient's scores, which every form reads).
bool Uses(EquationSource source, const std::string& name, std::size_t k) {
    if (name == "intercept" || name == "slopes" || name == "see")
        return source == EquationSource::Published;
    if (name == "x_corr")
        return source == EquationSource::Published && k > 1;
    if (name == "y_mean" || name == "y_sd" || name == "corr")
        return source != EquationSource::Published;
    if (name == "retest_r")
        return source == EquationSource::Retest;
    return true;
}

std::size_t PredictorsOf(const Request& request) {
    return static_cast<std::size_t>(request.Input("k").Number());
}

const std::vector<double>& Numbers(const Request& request, const char* name) {
    return request.Input(name).Numbers;
}

void Need(const Request& request, EquationSource source, const char* name, const char* what) {
    if (request.Input(name).Missing)
        throw distrib::ArgumentError(std::string(name) + ": the " + FormWord(source) +
                                     " form needs " + what);
}

// The correlations of a retest: the matrix, or r alone (1; r; r; 1).
std::vector<double> RetestCorrelations(const Request& request) {
    const InputValue& corr = request.Input("corr");
    const InputValue& r = request.Input("retest_r");
    if (corr.Missing && r.Missing)
        throw distrib::ArgumentError(
            "retest_r: the retest form needs the test-retest correlation (retest_r, or corr "
            "as 1;r;r;1)");
    if (r.Missing)
        return corr.Numbers;
    if (!corr.Missing && corr.Numbers[1] != r.Number())
        throw distrib::ArgumentError(
            "corr and retest_r give different test-retest correlations: give one of them");
    return {1, r.Number(), r.Number(), 1};
}

std::string RetestCaption(const std::string& name, const std::string& caption) {
    static const struct {
        const char* name;
        const char* caption;
    } retest[] = {
        {"x_means", "Mean at baseline:"},        {"x_sds", "Standard deviation at baseline:"},
        {"y_mean", "Mean at retest:"},           {"y_sd", "Standard deviation at retest:"},
        {"case_x", "Patient's baseline score:"}, {"case_y", "Patient's retest score:"}};
    for (const auto& entry : retest)
        if (name == entry.name)
            return entry.caption;
    return caption;
}

std::vector<std::string> ReportLines(const Request& request, const RegressionCase& c,
                                     const RegressionResult& r) {
    const char sep = request.Report.DecimalSeparator;
    const Analysis& analysis = RegressionAnalysis();
    std::vector<std::string> lines;
    lines = ::numerics::ReportOpening(
        {" REGRESSION EQUATION: THE PATIENT'S SCORE AGAINST THE SCORE THE EQUATION PREDICTS"}, {},
        request.Report.NotesLines);
    for (const InputSpec& input : analysis.Inputs) {
        const InputValue& value = request.Input(input.Name);
        if (value.Missing || !Uses(c.Source, input.Name, c.Predictors))
            continue;
        std::string caption = input.Caption;
        if (c.Source == EquationSource::Retest) {
            // A retest's predictor is the baseline score and its criterion
            // the retest score: named so, and k (always 1) left out.
            if (input.Name == "k")
                continue;
            caption = RetestCaption(input.Name, caption);
        }
        lines.push_back(::numerics::FormatInputLine(caption, value.Text));
    }
    lines.emplace_back("");
    lines.emplace_back(" OUTPUTS:");
    if (r.Built)
        lines.push_back(
            std::string(" Equation built from the sample's summary statistics (R^2 = ") +
            ::numerics::FormatFixed(r.RSquared, kRSquared, sep) + "):");
    else
        lines.emplace_back(" Equation used (as published):");
    lines.push_back(" " + chart::RegressionEquationText(r, c.Source, sep) +
                    ", standard error of estimate = " +
                    ::numerics::FormatFixed(r.Used.StandardError, kScore, sep));
    lines.emplace_back("");
    lines.push_back(
        " Patient's predicted score = " + ::numerics::FormatFixed(r.Predicted, kScore, sep) +
        " (95% prediction interval = " + ::numerics::FormatFixed(r.PredictedLower, kScore, sep) +
        " to " + ::numerics::FormatFixed(r.PredictedUpper, kScore, sep) + " )");
    lines.push_back(" Patient's observed score minus predicted score = " +
                    ::numerics::FormatFixed(r.Discrepancy, kScore, sep));
    lines.push_back(" Discrepancy expressed as z score (over the standard error of estimate) = " +
                    ::numerics::FormatFixed(r.ZOp, kZ, sep) +
                    " (95% CI = " + ::numerics::FormatFixed(r.ZLower, kZ, sep) + " to " +
                    ::numerics::FormatFixed(r.ZUpper, kZ, sep) + " )");
    lines.push_back(" Leverage of the patient's predictor values, h = " +
                    ::numerics::FormatFixed(r.Leverage, kLeverage, sep));
    lines.emplace_back("");
    lines.emplace_back(" Test of the discrepancy between the patient's observed and predicted "
                       "scores:");
    lines.push_back(" t = " + ::numerics::FormatFixed(r.T, kZ, sep) +
                    ", p(one-tailed)= " + ::numerics::FormatFixed(r.POne, kP, sep) +
                    ", p(two-tailed)= " + ::numerics::FormatFixed(r.PTwo, kP, sep) +
                    ", df = " + std::to_string(r.Df));
    lines.emplace_back("");
    lines.push_back(std::string(" Estimated percentage of the population obtaining a discrepancy "
                                "more extreme than the patient (") +
                    (r.T > 0 ? "above" : "below") + " the predicted score) =");
    lines.push_back(" " + ::dissociation::PercentWithLimitsText(r.Percent, r.PercentLower,
                                                                r.PercentUpper, sep));
    return lines;
}

// The table's columns: the header and every row come from this one list.
const ColumnList<RegressionResult>& Columns() {
    static const ColumnList<RegressionResult> columns = {
        {{"predicted", "the patient's predicted score", ""},
         [](const RegressionResult& r) { return Cell::Number(r.Predicted, kScore); }},
        {{"discrepancy", "the observed score minus the predicted score", ""},
         [](const RegressionResult& r) { return Cell::Number(r.Discrepancy, kScore); }},
        {{"eq_intercept", "the equation's intercept (as given, or built)", ""},
         [](const RegressionResult& r) { return Cell::Number(r.Used.Intercept, kScore); }},
        {{"eq_slopes", "the equation's slopes, separated by ';'", ""},
         [](const RegressionResult& r) { return Cell::List(r.Used.Slopes, kSlope); }},
        {{"eq_see", "the equation's standard error of estimate", ""},
         [](const RegressionResult& r) { return Cell::Number(r.Used.StandardError, kScore); }},
        {{"r2", "R^2 of the built equation (empty for a published one)", ""},
         [](const RegressionResult& r) {
             return r.Built ? Cell::Number(r.RSquared, kRSquared) : Cell::Of("");
         }},
        {{"h", "the leverage of the patient's predictor values", ""},
         [](const RegressionResult& r) { return Cell::Number(r.Leverage, kLeverage); }},
        {{"z_op", "the discrepancy over the standard error of estimate", ""},
         [](const RegressionResult& r) { return Cell::Number(r.ZOp, kZ); }},
        {{"t", "the discrepancy's t", ""},
         [](const RegressionResult& r) { return Cell::Number(r.T, kZ); }},
        {{"df", "its degrees of freedom (N - k - 1)", ""},
         [](const RegressionResult& r) { return Cell::Of(std::to_string(r.Df)); }},
        {{"p_one", "one-tailed p, in the patient's direction", ""},
         [](const RegressionResult& r) { return Cell::Number(r.POne, kP); }},
        {{"p_two", "two-tailed p", ""},
         [](const RegressionResult& r) { return Cell::Number(r.PTwo, kP); }},
        {{"pct",
          "estimated percentage of the population with a discrepancy more extreme than the "
          "patient's, in its direction",
          ""},
         [](const RegressionResult& r) { return Cell::Number(r.Percent, kPercent); }},
        {{"z_lo", "the lower 95% confidence limit of z_op", ""},
         [](const RegressionResult& r) { return Cell::Number(r.ZLower, kZ); }},
        {{"z_hi", "the upper 95% confidence limit of z_op", ""},
         [](const RegressionResult& r) { return Cell::Number(r.ZUpper, kZ); }},
        {{"pct_lo", "the lower 95% confidence limit of pct", ""},
         [](const RegressionResult& r) { return Cell::Number(r.PercentLower, kPercent); }},
        {{"pct_hi", "the upper 95% confidence limit of pct", ""},
         [](const RegressionResult& r) { return Cell::Number(r.PercentUpper, kPercent); }},
    };
    return columns;
}

Outcome RunRegression(const Request& request) {
    const RegressionCase c = RegressionCaseOf(request);
    const RegressionResult r = ::regression::CompareWithEquation(c);
    Outcome outcome;
    outcome.ReportLines = ReportLines(request, c, r);
    outcome.Cells = CellsOf(Columns(), r, request.Options);
    if (request.WithChart)
        outcome.Chart = chart::LayOutRegressionChart(c, r, request.Report.NotesLines,
                                                     request.Report.DecimalSeparator);
    return outcome;
}

Analysis Declare() {
    Analysis a;
    a.Name = "regression";
    a.Title = "A patient's score against a regression equation";
    a.Summary =
        "A patient's observed score against the score a regression equation predicts from the "
        "patient's predictor values: a published equation (form equation), one built from a "
        "sample's summary statistics (summary), or the retest score predicted from the baseline "
        "score with the test-retest correlation (retest). A t test on the discrepancy, the "
        "percentage of the population with a more extreme discrepancy, and their 95% intervals.";
    a.ChartCaption = "The patient's observed score against the score the equation predicts, with "
                     "its 95% prediction interval, and the test of the discrepancy.";
    a.Sections = {QuestionSection(), PatientSection(), ControlsSection()};
    InputSpec form = Input("form", "Equation from:", InputKind::Choice,
                           "where the equation comes from: equation (a published equation), "
                           "summary (built from the sample's summary statistics) or retest "
                           "(retest predicted from baseline)",
                           "equation");
    form.Choices = {"equation", "summary", "retest"};
    form.ChoiceCaptions = {"A published equation", "The sample's summary statistics",
                           "Baseline and retest"};
    InputSpec k = Input("k", "Number of predictors (k):", InputKind::WholeNumber,
                        "the number of predictors (1 for retest)", "2");
    k.Minimum = 1;
    k.Maximum = 20;
    k.Default = "1";
    // N is read as any count from 1, and the numbers below without limits:
    // the analysis refuses a standard error or deviation not above 0, N too
    // small for k and a correlation outside [-1, 1] itself, in that order.
    InputSpec n = Input("n", "Sample size (N):", InputKind::WholeNumber,
                        "N, the size of the sample the equation comes from", "230");
    n.Minimum = 1;
    n.Maximum = 2147483647;
    const auto published = [](InputSpec spec) {
        return In("controls", UsedWhen(std::move(spec), "form", {"equation"}));
    };
    const auto built = [](InputSpec spec) {
        return In("controls", UsedWhen(std::move(spec), "form", {"summary", "retest"}));
    };
    a.Inputs = {
        In("question", form),
        In("controls", k),
        In("controls", Holding(SampleRole::ControlCount, n)),
        published(Optional(Input("intercept", "Intercept:", InputKind::Number,
                                 "the published equation's intercept (equation)", "12.3"))),
        published(SizedBy(Optional(Input("slopes", "Slopes:", InputKind::NumberList,
                                         "its slopes, one per predictor (equation)", "-0.18;1.35")),
                          {"k"})),
        published(Optional(Input("see", "Standard error of estimate:", InputKind::Number,
                                 "its standard error of estimate (equation)", "6.2"))),
        In("controls",
           SizedBy(Input("x_means", "Predictors' means:", InputKind::NumberList,
                         "the predictors' means in the sample (the baseline mean for retest)",
                         "55.4;12.1"),
                   {"k"})),
        In("controls",
           SizedBy(Input("x_sds", "Predictors' standard deviations:", InputKind::NumberList,
                         "the predictors' standard deviations (the baseline SD for retest)",
                         "16.8;3.3"),
                   {"k"})),
        // Of one predictor it is that predictor's own correlation, 1: the
        // analysis reads it only when k > 1.
        published(SizedBy(
            Optional(Input("x_corr", "Predictors' correlations:", InputKind::CorrelationMatrix,
                           "the predictors' correlations in the sample (equation, when k > 1)",
                           "1;-0.27;-0.27;1")),
            {"k"})),
        built(Optional(Input("y_mean", "Criterion's mean:", InputKind::Number,
                             "the criterion's mean in the sample (summary; the retest mean for "
                             "retest)",
                             ""))),
        built(Optional(Input("y_sd", "Criterion's standard deviation:", InputKind::Number,
                             "the criterion's standard deviation (summary; the retest SD for "
                             "retest)",
                             ""))),
        built(SizedBy(
            Optional(Input("corr", "Correlations, criterion first:", InputKind::CorrelationMatrix,
                           "the correlations of the criterion and the predictors, the criterion "
                           "first (summary; for retest 1;r;r;1, or give retest_r)",
                           "")),
            {"k", "1"})),
        In("controls",
           UsedWhen(Optional(Input("retest_r", "Test-retest correlation:", InputKind::Correlation,
                                   "the test-retest correlation, from -1 to 1 (retest, instead of "
                                   "corr)",
                                   "")),
                    "form", {"retest"})),
        In("patient",
           SizedBy(Input("case_x", "Patient's predictor values:", InputKind::NumberList,
                         "the patient's predictor values (the baseline score for retest)", "63;9"),
                   {"k"})),
        In("patient", Input("case_y", "Patient's observed score:", InputKind::Number,
                            "the patient's observed score (the retest score for retest)", "6")),
    };
    // A template's row for each kind of equation.
    a.ExampleRows = {
        {{}},
        {{{"form", "summary"},
          {"y_mean", "38.2"},
          {"y_sd", "9.6"},
          {"corr", "1;0.41;-0.32;0.41;1;-0.27;-0.32;-0.27;1"},
          {"case_y", "30"}}},
        {{{"form", "retest"},
          {"k", "1"},
          {"x_means", "55.4"},
          {"x_sds", "16.8"},
          {"y_mean", "57.1"},
          {"y_sd", "16.2"},
          {"retest_r", "0.82"},
          {"case_x", "63"},
          {"case_y", "48"}}},
    };
    a.Outputs = OutputsOf(Columns());
    const TestSpec t =
        TTest("discrepancy", "Test of the discrepancy from the regression equation's prediction",
              "t", "p_one", TestTails::PatientsDirection, "pct",
              "percentage of the population with a more extreme discrepancy", "pct_lo", "pct_hi");
    a.Tests = {t};
    a.Run = RunRegression;
    return a;
}

} // namespace

const Analysis& RegressionAnalysis() {
    static const Analysis analysis = Declare();
    return analysis;
}

RegressionCase RegressionCaseOf(const Request& request) {
    RegressionCase c;
    c.Source = SourceOf(request);
    c.Predictors = PredictorsOf(request);
    c.SampleSize = static_cast<std::int64_t>(request.Input("n").Number());
    c.PredictorMeans = Numbers(request, "x_means");
    c.PredictorSds = Numbers(request, "x_sds");
    c.CaseX = Numbers(request, "case_x");
    c.CaseY = request.Input("case_y").Number();
    switch (c.Source) {
    case EquationSource::Published:
        Need(request, c.Source, "intercept", "the equation's intercept");
        Need(request, c.Source, "slopes", "the equation's slopes");
        Need(request, c.Source, "see", "the equation's standard error of estimate");
        c.Given = {request.Input("intercept").Number(), Numbers(request, "slopes"),
                   request.Input("see").Number()};
        if (c.Predictors > 1) {
            Need(request, c.Source, "x_corr", "the predictors' correlations when k > 1");
            c.PredictorCorrelations =
                ::numerics::SquareMatrix::FromRows(c.Predictors, Numbers(request, "x_corr"));
        }
        break;
    case EquationSource::Retest:
        if (c.Predictors != 1)
            throw distrib::ArgumentError(
                "k: the retest form has one predictor, the baseline score: k must be 1, not " +
                std::to_string(c.Predictors));
        [[fallthrough]];
    case EquationSource::Summary:
        Need(request, c.Source, "y_mean", "the criterion's mean");
        Need(request, c.Source, "y_sd", "the criterion's standard deviation");
        if (c.Source == EquationSource::Summary)
            Need(request, c.Source, "corr", "the correlations of the criterion and predictors");
        c.CriterionMean = request.Input("y_mean").Number();
        c.CriterionSd = request.Input("y_sd").Number();
        c.Correlations = ::numerics::SquareMatrix::FromRows(
            c.Predictors + 1, c.Source == EquationSource::Retest ? RetestCorrelations(request)
                                                                 : Numbers(request, "corr"));
        break;
    }
    return c;
}

} // namespace analyses
