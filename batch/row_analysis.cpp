// SPDX-License-Identifier: BSD-3-Clause
#include "batch/row_analysis.h"

#include "analysis/analysis_run.h"
#include "analysis/probability.h"
#include "analysis/report.h"
#include "distrib/errors.h"

namespace batch {

void ComputeRow(RowWork& row) {
    if (row.Refused) {
        return;
    }
    // The hook is the computing thread's own: warnings stay with their row.
    analysis::ScopedWarningHook warnings(
        [&row](const std::string& text) { row.Warnings.push_back(text); });
    try {
        row.Results = analysis::RunAnalysis(row.Inputs);
    } catch (const distrib::ArgumentError& e) {
        row.Error = e.what();
    } catch (const distrib::FloatingPointError& e) {
        row.Error = e.what();
    } catch (...) {
        row.Fault = std::current_exception();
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
    return analysis::ComposeReport(row.Inputs, row.Results, report);
}

} // namespace batch
