// SPDX-License-Identifier: BSD-3-Clause
// The declaration of the profile analysis and its Run: the statistics of
// profile/, the table's cells and the chart; the report section is
// profile_report.cpp's.

#include "analyses/profile_analysis.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "analyses/columns.h"
#include "analyses/draw_options.h"
#include "analyses/input_specs.h"
#include "analyses/profile_report.h"
#include "chart/profile_chart.h"
#include "dissociation/report.h"
#include "dissociation/vocabulary.h"
#include "numerics/symmetric_matrix.h"
#include "numerics/trim.h"
#include "profile/base_rates.h"
#include "profile/normal_functions.h"
#include "profile/profile_statistics.h"

namespace analyses {

namespace {

// The base rates' simulated profiles: the declaration's limit, which every
// front end checks the option against, and the reader's.
constexpr std::uint64_t kMaxBaseRateIterations = 1000000000;

using namespace profile_internal;

using Column = ::analyses::Column<Computed>;

// Holds the place of a result that does not apply to this run. A column is never skipped, since
// the later cells would then slide under the wrong headings.
Cell Empty() {
    return Cell::Of("");
}

Cell Whole(int value) {
    return Cell::Of(std::to_string(value));
}

// A column of the control-sample results.
Column SampleColumn(const char* name, const char* meaning,
                    std::function<Cell(const profile::SampleProfile&)> take) {
    // The inner function is captured by copy because the parameter ends with this call, while the
    // column lives on in the static list of Columns().
    return {{name, meaning, ""},
            [take](const Computed& x) { return x.Sample ? take(*x.Sample) : Empty(); }};
}

// A column of the results against population norms; it stays blank when a control sample's size
// was given, just as the sample columns stay blank without one.
Column NormsColumn(const char* name, const char* meaning,
                   std::function<Cell(const profile::NormsProfile&)> take) {
    return {{name, meaning, ""},
            [take](const Computed& x) { return x.Norms ? take(*x.Norms) : Empty(); }};
}

// A column that needs the cutoff. Its function receives the whole Computed, because the counts and
// the base rates are separate members, and it runs only when Cutoff is set, so it need not test
// that again.
Column CutoffColumn(const char* name, const char* meaning,
                    std::function<Cell(const Computed&)> take) {
    return {{name, meaning, ""},
            [take](const Computed& x) { return x.Cutoff ? take(x) : Empty(); }};
}

std::vector<double> DeficitField(const profile::SampleProfile& s,
                                 double dissociation::DeficitTest::*field) {
    std::vector<double> values;
    for (const profile::TestDeficit& test : s.Tests)
        values.push_back(test.Deficit.*field);
    return values;
}

const ColumnList<Computed>& Columns() {
    using S = profile::SampleProfile;
    using N = profile::NormsProfile;
    static const ColumnList<Computed> columns = {
        {{"z", "the patient's z score on each test", ""},
         [](const Computed& x) { return Cell::List(x.Z, kZ); }},
        SampleColumn("lambda0", "the squared distance index of the profile from the control means",
                     [](const S& s) { return Cell::Number(s.Lambda0, kIndex); }),
        SampleColumn("T2", "Hotelling's T-squared, n q / (n + 1)",
                     [](const S& s) { return Cell::Number(s.T2, kIndex); }),
        SampleColumn("F", "its F, (n - k) T2 / (k (n - 1))",
                     [](const S& s) { return Cell::Number(s.F, kIndex); }),
        SampleColumn("df1", "the F test's first degrees of freedom (k)",
                     [](const S& s) { return Whole(s.Df1); }),
        SampleColumn("df2", "its second degrees of freedom (n - k)",
                     [](const S& s) { return Whole(s.Df2); }),
        SampleColumn("p_F",
                     "the p of the F test that the patient comes from the control population",
                     [](const S& s) { return Cell::Number(s.PF, kP); }),
        SampleColumn("p_chi", "the large-sample chi-square shortcut's p",
                     [](const S& s) { return Cell::Number(s.PChi, kP); }),
        SampleColumn("F0", "n (n - k) q / (k (n - 1)), noncentral F given the true index",
                     [](const S& s) { return Cell::Number(s.F0, kIndex); }),
        SampleColumn("ncp_med", "the noncentrality at which F0 is the median",
                     [](const S& s) { return Cell::Number(s.NcpMedian, kIndex); }),
        SampleColumn("ncp_lo", "the noncentrality at which F0 is the 97.5th percentile",
                     [](const S& s) { return Cell::Number(s.NcpLow, kIndex); }),
        SampleColumn("ncp_hi", "the noncentrality at which F0 is the 2.5th percentile",
                     [](const S& s) { return Cell::Number(s.NcpHigh, kIndex); }),
        SampleColumn("p_D", "estimated proportion of the population with a more unusual profile",
                     [](const S& s) { return Cell::Number(s.PD, kP); }),
        SampleColumn("p_D_lo", "its lower 95% confidence limit",
                     [](const S& s) { return Cell::Number(s.PDLow, kP); }),
        SampleColumn("p_D_hi", "its upper 95% confidence limit",
                     [](const S& s) { return Cell::Number(s.PDHigh, kP); }),
        SampleColumn("deficit_t", "each test's deficit test: t (df n - 1)",
                     [](const S& s) {
                         return Cell::List(DeficitField(s, &dissociation::DeficitTest::T), kT);
                     }),
        SampleColumn("deficit_p", "each test's deficit test: one-tailed p",
                     [](const S& s) {
                         return Cell::List(DeficitField(s, &dissociation::DeficitTest::P), kP);
                     }),
        SampleColumn("deficit_percent_below",
                     "each test: estimated percentage of controls scoring below the patient",
                     [](const S& s) {
                         return Cell::List(
                             DeficitField(s, &dissociation::DeficitTest::PercentBelow), kPercent);
                     }),
        SampleColumn("deficit_lower", "each test: its lower 95% confidence limit",
                     [](const S& s) {
                         return Cell::List(DeficitField(s, &dissociation::DeficitTest::Lower),
                                           kPercent);
                     }),
        SampleColumn("deficit_upper", "each test: its upper 95% confidence limit",
                     [](const S& s) {
                         return Cell::List(DeficitField(s, &dissociation::DeficitTest::Upper),
                                           kPercent);
                     }),
        NormsColumn("D2", "the squared distance index of the profile from the population means",
                    [](const N& n) { return Cell::Number(n.D2, kIndex); }),
        NormsColumn("p_D2", "the proportion of the population with a more unusual profile",
                    [](const N& n) { return Cell::Number(n.PD2, kP); }),
        NormsColumn("dev", "each test's deviation from the patient's mean z score",
                    [](const N& n) { return Cell::List(n.Deviation, kZ); }),
        NormsColumn("zdev", "each deviation over its population standard deviation",
                    [](const N& n) { return Cell::List(n.ZDeviation, kZ); }),
        NormsColumn("devpct",
                    "the percentage of the population with a deviation at least as large in the "
                    "same direction",
                    [](const N& n) { return Cell::List(n.DeviationPercent, kPercent); }),
        CutoffColumn("count_one", "the patient's scores below the cutoff (one-tailed)",
                     [](const Computed& x) { return Whole(x.Counts.OneTailed); }),
        CutoffColumn("count_two", "the patient's scores beyond the cutoff split between both tails",
                     [](const Computed& x) { return Whole(x.Counts.TwoTailed); }),
        CutoffColumn("br_one",
                     "percentage of the healthy population with j or more scores below the "
                     "cutoff, j = 1 to k",
                     [](const Computed& x) { return Cell::List(x.Rates.OneTailed, kPercent); }),
        CutoffColumn("br_two",
                     "the same with abnormal meaning beyond the cutoff split between both tails",
                     [](const Computed& x) { return Cell::List(x.Rates.TwoTailed, kPercent); }),
        CutoffColumn(
            "br_method", "how the base rates were found: exact or simulated",
            [](const Computed& x) { return Cell::Of(x.Rates.Simulated ? "simulated" : "exact"); }),
        CutoffColumn("br_one_se", "the simulated br_one's standard errors (empty when exact)",
                     [](const Computed& x) {
                         return x.Rates.Simulated ? Cell::List(x.Rates.OneTailedError, kPercent)
                                                  : Empty();
                     }),
        CutoffColumn("br_two_se", "the simulated br_two's standard errors (empty when exact)",
                     [](const Computed& x) {
                         return x.Rates.Simulated ? Cell::List(x.Rates.TwoTailedError, kPercent)
                                                  : Empty();
                     }),
    };
    return columns;
}

// A number list whose length is tied to the input k, so that means, standard deviations and scores
// have one entry per test.
InputSpec ListInput(const char* name, const char* caption, const char* meaning,
                    const char* example) {
    return SizedBy(Input(name, caption, InputKind::NumberList, meaning, example), {"k"});
}

// The z below which `percent` of a normal population lies (limits kept finite).
double ZOfPercent(double percent) {
    // The normal quantile is infinite at 0 and 1, and a confidence limit can come that close, so p
    // is held just inside. 1.0 - 1e-16 rounds to the largest double below 1, whereas subtracting
    // 1e-17 would give 1 itself. Ordinary values pass unchanged: 2.5 becomes 0.025, a z of about
    // -1.96.
    const double p = std::clamp(percent / 100.0, 1e-300, 1.0 - 1e-16);
    return profile::NormalQuantile(p);
}

Outcome RunProfile(const Request& request) {
    Computed x;
    const std::size_t k = static_cast<std::size_t>(request.Input("k").Number());
    x.Inputs.Means = request.Input("means").Numbers;
    x.Inputs.Sds = request.Input("sds").Numbers;
    x.Inputs.Scores = request.Input("scores").Numbers;
    x.Inputs.Correlations = numerics::SquareMatrix::FromRows(k, request.Input("corr").Numbers);
    const InputValue& n = request.Input("n");
    if (!n.Missing)
        x.Inputs.SampleSize = static_cast<std::int32_t>(n.Number());
    const InputValue& cutoff = request.Input("cutoff");
    if (!cutoff.Missing)
        x.Cutoff = cutoff.Number();
    x.TestNames = MemberNames(request.Input("test_names"), "Test", k);
    profile::CheckProfileInputs(x.Inputs);
    x.Z = profile::ZScores(x.Inputs);
    if (x.Inputs.SampleSize)
        x.Sample = profile::ComputeSampleProfile(x.Inputs);
    else
        x.Norms = profile::ComputeNormsProfile(x.Inputs);
    if (x.Cutoff) {
        x.Counts = profile::CountAbnormal(x.Z, *x.Cutoff);
        profile::BaseRateSettings settings;
        settings.Threads = request.Threads;
        settings.Work = request.Work;
        const DrawOptions draws = ReadDrawOptions(request, kMaxBaseRateIterations);
        if (draws.Iterations)
            settings.Iterations = *draws.Iterations;
        if (draws.Seed)
            settings.Seed = *draws.Seed;
        x.Rates = profile::ComputeBaseRates(x.Inputs.Correlations, *x.Cutoff, settings);
    }
    Outcome outcome;
    // The statistics' warnings; the analysis has no notes of its own.
    if (x.Sample)
        outcome.Warnings = x.Sample->Warnings;
    outcome.ReportLines = Report(request, x);
    outcome.Cells = CellsOf(Columns(), x, request.Options);
    if (request.WithChart) {
        chart::ProfileChartInput chartInput;
        chartInput.Z = x.Z;
        chartInput.Names = x.TestNames;
        if (x.Sample) {
            for (const profile::TestDeficit& test : x.Sample->Tests) {
                chartInput.Lower.push_back(ZOfPercent(test.Deficit.Lower));
                chartInput.Upper.push_back(ZOfPercent(test.Deficit.Upper));
            }
            chartInput.Index = x.Sample->Lambda0;
            chartInput.Percent = 100.0 * x.Sample->PD;
        } else {
            chartInput.Index = x.Norms->D2;
            chartInput.Percent = 100.0 * x.Norms->PD2;
        }
        chartInput.WithSample = x.Sample.has_value();
        if (x.Cutoff) {
            chartInput.HasCutoff = true;
            chartInput.Cutoff = x.Counts.OneTailedCutoff;
            chartInput.CutoffText = Ordinal(request.Input("cutoff").Text) + " percentile";
        }
        chartInput.NotesLines = request.Report.NotesLines;
        outcome.Chart = chart::LayOutProfileChart(chartInput, request.Report.DecimalSeparator);
    }
    return outcome;
}

Analysis Declare() {
    Analysis a;
    a.Name = "profile";
    a.Title = "A patient's profile over several tests";
    a.Summary = "A patient's scores on 2 to 10 tests against a control sample's statistics or the "
                "population's norms: how unusual the whole profile is, each test's deficit test "
                "or deviation from the patient's own mean, and how many healthy people have as "
                "many abnormally low scores.";
    a.ChartCaption = "The patient's z score on each test joined as a profile, with the 95% "
                     "intervals of the patient's standing (a control sample), the cutoff for an "
                     "abnormally low score, the patient's own mean and the profile's distance "
                     "index.";
    const InputSpec k = WholeInput("k", "Number of tests:", "the number of tests",
                                   static_cast<double>(profile::kMinTests),
                                   static_cast<double>(profile::kMaxTests), "3");
    const InputSpec n = Optional(WholeInput(
        "n", "Size of the control sample:",
        "the number of controls; empty when the means, standard deviations and correlations are "
        "the population's own norms",
        3, 2147483647, "40"));
    InputSpec corr =
        SizedBy(Input("corr", "Correlations between the tests:", InputKind::CorrelationMatrix,
                      "the correlations between the tests", "1;0.78;0.42;0.78;1;0.47;0.42;0.47;1"),
                {"k"});
    corr.Minimum = -1;
    corr.Maximum = 1;
    InputSpec sds =
        ListInput("sds", "Standard deviations:",
                  "the controls' (or population's) standard deviation on each test", "8.4;2.9;1.7");
    sds.Minimum = 0;
    sds.MinimumIncluded = false;
    InputSpec cutoff = Optional(
        Input("cutoff", "Cutoff percentile for an abnormally low score:", InputKind::Number,
              "a score below this percentile is abnormally low (for "
              "example 5); empty for no base rates",
              "5"));
    cutoff.Minimum = 0;
    cutoff.Maximum = 100;
    cutoff.MinimumIncluded = cutoff.MaximumIncluded = false;
    cutoff.FormDefault = "5";
    a.Sections = {QuestionSection(), PatientSection(), ControlsSection(), OptionsSection()};
    a.Inputs = {
        In("question", k),
        In("controls", Holding(SampleRole::ControlCount, n)),
        In("controls",
           Holding(SampleRole::ControlMeans,
                   NamedBy(ListInput("means",
                                     "Means:", "the controls' (or population's) mean on each test",
                                     "45.2;9.8;13.1"),
                           "test_names"))),
        In("controls", Holding(SampleRole::ControlSds, NamedBy(sds, "test_names"))),
        In("controls", Holding(SampleRole::ControlCorrelations, NamedBy(corr, "test_names"))),
        In("patient", Holding(SampleRole::PatientScores,
                              NamedBy(ListInput("scores", "The patient's scores:",
                                                "the patient's score on each test", "30;4;12"),
                                      "test_names"))),
        In("question", cutoff),
        // Last, so that every file made before it reads as it did.
        In("question",
           NamesInput("test_names", "Names of the tests:",
                      "the tests' names, separated by ';' (blank: Test 1, Test 2, ...)", {"k"})),
    };
    a.Options = {
        In("options", WholeOption("iterations", "Iterations:",
                                  "simulated healthy profiles for the base rates of more than 6 "
                                  "tests",
                                  1000, static_cast<double>(kMaxBaseRateIterations), "1000000")),
        In("options", SeedOption("the seed of the base rates' simulation")),
    };
    a.Outputs = OutputsOf(Columns());
    // The F test against a control sample; against norms (no n) its cells
    // are empty and the chi-square test is the profile's own.
    TestSpec f;
    f.Name = "profile_F";
    f.Method = "Test that the patient's profile comes from the control population (F)";
    f.Statistic = "F";
    f.StatisticName = "F";
    f.Parameters = {"df1", "df2"};
    f.ParameterNames = {"df1", "df2"};
    f.P = "p_F";
    f.Tails = TestTails::Upper;
    f.Estimate = "p_D";
    f.EstimateName = "proportion of the population with a more unusual profile";
    f.Lower = "p_D_lo";
    f.Upper = "p_D_hi";
    TestSpec chi;
    chi.Name = "profile_chi";
    chi.Method = "Test that the patient's profile comes from the population (chi-square)";
    chi.Statistic = "lambda0";
    chi.StatisticName = "chi-squared";
    chi.P = "p_chi";
    chi.Tails = TestTails::Upper;
    a.Tests = {f, chi};
    a.Run = RunProfile;
    return a;
}

} // namespace

// Builds the declaration on the first call and returns the same object from then on, so the
// reference stays valid for the rest of the program. C++ guarantees that a local static is
// initialized once even if several threads call at the same time.
const Analysis& ProfileAnalysis() {
    static const Analysis analysis = Declare();
    return analysis;
}

} // namespace analyses
