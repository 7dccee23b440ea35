// SPDX-License-Identifier: BSD-3-Clause
// The covariate analysis's report section: the title, the notes and the
// inputs, the controls who share the patient's covariate values, the exact
// or Monte Carlo test's results, and the notes on the inputs.

#include <cctype>
#include <string>
#include <vector>

#include "analyses/covariates_analysis.h"
#include "analyses/covariates_report.h"
#include "dissociation/report.h"
#include "dissociation/vocabulary.h"

namespace analyses {
namespace covariates_internal {

namespace {

using ::dissociation::PercentText;
using ::numerics::FormatFixed;

std::string ZLine(const std::string& what, double z, double lower, double upper, bool credible,
                  char sep) {
    return " " + what + " = " + FormatFixed(z, kZ, sep) + " " +
           Interval(FormatFixed(lower, kZ, sep), FormatFixed(upper, kZ, sep), credible);
}

// The direction of a difference in words (z < 0: the first task relatively
// lower).
std::string DirectionLine(const Computed& x, double z) {
    const std::string& one = x.TaskName(0);
    const std::string& two = x.TaskName(1);
    if (z < 0)
        return " The patient is relatively weaker on " + one + " than on " + two +
               " (z is negative).";
    if (z > 0)
        return " The patient is relatively weaker on " + two + " than on " + one +
               " (z is positive).";
    return " The patient is relatively weaker on neither task (z is 0); the direction taken below "
           "is " +
           two + " weaker than " + one + ".";
}

// "(Task 1 minus Task 2)" by the tasks' names.
std::string MinusText(const Computed& x) {
    return "(" + x.TaskName(0) + " minus " + x.TaskName(1) + ")";
}

std::string TestTitle(CovariateTest test) {
    switch (test) {
    case CovariateTest::Deficit:
        return "TEST FOR A DEFICIT ALLOWING FOR COVARIATES";
    case CovariateTest::DeficitBayes:
        return "BAYESIAN TEST FOR A DEFICIT ALLOWING FOR COVARIATES";
    case CovariateTest::DifferenceBayesCalibrated:
        return "BAYESIAN STANDARDIZED DIFFERENCE TEST ALLOWING FOR COVARIATES (CALIBRATED PRIOR)";
    case CovariateTest::DifferenceBayesStandard:
        return "BAYESIAN STANDARDIZED DIFFERENCE TEST ALLOWING FOR COVARIATES (STANDARD PRIOR)";
    case CovariateTest::DifferenceRaw:
        return "UNSTANDARDIZED DIFFERENCE TEST ALLOWING FOR COVARIATES";
    }
    return "";
}

// The title, the notes and the inputs as given.
void HeadLines(const Request& request, const Computed& x, std::vector<std::string>& lines) {
    const std::vector<std::string> opening = ::numerics::ReportOpening(
        {" " + TestTitle(x.Test) + ":",
         " the patient against the controls who share the patient's covariate values"},
        {}, request.Report.NotesLines);
    lines.insert(lines.end(), opening.begin(), opening.end());
    for (const InputSpec& spec : CovariatesAnalysis().Inputs) {
        const InputValue& value = request.Input(spec.Name);
        // Names left blank: the report numbers the tasks as before.
        if (spec.Kind == InputKind::TextList && value.Missing)
            continue;
        const std::string text = spec.Name == "test" && value.Missing
                                     ? ::covariates::CovariateTestName(x.Test)
                                     : value.Text;
        lines.push_back(::numerics::FormatInputLine(spec.Caption, text));
    }
    if (x.MonteCarlo)
        lines.push_back(" Monte Carlo: " + std::to_string(x.Bayes.Draws) + " iterations, seed " +
                        std::to_string(x.Settings.Seed));
    lines.emplace_back("");
    lines.emplace_back("");
}

// The controls who share the patient's covariate values, and the effect
// with the covariates ignored.
void ModelLines(const Request& request, const Computed& x, std::vector<std::string>& lines) {
    const char sep = request.Report.DecimalSeparator;
    const ::covariates::ConditionalModel& model = x.Model;
    lines.emplace_back(" OUTPUTS:");
    lines.emplace_back(" The controls with the patient's covariate values (from the controls' "
                       "regression on the covariates):");
    for (std::size_t j = 0; j < model.Tasks; ++j) {
        lines.push_back(" Mean on " + x.TaskName(j) + " = " +
                        FormatFixed(model.Means[j], kScore, sep) +
                        ", standard deviation = " + FormatFixed(model.Sds[j], kScore, sep));
    }
    if (model.Tasks == 2)
        lines.push_back(" Correlation between the tasks given the covariates = " +
                        FormatFixed(model.Correlation, kCorrelation, sep));
    lines.push_back(" Leverage of the patient's covariate values (h) = " +
                    FormatFixed(model.Leverage, kLeverage, sep));
    lines.emplace_back("");
    lines.push_back(" " + EffectName(x) +
                    " (covariates ignored) = " + FormatFixed(x.UnadjustedZ, kZ, sep));
}

// The percentage of controls more extreme than the patient, and its
// interval; a difference test counts a `departure` ("difference" for the
// exact test, "discrepancy" for the Bayesian one) in the patient's direction.
void PercentLines(const Computed& x, const char* departure, char sep,
                  std::vector<std::string>& lines) {
    lines.push_back(::covariates::TasksOf(x.Test) == 2
                        ? std::string(" Estimated percentage of controls with the patient's "
                                      "covariate values exhibiting a ") +
                              departure +
                              " more extreme than the patient in that direction "
                              "(one-tailed) ="
                        : " Estimated percentage of controls with the patient's covariate values "
                          "obtaining a lower score than the patient on " +
                              x.TaskName(0) + " =");
    lines.push_back(" " + PercentWithInterval(x, sep));
}

// The exact test's results.
void ExactLines(const Computed& x, char sep, std::vector<std::string>& lines) {
    const bool difference = ::covariates::TasksOf(x.Test) == 2;
    const ::covariates::ExactResult& r = x.Exact;
    lines.push_back(
        ZLine(EffectName(x) + ", allowing for covariates", r.Z, r.ZLo, r.ZHi, false, sep));
    lines.emplace_back("");
    lines.push_back(std::string(" Results from applying the ") +
                    (difference ? "unstandardized difference test " + MinusText(x)
                                : "test for a deficit on " + x.TaskName(0)) +
                    " allowing for covariates:");
    lines.push_back(" Result: " + ResultText(x, sep));
    if (difference)
        lines.push_back(DirectionLine(x, r.Z));
    PercentLines(x, "difference", sep, lines);
}

// The Monte Carlo test's results.
void BayesLines(const Computed& x, char sep, std::vector<std::string>& lines) {
    const bool difference = ::covariates::TasksOf(x.Test) == 2;
    const ::covariates::BayesCovariateResult& r = x.Bayes;
    lines.push_back(ZLine(EffectName(x) + ", allowing for covariates", r.Z, r.ZLo.Value,
                          r.ZHi.Value, true, sep));
    lines.emplace_back("");
    lines.push_back(std::string(" Results from applying the Bayesian ") +
                    (difference ? std::string("standardized difference test")
                                : "test for a deficit on " + x.TaskName(0)) +
                    " allowing for covariates:");
    lines.push_back(" " + ResultText(x, sep));
    if (difference)
        lines.push_back(DirectionLine(x, r.Z));
    PercentLines(x, "discrepancy", sep, lines);
}

// The notes on the inputs, each a sentence.
void WarningLines(const Computed& x, std::vector<std::string>& lines) {
    if (!x.Warnings.empty()) {
        lines.emplace_back("");
        lines.emplace_back(" WARNINGS:");
        for (std::string warning : x.Warnings) {
            warning.front() =
                static_cast<char>(std::toupper(static_cast<unsigned char>(warning.front())));
            lines.push_back(" " + ::numerics::WithFullStop(warning));
        }
    }
}

} // namespace

std::string Interval(const std::string& lower, const std::string& upper, bool credible) {
    return std::string("(95% ") + (credible ? "credible interval" : "CI") + " = " + lower + " to " +
           upper + " )";
}

std::string ResultText(const Computed& x, char sep) {
    const bool difference = ::covariates::TasksOf(x.Test) == 2;
    const char* tail = difference ? "p(two-tailed)" : "p(one-tailed)";
    const char* otherTail = difference ? "p(one-tailed)" : "p(two-tailed)";
    if (x.MonteCarlo) {
        const ::covariates::BayesCovariateResult& r = x.Bayes;
        const double p = difference ? r.PTwo.Value : r.POne.Value;
        const double other = difference ? r.POne.Value : r.PTwo.Value;
        return std::string(tail) + "= " + FormatFixed(p, kP, sep) + " (" + otherTail + "= " +
               FormatFixed(other, kP, sep) + ")";
    }
    const ::covariates::ExactResult& r = x.Exact;
    const double p = difference ? r.PTwo : r.POne;
    const double other = difference ? r.POne : r.PTwo;
    return ::dissociation::TestResultText(r.T, tail, p, static_cast<int>(r.Df), sep) + " (" +
           otherTail + "= " + FormatFixed(other, kP, sep) + ")";
}

std::string PercentWithInterval(const Computed& x, char sep) {
    const double value = x.MonteCarlo ? x.Bayes.Pct.Value : x.Exact.Pct;
    const double lower = x.MonteCarlo ? x.Bayes.PctLo.Value : x.Exact.PctLo;
    const double upper = x.MonteCarlo ? x.Bayes.PctHi.Value : x.Exact.PctHi;
    return PercentText(value, sep) + " " +
           Interval(PercentText(lower, sep), PercentText(upper, sep), x.MonteCarlo);
}

std::string EffectName(const Computed& x) {
    switch (x.Test) {
    case CovariateTest::Deficit:
    case CovariateTest::DeficitBayes:
        return "Individual's score on " + x.TaskName(0) + " expressed as z score";
    case CovariateTest::DifferenceRaw:
        return "Individual's difference " + MinusText(x) + " expressed as z score";
    case CovariateTest::DifferenceBayesCalibrated:
    case CovariateTest::DifferenceBayesStandard:
        break;
    }
    return "Individual's standardized difference " + MinusText(x) + " as z score";
}

std::vector<std::string> ComposeSection(const Request& request, const Computed& x) {
    std::vector<std::string> lines;
    HeadLines(request, x, lines);
    ModelLines(request, x, lines);
    if (!x.MonteCarlo)
        ExactLines(x, request.Report.DecimalSeparator, lines);
    else
        BayesLines(x, request.Report.DecimalSeparator, lines);
    WarningLines(x, lines);
    return lines;
}

} // namespace covariates_internal
} // namespace analyses
