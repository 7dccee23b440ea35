// SPDX-License-Identifier: BSD-3-Clause
// The declaration of the two-test analysis and its Run: the statistics and
// limits, the Bayesian estimates when asked for, the report, the table's
// cells and the chart, each by the routine every front end used before.

#include "analyses/dissociation_analysis.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "analysis/analysis_run.h"
#include "analysis/bayes_report.h"
#include "analysis/field_table.h"
#include "analysis/report.h"
#include "analysis/vocabulary.h"

namespace analyses {

namespace {

using ::analysis::kFields;

// The report's own formats: z and t with 3 decimals, p with 5, percentages
// and their limits with 6.
constexpr int kZ = 3;
constexpr int kT = 3;
constexpr int kP = 5;
constexpr int kPercent = 6;

InputSpec FieldInput(::analysis::Field field, InputKind kind, const char* meaning,
                     const char* example) {
    const auto index = ::analysis::IndexOf(field);
    InputSpec spec;
    spec.Name = kFields[index].Column;
    spec.Caption = kFields[index].Caption;
    spec.Kind = kind;
    spec.Meaning = meaning;
    spec.Example = example;
    spec.WorksheetField = static_cast<int>(index);
    switch (kFields[index].Check) {
    case ::analysis::RangeCheck::StandardDeviation:
        spec.Minimum = 0;
        spec.MinimumIncluded = false;
        break;
    case ::analysis::RangeCheck::Correlation:
        spec.Minimum = -1;
        spec.Maximum = 1;
        spec.MinimumIncluded = spec.MaximumIncluded = false;
        break;
    case ::analysis::RangeCheck::SampleSize:
        spec.Minimum = 3;
        spec.Maximum = 2147483647;
        break;
    case ::analysis::RangeCheck::None:
        break;
    }
    return spec;
}

InputSpec ChoiceInput(const char* name, const char* caption, const char* meaning,
                      std::vector<std::string> choices, const char* byDefault) {
    InputSpec spec;
    spec.Name = name;
    spec.Caption = caption;
    spec.Kind = InputKind::Choice;
    spec.Meaning = meaning;
    spec.Choices = std::move(choices);
    spec.Default = byDefault;
    spec.Example = byDefault;
    return spec;
}

InputSpec WholeOption(const char* name, const char* caption, const char* meaning, double low,
                      double high, const char* byDefault) {
    InputSpec spec;
    spec.Name = name;
    spec.Caption = caption;
    spec.Kind = InputKind::WholeNumber;
    spec.Meaning = meaning;
    spec.Minimum = low;
    spec.Maximum = high;
    spec.Default = byDefault;
    spec.Example = byDefault;
    return spec;
}

std::vector<OutputSpec> Outputs() {
    std::vector<OutputSpec> outputs = {
        {"test", "the difference test: rsdt (revised standardized) or udt (unstandardized)", ""},
        {"z_x", "the patient's score on Test X as a z score", ""},
        {"z_y", "the patient's score on Test Y as a z score", ""},
        {"df", "degrees of freedom of the tests (n - 1)", ""},
        {"difference_t", "the difference test's t", ""},
        {"difference_p", "the difference test's two-tailed p", ""},
        {"discrepancy_percent",
         "estimated percentage of controls with a discrepancy more extreme than the patient's", ""},
        {"discrepancy_lower", "its lower 95% confidence limit (udt only)", ""},
        {"discrepancy_upper", "its upper 95% confidence limit (udt only)", ""},
    };
    for (const char* task : {"x", "y"}) {
        const std::string t = task;
        const std::string upper = t == "x" ? "X" : "Y";
        outputs.push_back({"deficit_" + t + "_t", "the deficit test's t on Test " + upper, ""});
        outputs.push_back(
            {"deficit_" + t + "_p", "the deficit test's one-tailed p on Test " + upper, ""});
        outputs.push_back(
            {"deficit_" + t + "_percent_below",
             "estimated percentage of controls scoring below the patient on Test " + upper, ""});
        outputs.push_back({"deficit_" + t + "_lower", "its lower 95% confidence limit", ""});
        outputs.push_back({"deficit_" + t + "_upper", "its upper 95% confidence limit", ""});
    }
    outputs.push_back({"verdict", "the dissociation: strong, classical or neither", ""});
    const struct {
        const char* name;
        const char* what;
    } estimates[] = {{"deficit_x", "the Bayesian deficit test on Test X"},
                     {"deficit_y", "the Bayesian deficit test on Test Y"},
                     {"difference", "the Bayesian difference test"}};
    const struct {
        const char* name;
        const char* what;
    } numbers[] = {{"p", "p"},
                   {"percent", "estimated percentage"},
                   {"lower", "the percentage's lower 95% credible limit"},
                   {"upper", "the percentage's upper 95% credible limit"},
                   {"z_lower", "the z's lower 95% credible limit"},
                   {"z_upper", "the z's upper 95% credible limit"}};
    for (const auto& estimate : estimates)
        for (const auto& number : numbers)
            outputs.push_back(
                {std::string("bayes_") + estimate.name + "_" + number.name,
                 std::string(estimate.what) + ": " + number.what + " (empty when not available)",
                 "bayes"});
    outputs.push_back({"bayes_verdict",
                       "the dissociation on the Bayesian p values (empty when not available)",
                       "bayes"});
    return outputs;
}

Analysis Declare() {
    using ::analysis::Field;
    Analysis a;
    a.Name = "dissociation";
    a.Title = "Deficits and dissociation on two tests";
    a.Summary = "A patient's scores on Tests X and Y against a control sample's means, standard "
                "deviations, correlation and size: a deficit test on each test, a difference "
                "test on the discrepancy between them, and the dissociation they show.";
    a.HeaderOptional = true;
    // The test first: a row with a bad test name is refused for it before its
    // numbers are read.
    a.Inputs = {
        ChoiceInput("test", "Difference test:",
                    "the difference test: revised standardized (rsdt) or unstandardized (udt)",
                    ::analysis::DifferenceTestNames(), "rsdt"),
        FieldInput(Field::MeanX, InputKind::Number, "the controls' mean on Test X", "100"),
        FieldInput(Field::SdX, InputKind::Number, "the controls' standard deviation on Test X",
                   "15"),
        FieldInput(Field::MeanY, InputKind::Number, "the controls' mean on Test Y", "100"),
        FieldInput(Field::SdY, InputKind::Number, "the controls' standard deviation on Test Y",
                   "15"),
        FieldInput(Field::Correlation, InputKind::Correlation,
                   "the correlation between the tests in the controls", "0.6"),
        FieldInput(Field::SampleSize, InputKind::WholeNumber, "the number of controls", "20"),
        FieldInput(Field::CaseX, InputKind::Number, "the patient's score on Test X", "70"),
        FieldInput(Field::CaseY, InputKind::Number, "the patient's score on Test Y", "95"),
    };
    a.Options = {
        ChoiceInput("bayes", "Bayesian estimates:",
                    "the Bayesian estimates beside the classical tests (a report section, columns)",
                    {"off", "on"}, "off"),
        ChoiceInput("prior", "Prior:", "the Bayesian difference test's prior",
                    ::analysis::BayesPriorNames(), "calibrated"),
        WholeOption("iterations", "Iterations:", "Monte Carlo iterations of the Bayesian estimates",
                    1, static_cast<double>(::analysis::kMaxBayesIterations), "1000000"),
        WholeOption("seed", "Seed:", "the seed of the Bayesian estimates' generator", 0,
                    18446744073709551615.0, "1"),
    };
    a.Outputs = Outputs();
    a.Run = [](const Request& request) {
        const ::analysis::AnalysisInputs inputs = DissociationInputs(request);
        ::analysis::BayesOptions bayesOptions;
        const bool withBayes = DissociationBayesOptions(request, bayesOptions);

        const ::analysis::AnalysisResults r =
            ::analysis::RunAnalysis(inputs, /*concurrentLimits=*/request.Threads > 1);
        ::analysis::BayesEstimates bayes;
        if (withBayes)
            bayes = ::analysis::ComputeBayesEstimates(inputs, bayesOptions);

        Outcome outcome;
        ::analysis::ReportInput report;
        for (std::size_t i = 0; i < kFields.size(); ++i)
            report.FieldTexts[i] = request.Input(kFields[i].Column).Text;
        report.NotesLines = request.Report.NotesLines;
        outcome.ReportLines = ::analysis::ComposeReport(inputs, r, report);
        if (withBayes) {
            const std::vector<std::string> section = ::analysis::ComposeBayesSection(bayes);
            outcome.ReportLines.insert(outcome.ReportLines.end(), section.begin(), section.end());
        }

        const bool udt = inputs.Test == ::analysis::DifferenceTest::Udt;
        std::vector<Cell>& c = outcome.Cells;
        c = {Cell::Of(::analysis::DifferenceTestName(inputs.Test)),
             Cell::Number(r.ZScoreX, kZ),
             Cell::Number(r.ZScoreY, kZ),
             Cell::Of(std::to_string(r.TestDf)),
             Cell::Number(r.DifferenceT, kT),
             Cell::Number(r.DifferenceP, kP),
             Cell::Number(r.DiscrepancyPercent, kPercent),
             udt ? Cell::Number(r.DiscrepancyLower, kPercent) : Cell::Of(""),
             udt ? Cell::Number(r.DiscrepancyUpper, kPercent) : Cell::Of("")};
        for (const ::analysis::DeficitTest* d : {&r.DeficitX, &r.DeficitY}) {
            c.push_back(Cell::Number(d->T, kT));
            c.push_back(Cell::Number(d->P, kP));
            c.push_back(Cell::Number(d->PercentBelow, kPercent));
            c.push_back(Cell::Number(d->Lower, kPercent));
            c.push_back(Cell::Number(d->Upper, kPercent));
        }
        c.push_back(Cell::Of(::analysis::VerdictName(r.Verdict)));
        if (withBayes) {
            for (const ::analysis::BayesEstimate* e :
                 {&bayes.DeficitX, &bayes.DeficitY, &bayes.Difference}) {
                if (e->Available) {
                    c.push_back(Cell::Number(e->P, kP));
                    c.push_back(Cell::Number(e->Percent, kPercent));
                    c.push_back(Cell::Number(e->PercentLower, kPercent));
                    c.push_back(Cell::Number(e->PercentUpper, kPercent));
                    c.push_back(Cell::Number(e->ZLower, kZ));
                    c.push_back(Cell::Number(e->ZUpper, kZ));
                } else {
                    c.insert(c.end(), 6, Cell::Of(""));
                }
            }
            c.push_back(
                Cell::Of(bayes.VerdictAvailable ? ::analysis::VerdictName(bayes.Verdict) : ""));
        }
        if (request.WithChart)
            outcome.Chart = chart::LayOutChart(inputs, r, request.Report.NotesLines,
                                               withBayes ? &bayes : nullptr);
        return outcome;
    };
    return a;
}

} // namespace

const Analysis& DissociationAnalysis() {
    static const Analysis analysis = Declare();
    return analysis;
}

::analysis::AnalysisInputs DissociationInputs(const Request& request) {
    std::array<double, ::analysis::kFieldCount> values{};
    for (std::size_t i = 0; i < kFields.size(); ++i)
        values[i] = request.Input(kFields[i].Column).Number();
    ::analysis::DifferenceTest test = ::analysis::DifferenceTest::Rsdt;
    ::analysis::ParseDifferenceTest(request.Input("test").Word, test);
    return ::analysis::InputsFromFieldValues(values, test);
}

bool DissociationBayesOptions(const Request& request, ::analysis::BayesOptions& options) {
    options = ::analysis::BayesOptions{};
    options.Threads = request.Threads;
    ::analysis::ParseBayesPrior(request.Option("prior").Word, options.Prior);
    std::uint64_t whole = 0;
    if (::analysis::ParseWholeNumber(request.Option("iterations").Text, 1,
                                     static_cast<std::uint64_t>(::analysis::kMaxBayesIterations),
                                     whole))
        options.Iterations = static_cast<std::int64_t>(whole);
    if (::analysis::ParseWholeNumber(request.Option("seed").Text, 0, UINT64_MAX, whole))
        options.Seed = whole;
    return IsOn(request.Options, "bayes");
}

} // namespace analyses
