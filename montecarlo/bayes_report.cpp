// SPDX-License-Identifier: BSD-3-Clause
// Composition of the Bayesian estimates' section of the report, with the same
// number formatter and phrasing as the classical outputs above it.

#include "montecarlo/bayes_report.h"

#include <utility>

#include "dissociation/report.h"

namespace montecarlo {

using dissociation::DifferenceTest;
using dissociation::PercentText;
using dissociation::VerdictSentence;
using numerics::FormatFixed;

namespace {

std::string Interval(const std::string& lower, const std::string& upper) {
    return "(95% credible interval = " + lower + " to " + upper + " )";
}

std::string NotAvailableLine(const std::string& reason) {
    return " Not available: " + reason + ".";
}

// "p(one-tailed)= 0.03290, z = -2.000 (95% credible interval = ... )".
std::string PLine(const BayesEstimate& e, const char* tailLabel, char sep) {
    return std::string(" ") + tailLabel + "= " + FormatFixed(e.P, 5, sep) +
           ", z = " + FormatFixed(e.Z, 3, sep) + " " +
           Interval(FormatFixed(e.ZLower, 3, sep), FormatFixed(e.ZUpper, 3, sep));
}

// The percentage's caption, then the percentage with its interval.
void AddPercent(std::vector<std::string>& lines, const BayesEstimate& e, std::string caption,
                char sep) {
    lines.push_back(std::move(caption));
    lines.push_back(" " + PercentText(e.Percent, sep) + " " +
                    Interval(PercentText(e.PercentLower, sep), PercentText(e.PercentUpper, sep)));
}

// The discrepancy's direction in words. Its z carries the sign (negative:
// Task X relatively lower), where the classical standardized test's t does
// not; the percentage is one-tailed in that direction, the estimate taking
// Task X as the weaker when z is 0.
std::string DirectionLine(double z) {
    if (z < 0) {
        return " The patient is relatively weaker on Task X than on Task Y (z is negative).";
    }
    if (z > 0) {
        return " The patient is relatively weaker on Task Y than on Task X (z is positive).";
    }
    return " The patient is relatively weaker on neither task (z is 0); the direction taken below "
           "is Task X weaker than Task Y.";
}

} // namespace

std::vector<std::string> ComposeBayesSection(const BayesEstimates& e, char separator) {
    std::vector<std::string> lines;
    lines.emplace_back("");
    lines.push_back(" BAYESIAN ESTIMATES (Monte Carlo: " + std::to_string(e.Options.Iterations) +
                    " iterations, seed " + std::to_string(e.Options.Seed) + ", " +
                    BayesPriorName(e.Options.Prior) + " prior for the difference test):");

    const struct {
        const char* task;
        const BayesEstimate& estimate;
    } tasks[] = {{"X", e.DeficitX}, {"Y", e.DeficitY}};
    for (const auto& task : tasks) {
        lines.push_back(std::string(" Bayesian test for a deficit on Task ") + task.task + ":");
        if (task.estimate.Available) {
            lines.push_back(PLine(task.estimate, "p(one-tailed)", separator));
            AddPercent(lines, task.estimate,
                       std::string(" Estimated percentage of control population obtaining a lower "
                                   "score than the patient on Task ") +
                           task.task + " =",
                       separator);
        } else {
            lines.push_back(NotAvailableLine(task.estimate.Reason));
        }
        lines.emplace_back("");
    }

    lines.push_back(std::string(" Bayesian ") +
                    (e.Form == DifferenceTest::Rsdt ? "standardized" : "unstandardized") +
                    " difference test to compare the patient's discrepancy with the control "
                    "sample:");
    if (e.Difference.Available) {
        lines.push_back(PLine(e.Difference, "p(two-tailed)", separator));
        lines.push_back(DirectionLine(e.Difference.Z));
        AddPercent(lines, e.Difference,
                   " Estimated percentage of control population exhibiting a discrepancy more "
                   "extreme than the patient in that direction (one-tailed) =",
                   separator);
    } else {
        lines.push_back(NotAvailableLine(e.Difference.Reason));
    }
    lines.emplace_back("");

    lines.emplace_back(" DISSOCIATIONS RESULT (the same criteria on the Bayesian p values): ");
    if (e.VerdictAvailable) {
        lines.push_back(" " + VerdictSentence(e.Verdict));
    } else {
        lines.push_back(NotAvailableLine("an estimate above is not available"));
    }
    return lines;
}

} // namespace montecarlo
