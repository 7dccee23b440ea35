// SPDX-License-Identifier: BSD-3-Clause
// Composition of the report lines. Numbers go through the program's own
// formatter, which ignores the process locale (the windowing toolkit sets
// one) and takes the user's decimal separator.

#include "dissociation/report.h"

#include "distrib/number_format.h"
#include "numerics/trim.h"

namespace dissociation {

namespace {

std::string PercentWithLimits(double value, double lower, double upper, char separator) {
    return " " + PercentWithLimitsText(value, lower, upper, separator);
}

std::string ResultLine(double t, double p, int df, char separator) {
    return " Result: " + TestResultText(t, "p(one-tailed)", p, df, separator);
}

// The difference test's line; the Rsdt wording carries "compare" over from the
// line before, the Udt wording does not.
std::string DifferenceLine(const char* lead, const AnalysisResults& r, char separator) {
    return std::string(lead) + "patient's discrepancy with the control sample: " +
           TestResultText(r.DifferenceT, "p(two-tailed)", r.DifferenceP, r.TestDf, separator);
}

} // namespace

std::string PercentText(double value, char separator) {
    return numerics::FormatFixed(value, 6, separator) + "%";
}

std::string PercentWithLimitsText(double value, double lower, double upper, char separator) {
    return PercentText(value, separator) + " (95% CI = " + PercentText(lower, separator) + " to " +
           PercentText(upper, separator) + " )";
}

std::string TestResultText(double t, const char* tailLabel, double p, int df, char separator) {
    return "t = " + numerics::FormatFixed(t, 3, separator) + ", " + tailLabel + "= " +
           numerics::FormatFixed(p, 5, separator) + ", df = " + std::to_string(df);
}

std::string VerdictSentence(DissociationVerdict verdict) {
    switch (verdict) {
    case DissociationVerdict::Strong:
        return "The patient's pattern of performance fulfils the criteria for a STRONG "
               "dissociation";
    case DissociationVerdict::Classical:
        return "The patient's pattern of performance fulfils the criteria for a CLASSICAL "
               "dissociation";
    case DissociationVerdict::Neither:
        break;
    }
    return "The patient does not fulfil the criteria for either a strong or classical "
           "dissociation";
}

std::string PaperTitle() {
    return "Testing for dissociations in single-case studies: a revised standardized difference "
           "test and revised criteria for dissociations";
}

std::array<std::string, 3> CitationLines() {
    return {" Velmore & Ashdene (2005). Testing for dissociations in single-case studies:",
            " a revised standardized difference test and revised criteria for dissociations.",
            " Journal, volume and pages: those of the 2005 paper by Velmore and Ashdene."};
}

std::vector<std::string> ComposeReport(const AnalysisInputs& inputs, const AnalysisResults& r,
                                       const ReportInput& report) {
    const char sep = report.DecimalSeparator;
    std::vector<std::string> lines;
    if (report.SeparatorFirst) {
        lines.emplace_back(numerics::kReportSeparator);
    }
    std::vector<std::string> preface{
        " THIS PROGRAM IMPLEMENTS METHODS DEVELOPED IN THE FOLLOWING PAPER:"};
    for (const std::string& line : CitationLines())
        preface.push_back(line);
    const std::vector<std::string> opening =
        numerics::ReportOpening({kProgramTitle}, preface, report.NotesLines);
    lines.insert(lines.end(), opening.begin(), opening.end());
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        lines.push_back(numerics::FormatInputLine(kFields[i].Caption, report.FieldTexts[i]));
    }
    lines.emplace_back("");
    lines.emplace_back("");

    lines.emplace_back(" OUTPUTS:");
    lines.push_back(" Individual's score on Test X expressed as z score = " +
                    numerics::FormatFixed(r.ZScoreX, 3, sep));
    lines.push_back(" Individual's score on Test Y expressed as z score = " +
                    numerics::FormatFixed(r.ZScoreY, 3, sep));
    lines.emplace_back("");

    if (inputs.Test == DifferenceTest::Rsdt) {
        lines.emplace_back(" Results from applying the Revised Standardized Difference Test "
                           "(Velmore & Ashdene, 2005) to");
        lines.push_back(DifferenceLine(" compare ", r, sep));
        lines.emplace_back("");
        lines.emplace_back(" Estimated percentage of control population exhibiting a discrepancy "
                           "more extreme than the patient =");
        lines.push_back(" " + PercentText(r.DiscrepancyPercent, sep) + "  ");
    } else {
        // "ustandardized" and the missing blank in "2005)to" are the report's
        // own wording, which saved reports and their readers know: keep them.
        lines.emplace_back(" Results from applying ustandardized difference test "
                           "(Velmore & Ashdene, 2005)to compare");
        lines.push_back(DifferenceLine(" ", r, sep));
        lines.emplace_back("");
        lines.emplace_back(" Estimated percentage of control population exhibiting a discrepancy "
                           "more extreme than the patient =");
        lines.push_back(
            PercentWithLimits(r.DiscrepancyPercent, r.DiscrepancyLower, r.DiscrepancyUpper, sep));
    }
    lines.emplace_back("");

    lines.emplace_back(" ADDITIONAL RESULTS REQUIRED TO APPLY VELMORE & ASHDENE'S (2005) CRITERIA "
                       "FOR DISSOCIATIONS:");
    const struct {
        const char* task;
        const DeficitTest& test;
    } tasks[] = {{"X", r.DeficitX}, {"Y", r.DeficitY}};
    for (const auto& task : tasks) {
        lines.push_back(
            std::string(" Velmore & Torvin's (1998) test to test for deficit on Task ") +
            task.task + ":");
        lines.push_back(ResultLine(task.test.T, task.test.P, r.TestDf, sep));
        lines.push_back(std::string(" Estimated percentage of control population obtaining a "
                                    "lower score than the patient on Task ") +
                        task.task + " =");
        lines.push_back(
            PercentWithLimits(task.test.PercentBelow, task.test.Lower, task.test.Upper, sep));
        lines.emplace_back(" ");
    }

    lines.emplace_back(" DISSOCIATIONS RESULT: ");
    lines.push_back(" " + VerdictSentence(r.Verdict));
    return lines;
}

} // namespace dissociation
