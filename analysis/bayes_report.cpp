// SPDX-License-Identifier: BSD-3-Clause
// Composition of the Bayesian estimates' section of the report, with the same
// number formatter and phrasing as the classical outputs above it.

#include "analysis/bayes_report.h"

#include "analysis/report.h"

namespace analysis {

namespace {

// Takes bounds already formatted, so the same wording serves z values and percentages.
std::string Interval(const std::string& lower, const std::string& upper) {
    return "(95% credible interval = " + lower + " to " + upper + " )";
}

// Adds the full stop itself, so a reason should come without one.
std::string NotAvailableLine(const std::string& reason) {
    return " Not available: " + reason + ".";
}

// "p(one-tailed)= 0.03290, z = -2.000 (95% credible interval = ... )" and the
// percentage's line with its interval.
void AddNumbers(std::vector<std::string>& lines, const BayesEstimate& e, const char* tailLabel,
                const char* percentCaption) {
    // The z value and its interval share three decimals, so the estimate can be compared directly
    // with its bounds; p has five.
    lines.push_back(std::string(" ") + tailLabel + "= " + FormatFixed(e.P, 5) +
                    ", z = " + FormatFixed(e.Z, 3) + " " +
                    Interval(FormatFixed(e.ZLower, 3), FormatFixed(e.ZUpper, 3)));
    // The caption is copied into the vector here, so the caller's buffer need only last for the
    // call.
    lines.emplace_back(percentCaption);
    lines.push_back(" " + PercentText(e.Percent) + " " +
                    Interval(PercentText(e.PercentLower), PercentText(e.PercentUpper)));
}

} // namespace

// Any value other than Standard is named "calibrated", so a new prior would need its own case
// here.
const char* BayesPriorName(BayesPrior prior) {
    return prior == BayesPrior::Standard ? "standard" : "calibrated";
}

// Builds the section in a fixed order: heading, a deficit test for each task, the difference test,
// then the dissociation verdict. An unavailable estimate gives a line with its reason in place of
// its numbers, so the headings stay the same in every report.
std::vector<std::string> ComposeBayesSection(const BayesEstimates& e) {
    std::vector<std::string> lines;
    lines.emplace_back("");
    lines.push_back(" BAYESIAN ESTIMATES (Monte Carlo: " + std::to_string(e.Options.Iterations) +
                    " iterations, seed " + std::to_string(e.Options.Seed) + ", " +
                    BayesPriorName(e.Options.Prior) + " prior for the difference test):");

    // The table holds references into `e`, so the estimates are not copied, and one loop words
    // both tasks alike.
    const struct {
        const char* task;
        const BayesEstimate& estimate;
    } tasks[] = {{"X", e.DeficitX}, {"Y", e.DeficitY}};
    for (const auto& task : tasks) {
        lines.push_back(std::string(" Bayesian test for a deficit on Task ") + task.task + ":");
        if (task.estimate.Available) {
            // Kept in a named string because AddNumbers takes a plain pointer, which must stay
            // valid until the call returns.
            const std::string caption = std::string(" Estimated percentage of control population "
                                                    "obtaining a lower score than the patient on "
                                                    "Task ") +
                                        task.task + " =";
            AddNumbers(lines, task.estimate, "p(one-tailed)", caption.c_str());
        } else {
            lines.push_back(NotAvailableLine(task.estimate.Reason));
        }
        lines.emplace_back("");
    }

    // The form changes only this word; the numbers below come from the same Difference estimate
    // either way.
    lines.push_back(std::string(" Bayesian ") +
                    (e.Form == DifferenceTest::Rsdt ? "standardized" : "unstandardized") +
                    " difference test to compare the patient's discrepancy with the control "
                    "sample:");
    // Tested apart from the tasks, so a deficit test that is not available does not by itself hide
    // this one. The p value here is two-tailed, unlike the tasks' one-tailed ones.
    if (e.Difference.Available) {
        AddNumbers(lines, e.Difference, "p(two-tailed)",
                   " Estimated percentage of control population exhibiting a discrepancy more "
                   "extreme than the patient =");
    } else {
        lines.push_back(NotAvailableLine(e.Difference.Reason));
    }
    lines.emplace_back("");

    lines.emplace_back(" DISSOCIATIONS RESULT (the same criteria on the Bayesian p values): ");
    // The verdict has its own flag and no reason of its own, so the line points back to the
    // estimates above, where the reasons are given.
    if (e.VerdictAvailable) {
        lines.push_back(" " + VerdictSentence(e.Verdict));
    } else {
        lines.push_back(NotAvailableLine("an estimate above is not available"));
    }
    return lines;
}

} // namespace analysis
