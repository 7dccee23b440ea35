// SPDX-License-Identifier: BSD-3-Clause
// The declaration of the covariate analysis and its Run: the checks, the
// controls' regression on the covariates at the patient's values, the chosen
// test (exact or Monte Carlo), the notes on the inputs, the table's cells
// and the chart; the report section is covariates_report.cpp's.

#include "analyses/covariates_analysis.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "analyses/columns.h"
#include "analyses/covariates_report.h"
#include "analyses/draw_options.h"
#include "analyses/input_specs.h"
#include "chart/covariates_chart.h"
#include "covariates/bayes_covariates.h"
#include "covariates/exact_tests.h"
#include "covariates/sample_checks.h"
#include "dissociation/report.h"
#include "dissociation/vocabulary.h"
#include "montecarlo/bayes_estimates.h"

namespace analyses {

namespace {

using namespace covariates_internal;
using ::covariates::CovariateTest;
using ::dissociation::PercentText;
using ::numerics::FormatFixed;

using Column = ::analyses::Column<Computed>;

// Fills a column that doesn't apply to this run. The cell is written empty rather than left out,
// because the cells match the columns by position.
Cell Blank() {
    return Cell::Of("");
}

const ColumnList<Computed>& Columns() {
    static const ColumnList<Computed> columns = [] {
        using Bayes = ::covariates::BayesCovariateResult;
        using Exact = ::covariates::ExactResult;
        ColumnList<Computed> c = {
            {{"test", "the test computed", ""},
             [](const Computed& x) { return Cell::Of(::covariates::CovariateTestName(x.Test)); }},
            {{"z", "the patient's covariate-adjusted effect size (z)", ""},
             [](const Computed& x) { return Cell::Number(x.Z(), kZ); }},
            {{"t", "the test's t (exact tests only)", ""},
             [](const Computed& x) {
                 return x.MonteCarlo ? Blank() : Cell::Number(x.Exact.T, kT);
             }},
            {{"df", "its degrees of freedom, n - m - 1 (exact tests only)", ""},
             [](const Computed& x) {
                 return x.MonteCarlo ? Blank()
                                     : Cell::Of(std::to_string(static_cast<long long>(x.Exact.Df)));
             }},
        };
        // The numbers both kinds of test give, each followed by its Monte
        // Carlo standard error (empty for an exact test).
        const struct {
            const char* name;
            const char* meaning;
            double Exact::*exact;
            ::covariates::Estimate Bayes::*bayes;
            int decimals;
        } numbers[] = {
            {"p_one", "one-tailed p, in the direction of the patient's deviation", &Exact::POne,
             &Bayes::POne, kP},
            {"p_two", "two-tailed p", &Exact::PTwo, &Bayes::PTwo, kP},
            {"pct",
             "estimated percentage of controls with the patient's covariate values scoring below "
             "the patient (deficit) or with a more extreme difference in the patient's direction",
             &Exact::Pct, &Bayes::Pct, kPercent},
            {"pct_lo", "its lower 95% limit", &Exact::PctLo, &Bayes::PctLo, kPercent},
            {"pct_hi", "its upper 95% limit", &Exact::PctHi, &Bayes::PctHi, kPercent},
            {"z_lo", "the lower 95% limit of z", &Exact::ZLo, &Bayes::ZLo, kZ},
            {"z_hi", "the upper 95% limit of z", &Exact::ZHi, &Bayes::ZHi, kZ},
        };
        for (const auto& number : numbers) {
            const auto exact = number.exact;
            const auto bayes = number.bayes;
            const int decimals = number.decimals;
            c.push_back(
                {{number.name, number.meaning, ""}, [exact, bayes, decimals](const Computed& x) {
                     return Cell::Number(x.MonteCarlo ? (x.Bayes.*bayes).Value : x.Exact.*exact,
                                         decimals);
                 }});
            c.push_back({{std::string(number.name) + "_se",
                          std::string("the Monte Carlo standard error of ") + number.name +
                              " (Monte Carlo tests only)",
                          ""},
                         [bayes, decimals](const Computed& x) {
                             return x.MonteCarlo
                                        ? Cell::Number((x.Bayes.*bayes).StandardError, decimals + 1)
                                        : Blank();
                         }});
        }
        for (std::size_t task = 0; task < 2; ++task) {
            const std::string which = std::to_string(task + 1);
            c.push_back(
                {{"cond_mean_" + which,
                  "the controls' mean on Task " + which + " at the patient's covariate values" +
                      (task == 1 ? " (k = 2 only)" : ""),
                  ""},
                 [task](const Computed& x) {
                     return task < x.Model.Means.size() ? Cell::Number(x.Model.Means[task], kScore)
                                                        : Blank();
                 }});
        }
        for (std::size_t task = 0; task < 2; ++task) {
            const std::string which = std::to_string(task + 1);
            c.push_back({{"cond_sd_" + which,
                          "the controls' standard deviation on Task " + which +
                              " given the covariates" + (task == 1 ? " (k = 2 only)" : ""),
                          ""},
                         [task](const Computed& x) {
                             return task < x.Model.Sds.size()
                                        ? Cell::Number(x.Model.Sds[task], kScore)
                                        : Blank();
                         }});
        }
        c.push_back(
            {{"cond_r", "the correlation of the tasks given the covariates (k = 2 only)", ""},
             [](const Computed& x) {
                 return x.Model.Tasks == 2 ? Cell::Number(x.Model.Correlation, kCorrelation)
                                           : Blank();
             }});
        c.push_back({{"h", "the leverage of the patient's covariate values", ""},
                     [](const Computed& x) { return Cell::Number(x.Model.Leverage, kLeverage); }});
        c.push_back({{"draws", "the Monte Carlo draws (Monte Carlo tests only)", ""},
                     [](const Computed& x) {
                         return x.MonteCarlo ? Cell::Of(std::to_string(x.Bayes.Draws)) : Blank();
                     }});
        return c;
    }();
    return columns;
}

// What a form shows for each test's word.
std::vector<std::string> ChoiceCaptionsOf(const std::vector<std::string>& words) {
    static const struct {
        const char* word;
        const char* caption;
    } captions[] = {
        {"deficit", "Test for a deficit"},
        {"deficit_bayes", "Bayesian test for a deficit"},
        {"difference_bayes_cal", "Bayesian standardized difference test (calibrated prior)"},
        {"difference_bayes_std", "Bayesian standardized difference test (standard prior)"},
        {"difference_raw", "Unstandardized difference test"},
    };
    std::vector<std::string> shown;
    for (const std::string& word : words) {
        std::string caption = word;
        for (const auto& entry : captions)
            if (word == entry.word)
                caption = entry.caption;
        shown.push_back(caption);
    }
    return shown;
}

// The list's length is the sum of the inputs named in `sizedBy`: {"k", "m"} with k = 1 and m = 1
// expects two numbers, as in the example "100;12.8".
InputSpec List(const char* name, const char* caption, const char* meaning,
               std::vector<std::string> sizedBy, const char* example) {
    return SizedBy(Input(name, caption, InputKind::NumberList, meaning, example),
                   std::move(sizedBy));
}

// ---- Run ---------------------------------------------------------------------

CovariateTest ChosenTest(const Request& request, std::size_t tasks) {
    const InputValue& test = request.Input("test");
    // The fallback is set first and stands when the test is missing: k = 2 gives DifferenceRaw, k
    // = 1 gives Deficit. Both are exact, so a blank test never starts a simulation.
    CovariateTest chosen = tasks == 2 ? CovariateTest::DifferenceRaw : CovariateTest::Deficit;
    if (!test.Missing)
        ::covariates::ParseCovariateTest(test.Word, chosen);
    return chosen;
}

// The same effect against all the controls, the covariates ignored: what the
// covariates changed.
double UnadjustedZ(const Computed& x) {
    // Means and Sds list the tasks first and the covariates after them, so indexes 0 and 1 are the
    // tasks when k = 2.
    const ::covariates::ControlSample& s = x.Sample;
    // With a score of 74, a mean of 100 and a standard deviation of 15, this is -26 / 15, about
    // -1.733.
    const double z1 = (x.CaseTasks[0] - s.Means[0]) / s.Sds[0];
    // Must return before index 1 is used: with one task CaseTasks has no second score, and index 1
    // of Means and Sds is the first covariate.
    if (s.Tasks == 1)
        return z1;
    const double z2 = (x.CaseTasks[1] - s.Means[1]) / s.Sds[1];
    const double r = s.Correlations(0, 1);
    if (x.Test == CovariateTest::DifferenceRaw) {
        // The standard deviation of a difference between two correlated scores. Standard
        // deviations of 15 and 10 with r = 0.5 give sqrt(225 + 100 - 150), about 13.23.
        const double sd =
            std::sqrt(s.Sds[0] * s.Sds[0] + s.Sds[1] * s.Sds[1] - 2 * r * s.Sds[0] * s.Sds[1]);
        return ((x.CaseTasks[0] - x.CaseTasks[1]) - (s.Means[0] - s.Means[1])) / sd;
    }
    // Each z has variance 1, so their difference has variance 2 - 2r. With z1 = -2, z2 = -0.5 and
    // r = 0.5 the divisor is 1 and the result -1.5. The closer r is to 1, the more the same gap
    // counts.
    return (z1 - z2) / std::sqrt(2 - 2 * r);
}

chart::ChartLayout Chart(const Request& request, const Computed& x) {
    const char sep = request.Report.DecimalSeparator;
    chart::CovariateChartInput in;
    const bool difference = ::covariates::TasksOf(x.Test) == 2;
    const std::string& one = x.TaskName(0);
    in.Title = difference ? (x.Test == CovariateTest::DifferenceRaw
                                 ? "Difference between " + one + " and " + x.TaskName(1) +
                                       " allowing for covariates"
                                 : std::string("Standardized difference allowing for covariates"))
                          : one + " allowing for covariates";
    in.Axis =
        difference ? "z of the difference, " + one + " minus " + x.TaskName(1) : "z on " + one;
    in.UnadjustedZ = x.UnadjustedZ;
    in.AdjustedZ = x.Z();
    in.Lower = x.MonteCarlo ? x.Bayes.ZLo.Value : x.Exact.ZLo;
    in.Upper = x.MonteCarlo ? x.Bayes.ZHi.Value : x.Exact.ZHi;
    in.UnadjustedText = "z = " + FormatFixed(x.UnadjustedZ, kZ, sep);
    in.AdjustedText =
        "z = " + FormatFixed(in.AdjustedZ, kZ, sep) + " " +
        Interval(FormatFixed(in.Lower, kZ, sep), FormatFixed(in.Upper, kZ, sep), x.MonteCarlo);
    in.Credible = x.MonteCarlo;
    in.ResultText = (x.MonteCarlo ? "Bayesian test: " : "") + ResultText(x, sep);
    in.PercentCaption =
        difference ? "Estimated percentage of controls with the patient's covariate values "
                     "more extreme (one-tailed):"
                   : "Estimated percentage of controls with the patient's covariate values "
                     "scoring lower on " +
                         x.TaskName(0) + ":";
    in.PercentText = PercentWithInterval(x, sep);
    in.NotesLines = request.Report.NotesLines;
    return chart::LayOutCovariateChart(in);
}

Outcome RunCovariates(const Request& request) {
    Computed x;
    ::covariates::ControlSample& sample = x.Sample;
    sample.Tasks = static_cast<std::size_t>(request.Input("k").Number());
    sample.Covariates = static_cast<std::size_t>(request.Input("m").Number());
    sample.SampleSize = static_cast<int>(request.Input("n").Number());
    sample.Means = request.Input("means").Numbers;
    sample.Sds = request.Input("sds").Numbers;
    const std::size_t size = sample.Tasks + sample.Covariates;
    const std::vector<double>& r = request.Input("corr").Numbers;
    sample.Correlations = r.size() == size * size ? ::numerics::SquareMatrix::FromRows(size, r)
                                                  : ::numerics::SquareMatrix();
    x.CaseTasks = request.Input("case_tasks").Numbers;
    x.CaseCovariates = request.Input("case_covs").Numbers;
    x.Test = ChosenTest(request, sample.Tasks);
    x.TaskNames = MemberNames(request.Input("task_names"), "Task", sample.Tasks);
    if (x.TaskNames.size() < 2)
        x.TaskNames.resize(2, "Task 2"); // never shown: one task has no second
    ::covariates::CheckSample(sample, x.Test);

    x.Model = ::covariates::FitConditional(sample, x.CaseCovariates);
    x.MonteCarlo = ::covariates::IsMonteCarlo(x.Test);
    if (x.MonteCarlo) {
        const DrawOptions draws =
            ReadDrawOptions(request, static_cast<std::uint64_t>(::montecarlo::kMaxBayesIterations));
        if (draws.Iterations)
            x.Settings.Draws = static_cast<std::int64_t>(*draws.Iterations);
        if (draws.Seed)
            x.Settings.Seed = *draws.Seed;
        x.Settings.Threads = request.Threads;
        x.Settings.Work = request.Work;
        const ::covariates::BayesTest test = x.Test == CovariateTest::DeficitBayes
                                                 ? ::covariates::BayesTest::Deficit
                                             : x.Test == CovariateTest::DifferenceBayesCalibrated
                                                 ? ::covariates::BayesTest::DifferenceCalibrated
                                                 : ::covariates::BayesTest::DifferenceStandard;
        x.Bayes = ::covariates::EstimateBayesCovariates(x.Model, x.CaseTasks, test, x.Settings);
    } else if (x.Test == CovariateTest::Deficit) {
        x.Exact = ::covariates::ExactDeficit(x.Model, x.CaseTasks[0]);
    } else {
        x.Exact = ::covariates::ExactRawDifference(x.Model, x.CaseTasks);
    }
    x.UnadjustedZ = UnadjustedZ(x);
    x.Warnings = ::covariates::SampleWarnings(sample, x.Model, request.Report.DecimalSeparator);

    Outcome outcome;
    outcome.ReportLines = ComposeSection(request, x);
    // The batch command and the page take the notes from here; their
    // numbers with a point, as a machine's text.
    outcome.Warnings = ::covariates::SampleWarnings(sample, x.Model, '.');
    outcome.Cells = CellsOf(Columns(), x, request.Options);
    if (request.WithChart)
        outcome.Chart = Chart(request, x);
    return outcome;
}

Analysis Declare() {
    Analysis a;
    a.Name = "covariates";
    a.Title = "A deficit or a difference allowing for covariates";
    a.Summary = "A patient's score on one task, or the difference between two tasks, against the "
                "controls who share the patient's covariate values (such as years of education "
                "or age), from the controls' means, standard deviations and correlations: exact "
                "tests and their Bayesian forms by Monte Carlo.";
    a.ChartCaption = "The patient's z against all the controls and against the controls who share "
                     "the patient's covariate values, with the adjusted z's 95% interval, on one "
                     "axis.";
    a.Sections = {QuestionSection(), PatientSection(), ControlsSection(), OptionsSection()};
    InputSpec test = Input("test", "Test:", InputKind::Choice,
                           "the test; deficit and deficit_bayes take one task, the others two "
                           "(when blank, the exact one: deficit for k = 1, difference_raw for "
                           "k = 2)",
                           "deficit");
    test.Choices = ::covariates::CovariateTestNames();
    test.ChoiceCaptions = ChoiceCaptionsOf(test.Choices);
    test.BlankCaption = "The exact test (a deficit for one task, the difference for two)";
    test.Required = false;
    InputSpec n =
        WholeInput("n", "Sample size of the control sample (n):", "the number of controls", 3,
                   2147483647, "45");
    InputSpec sds = List("sds", "Controls' standard deviations (tasks, then covariates):",
                         "the controls' standard deviations, the k tasks first, then the m "
                         "covariates",
                         {"k", "m"}, "15;2.9");
    sds.Minimum = 0;
    sds.MinimumIncluded = false;
    InputSpec corr = Input(
        "corr", "Controls' correlations (tasks, then covariates):", InputKind::CorrelationMatrix,
        "the controls' correlations, the k tasks first, then the m covariates", "1;0.42;0.42;1");
    corr.SizedBy = {"k", "m"};
    corr.Minimum = -1;
    corr.Maximum = 1;
    a.Inputs = {
        In("question", test),
        In("question",
           WholeInput("k", "Number of tasks (k):",
                      "the number of tasks: 1 (a deficit) or 2 (a difference)", 1, 2, "1")),
        In("controls",
           WholeInput("m", "Number of covariates (m):", "the number of covariates", 1, 5, "1")),
        In("controls", Holding(SampleRole::ControlCount, n)),
        In("controls",
           Holding(SampleRole::ControlMeans,
                   NamedBy(List("means", "Controls' means (tasks, then covariates):",
                                "the controls' means, the k tasks first, then the m covariates",
                                {"k", "m"}, "100;12.8"),
                           "task_names"))),
        In("controls", Holding(SampleRole::ControlSds, NamedBy(sds, "task_names"))),
        In("controls", Holding(SampleRole::ControlCorrelations, NamedBy(corr, "task_names"))),
        In("patient", Holding(SampleRole::PatientScores,
                              NamedBy(List("case_tasks", "Patient's task scores:",
                                           "the patient's scores on the k tasks", {"k"}, "74"),
                                      "task_names"))),
        In("patient", Holding(SampleRole::PatientScores,
                              NamedBy(List("case_covs", "Patient's covariate values:",
                                           "the patient's values of the m covariates", {"m"}, "10"),
                                      "covariate_names"))),
        // The names come last, so that every file made before them reads as
        // it did; a list of the tasks and covariates together (means, sds,
        // corr) takes the task names, then the covariate names.
        In("question",
           NamesInput("task_names", "Names of the tasks:",
                      "the tasks' names, separated by ';' (blank: Task 1, Task 2)", {"k"})),
        In("controls",
           NamesInput("covariate_names", "Names of the covariates:",
                      "the covariates' names, separated by ';' (blank: Covariate 1, ...)", {"m"})),
    };
    // At least one draw for each of the 20 batches of the standard errors.
    const std::vector<std::string> bayes = {"deficit_bayes", "difference_bayes_cal",
                                            "difference_bayes_std"};
    a.Options = {
        In("options",
           UsedWhen(WholeOption("iterations",
                                "Iterations:", "Monte Carlo draws of the Bayesian tests", 20,
                                static_cast<double>(::montecarlo::kMaxBayesIterations), "1000000"),
                    "test", bayes)),
        In("options",
           UsedWhen(SeedOption("the seed of the Bayesian tests' generator"), "test", bayes)),
    };
    a.Outputs = OutputsOf(Columns());
    // One test a row: a deficit (one-tailed, as the patient deviates) or a
    // difference (two-tailed); the Monte Carlo forms have no t.
    const auto test_of = [](const char* name, const char* method, const char* p, TestTails tails,
                            std::vector<std::string> words) {
        TestSpec t =
            TTest(name, method, "t", p, tails, "pct",
                  "percentage of controls with the patient's covariate values", "pct_lo", "pct_hi");
        t.WhenColumn = "test";
        t.WhenWords = std::move(words);
        return t;
    };
    a.Tests = {test_of("deficit", "Deficit test allowing for covariates", "p_one",
                       TestTails::PatientsDirection, {"deficit", "deficit_bayes"}),
               test_of("difference", "Difference test allowing for covariates", "p_two",
                       TestTails::Two,
                       {"difference_raw", "difference_bayes_cal", "difference_bayes_std"})};
    a.Run = RunCovariates;
    return a;
}

} // namespace

const Analysis& CovariatesAnalysis() {
    // Made on the first call and kept for the rest of the program, so callers may hold on to the
    // reference and pointers into it. Initialization of a local static is thread-safe, and it
    // doesn't depend on the order in which other files' globals are set up.
    static const Analysis analysis = Declare();
    return analysis;
}

} // namespace analyses
