// SPDX-License-Identifier: BSD-3-Clause
// The profile analysis's report section: the inputs as given, the z scores,
// the control sample's or the norms' results, and the base rates of
// abnormal scores.

#include <algorithm>
#include <string>
#include <vector>

#include "analyses/profile_report.h"
#include "dissociation/report.h"
#include "dissociation/vocabulary.h"
#include "numerics/trim.h"

namespace analyses {
namespace profile_internal {

namespace {

std::string Fixed(double value, int decimals, char separator) {
    return numerics::FormatFixed(value, decimals, separator);
}

std::string Percent(double value, char separator) {
    return Fixed(value, kPercent, separator) + "%";
}

// The control sample's results: the profile's distance and test, then the
// deficit test on each test.
void SampleLines(const profile::SampleProfile& s, const Computed& x, char sep,
                 std::vector<std::string>& lines) {
    const std::size_t k = x.Z.size();
    lines.push_back(" Squared distance index of the profile from the control means = " +
                    Fixed(s.Lambda0, kIndex, sep));
    lines.push_back(" Test that the patient comes from the control population:");
    lines.push_back(" Hotelling's T-squared = " + Fixed(s.T2, kIndex, sep) +
                    ", F = " + Fixed(s.F, kIndex, sep) + ", df = " + std::to_string(s.Df1) + ", " +
                    std::to_string(s.Df2) + ", p = " + Fixed(s.PF, kP, sep));
    lines.push_back(" Large-sample chi-square shortcut (df = " + std::to_string(s.Df1) +
                    "): p = " + Fixed(s.PChi, kP, sep));
    lines.push_back("");
    lines.push_back(" Estimated percentage of the population with a more unusual profile =");
    lines.push_back(" " + Percent(100.0 * s.PD, sep) + " (95% CI = " +
                    Percent(100.0 * s.PDLow, sep) + " to " + Percent(100.0 * s.PDHigh, sep) + " )");
    lines.push_back("");
    lines.push_back(" DEFICIT TEST ON EACH TEST (df = " + std::to_string(*x.Inputs.SampleSize - 1) +
                    "):");
    for (std::size_t i = 0; i < k; ++i) {
        const dissociation::DeficitTest& d = s.Tests[i].Deficit;
        lines.push_back(" " + x.TestNames[i] + ": t = " + Fixed(d.T, kT, sep) +
                        ", p(one-tailed)= " + Fixed(d.P, kP, sep));
        lines.push_back("   Estimated percentage of controls scoring below the patient = " +
                        Percent(d.PercentBelow, sep));
        lines.push_back("   (95% CI = " + Percent(d.Lower, sep) + " to " + Percent(d.Upper, sep) +
                        " )");
    }
}

// The norms' results: the profile's distance, then each test's deviation
// from the patient's mean z score.
void NormsLines(const profile::NormsProfile& n, const Computed& x, std::size_t k, char sep,
                std::vector<std::string>& lines) {
    lines.push_back(" Squared distance index of the profile from the population means = " +
                    Fixed(n.D2, kIndex, sep) + " (chi-square, df = " + std::to_string(k) + ")");
    lines.push_back(" Percentage of the population with a more unusual profile = " +
                    Percent(100.0 * n.PD2, sep));
    lines.push_back("");
    lines.push_back(" DEVIATION OF EACH TEST FROM THE PATIENT'S MEAN z SCORE (" +
                    Fixed(n.MeanZ, kZ, sep) + "):");
    for (std::size_t i = 0; i < k; ++i) {
        lines.push_back(" " + x.TestNames[i] + ": deviation = " + Fixed(n.Deviation[i], kZ, sep) +
                        ", standardized = " + Fixed(n.ZDeviation[i], kZ, sep));
        lines.push_back("   Percentage of the population with a deviation this large = " +
                        Percent(n.DeviationPercent[i], sep));
    }
}

// The title, the notes and the inputs as given.
void HeadLines(const Request& request, const Computed& x, std::vector<std::string>& lines) {
    const std::size_t k = x.Z.size();
    const std::vector<std::string> opening = numerics::ReportOpening(
        {" PROFILE OF A PATIENT'S SCORES ON " + std::to_string(k) + " TESTS"}, {},
        request.Report.NotesLines);
    lines.insert(lines.end(), opening.begin(), opening.end());
    lines.push_back(" Number of tests= " + numerics::Trim(request.Input("k").Text));
    if (x.Sample)
        lines.push_back(" Size of the control sample= " + numerics::Trim(request.Input("n").Text));
    else
        lines.push_back(" Norms: the population's own means, standard deviations and correlations");
    lines.push_back(" Means= " + numerics::Trim(request.Input("means").Text));
    lines.push_back(" Standard deviations= " + numerics::Trim(request.Input("sds").Text));
    lines.push_back(" Correlations (row by row)= " + numerics::Trim(request.Input("corr").Text));
    lines.push_back(" Patient's scores= " + numerics::Trim(request.Input("scores").Text));
    if (!request.Input("test_names").Missing)
        lines.push_back(" Names of the tests= " + numerics::Trim(request.Input("test_names").Text));
    if (x.Cutoff)
        lines.push_back(" Cutoff for an abnormally low score= " +
                        Ordinal(request.Input("cutoff").Text) + " percentile");
    lines.push_back("");
    lines.push_back("");
}

// The z scores, then the control sample's or the norms' results.
void ResultLines(const Request& request, const Computed& x, std::vector<std::string>& lines) {
    const char sep = request.Report.DecimalSeparator;
    const std::size_t k = x.Z.size();
    lines.push_back(" OUTPUTS:");
    std::string zLine = " Patient's scores expressed as z scores =";
    for (std::size_t i = 0; i < k; ++i)
        zLine += (i ? ", " : " ") + Fixed(x.Z[i], kZ, sep);
    lines.push_back(zLine);
    lines.push_back("");
    if (x.Sample)
        SampleLines(*x.Sample, x, sep, lines);
    else
        NormsLines(*x.Norms, x, k, sep, lines);
}

// The base rates of abnormal scores in the healthy population.
void BaseRateLines(const Request& request, const Computed& x, std::vector<std::string>& lines) {
    const char sep = request.Report.DecimalSeparator;
    const std::size_t k = x.Z.size();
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
        lines.push_back(std::string(j + 1 < 10 ? "    " : "   ") + std::to_string(j + 1) + "   " +
                        pad(one[j]) + "   " + pad(two[j]));
    if (x.Rates.Simulated)
        lines.push_back(" Simulated: " + std::to_string(x.Rates.Iterations) +
                        " healthy profiles, seed " + numerics::Trim(request.Option("seed").Text) +
                        "; standard errors in brackets.");
    else
        lines.push_back(" Exact: numerical integration of the multivariate normal "
                        "probabilities.");
    if (x.Sample)
        lines.push_back(" (The control sample's correlations taken as the population's.)");
}

} // namespace

std::string Ordinal(const std::string& text) {
    // "5" -> "5th", "1" -> "1st", "2.5" -> "2.5th"
    const std::string t = numerics::Trim(text);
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
    std::vector<std::string> lines;
    HeadLines(request, x, lines);
    ResultLines(request, x, lines);
    if (x.Cutoff)
        BaseRateLines(request, x, lines);
    return lines;
}

} // namespace profile_internal
} // namespace analyses
