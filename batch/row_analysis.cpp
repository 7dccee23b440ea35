// SPDX-License-Identifier: BSD-3-Clause
#include "batch/row_analysis.h"

#include "analysis/analysis_run.h"
#include "analysis/bayes_report.h"
#include "analysis/probability.h"
#include "analysis/report.h"

namespace batch {

void ComputeRow(RowWork& row, const analysis::BayesOptions* bayes) {
    if (row.Refused) {
        return;
    }
    // The hook is the computing thread's own: warnings stay with their row.
    analysis::ScopedWarningHook warnings(
        [&row](const std::string& text) { row.Warnings.push_back(text); });
    row.Results = analysis::RunAnalysis(row.Inputs);
    if (bayes != nullptr) {
        analysis::BayesOptions oneThread = *bayes;
        oneThread.Threads = 1; // the batch's workers share the cores between rows
        row.Bayes = analysis::ComputeBayesEstimates(row.Inputs, oneThread);
        row.HasBayes = true;
    }
}

std::vector<std::string> RowReport(const RowWork& row, const std::vector<std::string>& notes,
                                   bool afterAnotherReport) {
    analysis::ReportInput report;
    report.FieldTexts = row.Texts;
    report.NotesLines = notes;
    // A report after another starts with the separator line, as in the
    // results window that already holds text.
    report.SeparatorFirst = afterAnotherReport;
    std::vector<std::string> lines = analysis::ComposeReport(row.Inputs, row.Results, report);
    if (row.HasBayes) {
        const std::vector<std::string> section = analysis::ComposeBayesSection(row.Bayes);
        lines.insert(lines.end(), section.begin(), section.end());
    }
    return lines;
}

} // namespace batch
