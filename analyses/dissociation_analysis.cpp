// SPDX-License-Identifier: BSD-3-Clause
// The declaration of the two-test analysis and its Run: the statistics and
// limits, the Bayesian estimates when asked for, the report, the table's
// cells and the chart, each by the routine every front end used before.

#include "analyses/dissociation_analysis.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "analyses/columns.h"
#include "analyses/draw_options.h"
#include "analyses/input_specs.h"
#include "chart/dissociation_chart.h"
#include "dissociation/analysis_run.h"
#include "dissociation/field_table.h"
#include "dissociation/report.h"
#include "dissociation/vocabulary.h"
#include "input/field_reading.h"
#include "montecarlo/bayes_report.h"

namespace analyses {

namespace {

using ::dissociation::kFields;

// The report's own formats: z and t with 3 decimals, p with 5, percentages
// and their limits with 6.
constexpr int kZ = 3;
constexpr int kT = 3;
constexpr int kP = 5;
constexpr int kPercent = 6;

InputSpec FieldInput(::dissociation::Field field, InputKind kind, const char* meaning,
                     const char* example) {
    const auto index = ::dissociation::IndexOf(field);
    InputSpec spec;
    spec.Name = kFields[index].Column;
    spec.Caption = kFields[index].Caption;
    spec.Kind = kind;
    spec.Meaning = meaning;
    spec.Example = example;
    // Read as the worksheet reads the field, so that every front end refuses
    // it in the worksheet's words.
    spec.FieldCheck = kFields[index].Check;
    switch (::input::FieldCheckNamed(spec.FieldCheck).value_or(::input::RangeCheck::None)) {
    case ::input::RangeCheck::StandardDeviation:
        spec.Minimum = 0;
        spec.MinimumIncluded = false;
        break;
    case ::input::RangeCheck::Correlation:
        spec.Minimum = -1;
        spec.Maximum = 1;
        spec.MinimumIncluded = spec.MaximumIncluded = false;
        break;
    case ::input::RangeCheck::SampleSize:
        spec.Minimum = 3;
        spec.Maximum = 2147483647;
        break;
    case ::input::RangeCheck::None:
        break;
    }
    return spec;
}

// What a column reads from one Compute.
struct Computed {
    const ::dissociation::AnalysisInputs& Inputs;
    const ::dissociation::AnalysisResults& Results;
    const ::montecarlo::BayesEstimates& Bayes;
};

// The table's columns: the header and every row come from this one list.
// Each test's deficit test, then the dissociation.
void AddDeficitColumns(ColumnList<Computed>& c) {
    using ::dissociation::DeficitTest;
    using Results = ::dissociation::AnalysisResults;
    const struct {
        const char* name;
        const char* test;
        const DeficitTest Results::*member;
    } tasks[] = {{"x", "X", &::dissociation::AnalysisResults::DeficitX},
                 {"y", "Y", &::dissociation::AnalysisResults::DeficitY}};
    for (const auto& task : tasks) {
        const std::string prefix = std::string("deficit_") + task.name + "_";
        const std::string test = std::string(" on Test ") + task.test;
        const auto member = task.member;
        const auto deficit = [member](const Computed& x) -> const DeficitTest& {
            return x.Results.*member;
        };
        c.push_back({{prefix + "t", "the deficit test's t" + test, ""},
                     [deficit](const Computed& x) { return Cell::Number(deficit(x).T, kT); }});
        c.push_back({{prefix + "p", "the deficit test's one-tailed p" + test, ""},
                     [deficit](const Computed& x) { return Cell::Number(deficit(x).P, kP); }});
        c.push_back({{prefix + "percent_below",
                      "estimated percentage of controls scoring below the patient" + test, ""},
                     [deficit](const Computed& x) {
                         return Cell::Number(deficit(x).PercentBelow, kPercent);
                     }});
        c.push_back(
            {{prefix + "lower", "its lower 95% confidence limit", ""},
             [deficit](const Computed& x) { return Cell::Number(deficit(x).Lower, kPercent); }});
        c.push_back(
            {{prefix + "upper", "its upper 95% confidence limit", ""},
             [deficit](const Computed& x) { return Cell::Number(deficit(x).Upper, kPercent); }});
    }
    c.push_back(
        {{"verdict", "the dissociation: strong, classical or neither", ""}, [](const Computed& x) {
             return Cell::Of(::dissociation::VerdictName(x.Results.Verdict));
         }});
}

// The Bayesian estimates, written when they are asked for.
void AddBayesColumns(ColumnList<Computed>& c) {
    using Estimates = ::montecarlo::BayesEstimates;
    using ::montecarlo::BayesEstimate;
    const struct {
        const char* name;
        const char* what;
        const BayesEstimate Estimates::*member;
    } estimates[] = {
        {"deficit_x", "the Bayesian deficit test on Test X",
         &::montecarlo::BayesEstimates::DeficitX},
        {"deficit_y", "the Bayesian deficit test on Test Y",
         &::montecarlo::BayesEstimates::DeficitY},
        {"difference", "the Bayesian difference test", &::montecarlo::BayesEstimates::Difference}};
    const struct {
        const char* name;
        const char* what;
        const double BayesEstimate::*member;
        int decimals;
    } numbers[] = {{"p", "p", &BayesEstimate::P, kP},
                   {"percent", "estimated percentage", &BayesEstimate::Percent, kPercent},
                   {"lower", "the percentage's lower 95% credible limit",
                    &BayesEstimate::PercentLower, kPercent},
                   {"upper", "the percentage's upper 95% credible limit",
                    &BayesEstimate::PercentUpper, kPercent},
                   {"z_lower", "the z's lower 95% credible limit", &BayesEstimate::ZLower, kZ},
                   {"z_upper", "the z's upper 95% credible limit", &BayesEstimate::ZUpper, kZ}};
    for (const auto& estimate : estimates) {
        for (const auto& number : numbers) {
            const auto which = estimate.member;
            const auto value = number.member;
            const int decimals = number.decimals;
            // Empty where the estimate is not available.
            c.push_back(
                {{std::string("bayes_") + estimate.name + "_" + number.name,
                  std::string(estimate.what) + ": " + number.what + " (empty when not available)",
                  "bayes"},
                 [which, value, decimals](const Computed& x) {
                     const BayesEstimate& e = x.Bayes.*which;
                     return e.Available ? Cell::Number(e.*value, decimals) : Cell::Of("");
                 }});
        }
    }
    c.push_back({{"bayes_verdict",
                  "the dissociation on the Bayesian p values (empty when not available)", "bayes"},
                 [](const Computed& x) {
                     return Cell::Of(x.Bayes.VerdictAvailable
                                         ? ::dissociation::VerdictName(x.Bayes.Verdict)
                                         : "");
                 }});
}

const ColumnList<Computed>& Columns() {
    static const ColumnList<Computed> columns = [] {
        ColumnList<Computed> c = {
            {{"test", "the difference test: rsdt (revised standardized) or udt (unstandardized)",
              ""},
             [](const Computed& x) {
                 return Cell::Of(::dissociation::DifferenceTestName(x.Inputs.Test));
             }},
            {{"z_x", "the patient's score on Test X as a z score", ""},
             [](const Computed& x) { return Cell::Number(x.Results.ZScoreX, kZ); }},
            {{"z_y", "the patient's score on Test Y as a z score", ""},
             [](const Computed& x) { return Cell::Number(x.Results.ZScoreY, kZ); }},
            {{"df", "degrees of freedom of the tests (n - 1)", ""},
             [](const Computed& x) { return Cell::Of(std::to_string(x.Results.TestDf)); }},
            {{"difference_t", "the difference test's t", ""},
             [](const Computed& x) { return Cell::Number(x.Results.DifferenceT, kT); }},
            {{"difference_p", "the difference test's two-tailed p", ""},
             [](const Computed& x) { return Cell::Number(x.Results.DifferenceP, kP); }},
            {{"discrepancy_percent",
              "estimated percentage of controls with a discrepancy more extreme than the "
              "patient's",
              ""},
             [](const Computed& x) {
                 return Cell::Number(x.Results.DiscrepancyPercent, kPercent);
             }},
            // The revised standardized difference test has no limits.
            {{"discrepancy_lower", "its lower 95% confidence limit (udt only)", ""},
             [](const Computed& x) {
                 return x.Inputs.Test == ::dissociation::DifferenceTest::Udt
                            ? Cell::Number(x.Results.DiscrepancyLower, kPercent)
                            : Cell::Of("");
             }},
            {{"discrepancy_upper", "its upper 95% confidence limit (udt only)", ""},
             [](const Computed& x) {
                 return x.Inputs.Test == ::dissociation::DifferenceTest::Udt
                            ? Cell::Number(x.Results.DiscrepancyUpper, kPercent)
                            : Cell::Of("");
             }},
        };
        AddDeficitColumns(c);
        AddBayesColumns(c);
        return c;
    }();
    return columns;
}

Analysis Declare() {
    using ::dissociation::Field;
    Analysis a;
    a.Name = "dissociation";
    a.Title = "Deficits and dissociation on two tests";
    a.Summary = "A patient's scores on Tests X and Y against a control sample's means, standard "
                "deviations, correlation and size: a deficit test on each test, a difference "
                "test on the discrepancy between them, and the dissociation they show.";
    a.ChartCaption = "Where the patient stands on each test against the controls, the pair of "
                     "scores against the controls' 50% and 95% ellipses, and the difference "
                     "test's verdict.";
    a.HeaderOptional = true;
    // The test first: a row with a bad test name is refused for it before its
    // numbers are read.
    a.Sections = {QuestionSection(), PatientSection(), ControlsSection(), OptionsSection()};
    const auto controls = [](InputSpec spec) { return In("controls", std::move(spec)); };
    a.Inputs = {
        In("question",
           Captioned(ChoiceOption("test", "Difference test:",
                                  "the difference test: revised standardized (rsdt) or "
                                  "unstandardized (udt)",
                                  ::dissociation::DifferenceTestNames(), "rsdt"),
                     {"Revised standardized difference test", "Unstandardized difference test"})),
        controls(
            Holding(SampleRole::ControlMeans, FieldInput(Field::MeanX, InputKind::Number,
                                                         "the controls' mean on Test X", "100"))),
        controls(Holding(SampleRole::ControlSds,
                         FieldInput(Field::SdX, InputKind::Number,
                                    "the controls' standard deviation on Test X", "15"))),
        controls(
            Holding(SampleRole::ControlMeans, FieldInput(Field::MeanY, InputKind::Number,
                                                         "the controls' mean on Test Y", "100"))),
        controls(Holding(SampleRole::ControlSds,
                         FieldInput(Field::SdY, InputKind::Number,
                                    "the controls' standard deviation on Test Y", "15"))),
        controls(Holding(SampleRole::ControlCorrelations,
                         FieldInput(Field::Correlation, InputKind::Correlation,
                                    "the correlation between the tests in the controls", "0.6"))),
        controls(
            Holding(SampleRole::ControlCount, FieldInput(Field::SampleSize, InputKind::WholeNumber,
                                                         "the number of controls", "20"))),
        In("patient",
           Holding(SampleRole::PatientScores, FieldInput(Field::CaseX, InputKind::Number,
                                                         "the patient's score on Test X", "70"))),
        In("patient",
           Holding(SampleRole::PatientScores, FieldInput(Field::CaseY, InputKind::Number,
                                                         "the patient's score on Test Y", "95"))),
    };
    a.Options = {
        In("options", Captioned(ChoiceOption("bayes", "Bayesian estimates:",
                                             "the Bayesian estimates beside the classical tests "
                                             "(a report section, columns)",
                                             {"off", "on"}, "off"),
                                {"Off", "On"})),
        In("options",
           OnlyWith(
               Captioned(ChoiceOption("prior", "Prior:", "the Bayesian difference test's prior",
                                      ::montecarlo::BayesPriorNames(), "calibrated"),
                         {"Calibrated", "Standard"}),
               "bayes")),
        In("options",
           OnlyWith(WholeOption("iterations", "Iterations:",
                                "Monte Carlo iterations of the Bayesian estimates", 1,
                                static_cast<double>(::montecarlo::kMaxBayesIterations), "1000000"),
                    "bayes")),
        In("options",
           OnlyWith(SeedOption("the seed of the Bayesian estimates' generator"), "bayes")),
    };
    a.Outputs = OutputsOf(Columns());
    const auto deficit = [](const std::string& on) {
        const std::string stem = "deficit_" + std::string(on == "X" ? "x" : "y");
        return TTest(stem, "Deficit test on Test " + on, stem + "_t", stem + "_p",
                     TestTails::PatientsDirection, stem + "_percent_below",
                     "percentage of controls below the patient", stem + "_lower", stem + "_upper");
    };
    TestSpec difference =
        TTest("difference", "Revised standardized difference test", "difference_t", "difference_p",
              TestTails::Two, "discrepancy_percent",
              "percentage of controls with a more extreme discrepancy", "discrepancy_lower",
              "discrepancy_upper");
    difference.WhenColumn = "test";
    difference.WhenWords = {"rsdt"};
    TestSpec unstandardized = difference;
    unstandardized.Method = "Unstandardized difference test";
    unstandardized.WhenWords = {"udt"};
    a.Tests = {deficit("X"), deficit("Y"), difference, unstandardized};
    a.Run = [](const Request& request) {
        const ::dissociation::AnalysisInputs inputs = DissociationInputs(request);
        ::montecarlo::BayesOptions bayesOptions;
        const bool withBayes = DissociationBayesOptions(request, bayesOptions);

        const ::dissociation::AnalysisResults r =
            ::dissociation::RunAnalysis(inputs, /*concurrentLimits=*/request.Threads > 1);
        ::montecarlo::BayesEstimates bayes;
        if (withBayes)
            bayes = ::montecarlo::ComputeBayesEstimates(inputs, bayesOptions);

        Outcome outcome;
        // The statistics' warnings; the analysis has no notes of its own.
        outcome.Warnings = r.Warnings;
        ::dissociation::ReportInput report;
        for (std::size_t i = 0; i < kFields.size(); ++i)
            report.FieldTexts[i] = request.Input(kFields[i].Column).Text;
        report.NotesLines = request.Report.NotesLines;
        report.DecimalSeparator = request.Report.DecimalSeparator;
        outcome.ReportLines = ::dissociation::ComposeReport(inputs, r, report);
        if (withBayes) {
            const std::vector<std::string> section =
                ::montecarlo::ComposeBayesSection(bayes, report.DecimalSeparator);
            outcome.ReportLines.insert(outcome.ReportLines.end(), section.begin(), section.end());
        }

        outcome.Cells = CellsOf(Columns(), Computed{inputs, r, bayes}, request.Options);
        if (request.WithChart)
            outcome.Chart = chart::LayOutDissociationChart(inputs, r, request.Report.NotesLines,
                                                           withBayes ? &bayes : nullptr,
                                                           request.Report.DecimalSeparator)
                                .Layout;
        return outcome;
    };
    return a;
}

} // namespace

const Analysis& DissociationAnalysis() {
    static const Analysis analysis = Declare();
    return analysis;
}

::dissociation::AnalysisInputs DissociationInputs(const Request& request) {
    std::array<double, ::dissociation::kFieldCount> values{};
    for (std::size_t i = 0; i < kFields.size(); ++i)
        values[i] = request.Input(kFields[i].Column).Number();
    ::dissociation::DifferenceTest test = ::dissociation::DifferenceTest::Rsdt;
    ::dissociation::ParseDifferenceTest(request.Input("test").Word, test);
    return ::dissociation::InputsFromFieldValues(values, test);
}

bool DissociationBayesOptions(const Request& request, ::montecarlo::BayesOptions& options) {
    options = ::montecarlo::BayesOptions{};
    options.Threads = request.Threads;
    options.Work = request.Work;
    ::montecarlo::ParseBayesPrior(request.Option("prior").Word, options.Prior);
    const DrawOptions draws =
        ReadDrawOptions(request, static_cast<std::uint64_t>(::montecarlo::kMaxBayesIterations));
    if (draws.Iterations)
        options.Iterations = static_cast<std::int64_t>(*draws.Iterations);
    if (draws.Seed)
        options.Seed = *draws.Seed;
    return IsOn(request.Options, "bayes");
}

} // namespace analyses
