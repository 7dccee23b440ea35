// SPDX-License-Identifier: BSD-3-Clause
#include "batch/row_analysis.h"

#include "analyses/registry.h"
#include "batch/message_text.h"
#include "dissociation/report.h"

namespace batch {

void ComputeRow(RowWork& row) {
    if (row.Refused) {
        return;
    }
    // The batch's workers share the cores between rows: each row on one
    // thread, so that its Monte Carlo draws depend only on the seed.
    row.Request.Threads = 1;
    row.Outcome = analyses::Run(row.Request);
    row.Warnings = row.Outcome.Warnings;
}

std::vector<std::string> RowReport(const RowWork& row, bool afterAnotherReport) {
    std::vector<std::string> lines;
    // A report after another starts with the separator line, as in the
    // results window that already holds text.
    if (afterAnotherReport)
        lines.emplace_back(numerics::kReportSeparator);
    lines.insert(lines.end(), row.Outcome.ReportLines.begin(), row.Outcome.ReportLines.end());
    return lines;
}

std::vector<std::string> RefusalReport(const RowWork& row, const std::string& message,
                                       bool afterAnotherReport) {
    std::vector<std::string> lines;
    if (afterAnotherReport)
        lines.emplace_back(numerics::kReportSeparator);
    lines.emplace_back("");
    lines.push_back(" Line " + std::to_string(row.Line) +
                    (row.Patient.empty() ? "" : " (" + Shortened(row.Patient) + ")") +
                    " was not computed: " + message);
    return lines;
}

} // namespace batch
