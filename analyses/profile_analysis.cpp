// SPDX-License-Identifier: BSD-3-Clause
// The declaration of the profile analysis and its Run: the statistics of
// profile/, the report section, the table's cells and the chart.

#include "analyses/profile_analysis.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "analyses/input_specs.h"
#include "analysis/report.h"
#include "analysis/symmetric_matrix.h"
#include "analysis/trim.h"
#include "analysis/vocabulary.h"
#include "chart/profile_chart.h"
#include "profile/base_rates.h"
#include "profile/normal_functions.h"
#include "profile/profile_statistics.h"

namespace analyses {

namespace {

// The report's formats, those of the two-test analysis: z and t with 3
// decimals, p with 5, percentages with 6; indices and F with 3.
constexpr int kZ = 3;
constexpr int kT = 3;
constexpr int kP = 5;
constexpr int kPercent = 6;
constexpr int kIndex = 3;

struct Computed {
    profile::ProfileInputs Inputs;
    std::vector<double> Z;
    std::optional<profile::SampleProfile> Sample;
    std::optional<profile::NormsProfile> Norms;
    std::optional<double> Cutoff;
    profile::AbnormalCounts Counts;
    profile::BaseRates Rates;
};

struct Column {
    OutputSpec Spec;
    std::function<Cell(const Computed&)> Take;
};

Cell Empty() {
    return Cell::Of("");
}

Cell Whole(int value) {
    return Cell::Of(std::to_string(value));
}

// A column of the control-sample results.
Column SampleColumn(const char* name, const char* meaning,
                    std::function<Cell(const profile::SampleProfile&)> take) {
    return {{name, meaning, ""},
            [take](const Computed& x) { return x.Sample ? take(*x.Sample) : Empty(); }};
}

Column NormsColumn(const char* name, const char* meaning,
                   std::function<Cell(const profile::NormsProfile&)> take) {
    return {{name, meaning, ""},
            [take](const Computed& x) { return x.Norms ? take(*x.Norms) : Empty(); }};
}

Column CutoffColumn(const char* name, const char* meaning,
                    std::function<Cell(const Computed&)> take) {
    return {{name, meaning, ""},
            [take](const Computed& x) { return x.Cutoff ? take(x) : Empty(); }};
}

std::vector<double> DeficitField(const profile::SampleProfile& s,
                                 double analysis::DeficitTest::*field) {
    std::vector<double> values;
    for (const profile::TestDeficit& test : s.Tests)
        values.push_back(test.Deficit.*field);
    return values;
}

const std::vector<Column>& Columns() {
    using S = profile::SampleProfile;
    using N = profile::NormsProfile;
    static const std::vector<Column> columns = {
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
        SampleColumn(
            "deficit_t", "each test's deficit test: t (df n - 1)",
            [](const S& s) { return Cell::List(DeficitField(s, &analysis::DeficitTest::T), kT); }),
        SampleColumn(
            "deficit_p", "each test's deficit test: one-tailed p",
            [](const S& s) { return Cell::List(DeficitField(s, &analysis::DeficitTest::P), kP); }),
        SampleColumn("deficit_percent_below",
                     "each test: estimated percentage of controls scoring below the patient",
                     [](const S& s) {
                         return Cell::List(DeficitField(s, &analysis::DeficitTest::PercentBelow),
                                           kPercent);
                     }),
        SampleColumn("deficit_lower", "each test: its lower 95% confidence limit",
                     [](const S& s) {
                         return Cell::List(DeficitField(s, &analysis::DeficitTest::Lower),
                                           kPercent);
                     }),
        SampleColumn("deficit_upper", "each test: its upper 95% confidence limit",
                     [](const S& s) {
                         return Cell::List(DeficitField(s, &analysis::DeficitTest::Upper),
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

InputSpec ListInput(const char* name, const char* caption, const char* meaning,
                    const char* example) {
    return SizedBy(Input(name, caption, InputKind::NumberList, meaning, example), {"k"});
}

// The z below which `percent` of a normal population lies (limits kept finite).
double ZOfPercent(double percent) {
    const double p = std::clamp(percent / 100.0, 1e-300, 1.0 - 1e-16);
    return profile::NormalQuantile(p);
}

std::string Fixed(double value, int decimals, char separator) {
    return analysis::FormatFixed(value, decimals, separator);
}

std::string Percent(double value, char separator) {
    return Fixed(value, kPercent, separator) + "%";
}

std::string Ordinal(const std::string& text) {
    // "5" -> "5th", "1" -> "1st", "2.5" -> "2.5th"
    const std::string t = analysis::Trim(text);
    if (t.find_first_not_of("0123456789") != std::string::npos || t.empty())
        return t + "th";
    const int last = t.back() - '0';
    const bool teen = t.size() >= 2 && t[t.size() - 2] == '1';
    if (!teen && last == 1)
        return t + "st";
    if (!teen && last == 2)
        return t + "nd";
    if (!teen && last == 3)
        return t + "rd";
    return t + "th";
}

std::vector<std::string> Report(const Request& request, const Computed& x) {
    const char sep = request.Report.DecimalSeparator;
    const std::size_t k = x.Z.size();
    std::vector<std::string> lines;
    lines.push_back("");
    lines.push_back(" PROFILE OF A PATIENT'S SCORES ON " + std::to_string(k) + " TESTS");
    lines.push_back("");
    for (const std::string& note : request.Report.NotesLines)
        lines.push_back(" " + note);
    if (!request.Report.NotesLines.empty())
        lines.push_back("");
    lines.push_back(" INPUTS:");
    lines.push_back(" Number of tests= " + analysis::Trim(request.Input("k").Text));
    if (x.Sample)
        lines.push_back(" Size of the control sample= " + analysis::Trim(request.Input("n").Text));
    else
        lines.push_back(" Norms: the population's own means, standard deviations and correlations");
    lines.push_back(" Means= " + analysis::Trim(request.Input("means").Text));
    lines.push_back(" Standard deviations= " + analysis::Trim(request.Input("sds").Text));
    lines.push_back(" Correlations (row by row)= " + analysis::Trim(request.Input("corr").Text));
    lines.push_back(" Patient's scores= " + analysis::Trim(request.Input("scores").Text));
    if (x.Cutoff)
        lines.push_back(" Cutoff for an abnormally low score= " +
                        Ordinal(request.Input("cutoff").Text) + " percentile");
    lines.push_back("");
    lines.push_back("");
    lines.push_back(" OUTPUTS:");
    std::string zLine = " Patient's scores expressed as z scores =";
    for (std::size_t i = 0; i < k; ++i)
        zLine += (i ? ", " : " ") + Fixed(x.Z[i], kZ, sep);
    lines.push_back(zLine);
    lines.push_back("");
    if (x.Sample) {
        const profile::SampleProfile& s = *x.Sample;
        lines.push_back(" Squared distance index of the profile from the control means = " +
                        Fixed(s.Lambda0, kIndex, sep));
        lines.push_back(" Test that the patient comes from the control population:");
        lines.push_back(" Hotelling's T-squared = " + Fixed(s.T2, kIndex, sep) +
                        ", F = " + Fixed(s.F, kIndex, sep) + ", df = " + std::to_string(s.Df1) +
                        ", " + std::to_string(s.Df2) + ", p = " + Fixed(s.PF, kP, sep));
        lines.push_back(" Large-sample chi-square shortcut (df = " + std::to_string(s.Df1) +
                        "): p = " + Fixed(s.PChi, kP, sep));
        lines.push_back("");
        lines.push_back(" Estimated percentage of the population with a more unusual profile =");
        lines.push_back(" " + Percent(100.0 * s.PD, sep) +
                        " (95% CI = " + Percent(100.0 * s.PDLow, sep) + " to " +
                        Percent(100.0 * s.PDHigh, sep) + " )");
        lines.push_back("");
        lines.push_back(
            " DEFICIT TEST ON EACH TEST (df = " + std::to_string(*x.Inputs.SampleSize - 1) + "):");
        for (std::size_t i = 0; i < k; ++i) {
            const analysis::DeficitTest& d = s.Tests[i].Deficit;
            lines.push_back(" Test " + std::to_string(i + 1) + ": t = " + Fixed(d.T, kT, sep) +
                            ", p(one-tailed)= " + Fixed(d.P, kP, sep));
            lines.push_back("   Estimated percentage of controls scoring below the patient = " +
                            Percent(d.PercentBelow, sep));
            lines.push_back("   (95% CI = " + Percent(d.Lower, sep) + " to " +
                            Percent(d.Upper, sep) + " )");
        }
    } else {
        const profile::NormsProfile& n = *x.Norms;
        lines.push_back(" Squared distance index of the profile from the population means = " +
                        Fixed(n.D2, kIndex, sep) + " (chi-square, df = " + std::to_string(k) + ")");
        lines.push_back(" Percentage of the population with a more unusual profile = " +
                        Percent(100.0 * n.PD2, sep));
        lines.push_back("");
        lines.push_back(" DEVIATION OF EACH TEST FROM THE PATIENT'S MEAN z SCORE (" +
                        Fixed(n.MeanZ, kZ, sep) + "):");
        for (std::size_t i = 0; i < k; ++i) {
            lines.push_back(" Test " + std::to_string(i + 1) +
                            ": deviation = " + Fixed(n.Deviation[i], kZ, sep) +
                            ", standardized = " + Fixed(n.ZDeviation[i], kZ, sep));
            lines.push_back("   Percentage of the population with a deviation this large = " +
                            Percent(n.DeviationPercent[i], sep));
        }
    }
    if (x.Cutoff) {
        const std::string percentile = Ordinal(request.Input("cutoff").Text);
        lines.push_back("");
        lines.push_back(" BASE RATES OF ABNORMAL SCORES:");
        lines.push_back(" Patient's scores below the " + percentile + " percentile (z < " +
                        Fixed(x.Counts.OneTailedCutoff, kZ, sep) +
                        "): " + std::to_string(x.Counts.OneTailed) + " of " + std::to_string(k));
        lines.push_back(" Patient's scores beyond it split between both tails (|z| > " +
                        Fixed(x.Counts.TwoTailedCutoff, kZ, sep) +
                        "): " + std::to_string(x.Counts.TwoTailed) + " of " + std::to_string(k));
        lines.push_back(" Percentage of the healthy population with j or more abnormal scores:");
        // Columns right-aligned; a simulation's standard errors in brackets.
        const auto cell = [&](double percent, const std::vector<double>& errors, std::size_t j) {
            std::string text = Percent(percent, sep);
            if (x.Rates.Simulated)
                text += " (" + Fixed(errors[j], kPercent, sep) + ")";
            return text;
        };
        std::vector<std::string> one;
        std::vector<std::string> two;
        std::size_t width = std::string("one-tailed").size();
        for (std::size_t j = 0; j < k; ++j) {
            one.push_back(cell(x.Rates.OneTailed[j], x.Rates.OneTailedError, j));
            two.push_back(cell(x.Rates.TwoTailed[j], x.Rates.TwoTailedError, j));
            width = std::max({width, one.back().size(), two.back().size()});
        }
        const auto pad = [width](const std::string& text) {
            return std::string(width - text.size(), ' ') + text;
        };
        lines.push_back("    j   " + pad("one-tailed") + "   " + pad("two-tailed"));
        for (std::size_t j = 0; j < k; ++j)
            lines.push_back(std::string(j + 1 < 10 ? "    " : "   ") + std::to_string(j + 1) +
                            "   " + pad(one[j]) + "   " + pad(two[j]));
        if (x.Rates.Simulated)
            lines.push_back(
                " Simulated: " + std::to_string(x.Rates.Iterations) + " healthy profiles, seed " +
                analysis::Trim(request.Option("seed").Text) + "; standard errors in brackets.");
        else
            lines.push_back(" Exact: numerical integration of the multivariate normal "
                            "probabilities.");
        if (x.Sample)
            lines.push_back(" (The control sample's correlations taken as the population's.)");
    }
    return lines;
}

Outcome RunProfile(const Request& request) {
    Computed x;
    const std::size_t k = static_cast<std::size_t>(request.Input("k").Number());
    x.Inputs.Means = request.Input("means").Numbers;
    x.Inputs.Sds = request.Input("sds").Numbers;
    x.Inputs.Scores = request.Input("scores").Numbers;
    x.Inputs.Correlations = analysis::SquareMatrix::FromRows(k, request.Input("corr").Numbers);
    const InputValue& n = request.Input("n");
    if (!n.Missing)
        x.Inputs.SampleSize = static_cast<std::int32_t>(n.Number());
    const InputValue& cutoff = request.Input("cutoff");
    if (!cutoff.Missing)
        x.Cutoff = cutoff.Number();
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
        std::uint64_t whole = 0;
        if (analysis::ParseWholeNumber(request.Option("iterations").Text, 1, UINT64_MAX, whole))
            settings.Iterations = whole;
        if (analysis::ParseWholeNumber(request.Option("seed").Text, 0, UINT64_MAX, whole))
            settings.Seed = whole;
        x.Rates = profile::ComputeBaseRates(x.Inputs.Correlations, *x.Cutoff, settings);
    }
    Outcome outcome;
    // The statistics' warnings; the analysis has no notes of its own.
    if (x.Sample)
        outcome.Warnings = x.Sample->Warnings;
    outcome.ReportLines = Report(request, x);
    for (const Column& column : Columns())
        outcome.Cells.push_back(column.Take(x));
    if (request.WithChart) {
        chart::ProfileChartInput chartInput;
        chartInput.Z = x.Z;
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
    a.Inputs = {
        k,
        n,
        ListInput("means", "Means:", "the controls' (or population's) mean on each test",
                  "45.2;9.8;13.1"),
        sds,
        corr,
        ListInput("scores", "The patient's scores:", "the patient's score on each test", "30;4;12"),
        cutoff};
    a.Options = {
        WholeOption("iterations", "Iterations:",
                    "simulated healthy profiles for the base rates of more than 6 tests", 1000, 1e9,
                    "1000000"),
        WholeOption("seed", "Seed:", "the seed of the base rates' simulation", 0,
                    18446744073709551615.0, "1"),
    };
    for (const Column& column : Columns())
        a.Outputs.push_back(column.Spec);
    a.Run = RunProfile;
    return a;
}

} // namespace

const Analysis& ProfileAnalysis() {
    static const Analysis analysis = Declare();
    return analysis;
}

} // namespace analyses
