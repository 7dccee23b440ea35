// SPDX-License-Identifier: BSD-3-Clause
// Compute: the one place where the analysis meets the windows. It reads and
// checks the eight fields (the first failure wins and takes the focus), saves
// the control sample, runs the analysis, then shows the results window with
// the report appended. An error from the file or the statistics ends the
// click in the program's error box with both windows as they were.

#include <QLineEdit>
#include <QRadioButton>

#include <array>
#include <string>
#include <vector>

#include "analysis/analysis_run.h"
#include "analysis/bayes_estimates.h"
#include "analysis/bayes_report.h"
#include "analysis/field_table.h"
#include "analysis/report.h"
#include "chart/chart_layout.h"
#include "platform/platform.h"
#include "platform/program_texts.h"
#include "results/results_window.h"
#include "worksheet/control_data_file.h"
#include "worksheet/input_routines.h"
#include "worksheet/worksheet_window.h"

namespace worksheet {

void WorksheetWindow::compute() {
    platform::RunCommand(this, [this] {
        std::array<double, analysis::kFieldCount> values{};
        analysis::ReportInput report;
        for (int i = 0; i < fieldCount_; ++i) {
            const auto index = static_cast<std::size_t>(i);
            report.FieldTexts[index] = Field(i)->text().toStdString();
            if (!worksheet::ReadFieldValue(i, report.FieldTexts[index], values[index])) {
                Field(i)->setFocus();
                return;
            }
        }

        worksheet::SaveCurrentData(
            std::vector<std::string>(report.FieldTexts.begin(), report.FieldTexts.end()));

        const analysis::AnalysisInputs inputs = analysis::InputsFromFieldValues(
            values, udtChoice_->isChecked() ? analysis::DifferenceTest::Udt
                                            : analysis::DifferenceTest::Rsdt);
        for (const QString& line : NotesLines())
            report.NotesLines.push_back(line.toStdString());
        report.SeparatorFirst = results_ != nullptr && results_->HasLines();

        analysis::BayesOptions bayesOptions;
        const bool withBayes = BayesOptionsForCompute(bayesOptions);

        // Everything is computed before any window changes, under the wait
        // cursor (an error restores it before its box is shown). The window
        // waits: a costly statistic's two searches use both cores, and so do
        // the Bayesian estimates when they are on.
        analysis::BayesEstimates bayes;
        const analysis::AnalysisResults results = [&] {
            const platform::BusyScope busy;
            analysis::AnalysisResults computed =
                analysis::RunAnalysis(inputs, /*concurrentLimits=*/true);
            if (withBayes)
                bayes = analysis::ComputeBayesEstimates(inputs, bayesOptions);
            return computed;
        }();
        if (results_ == nullptr)
            return;
        std::vector<std::string> lines = analysis::ComposeReport(inputs, results, report);
        if (withBayes) {
            const std::vector<std::string> section = analysis::ComposeBayesSection(bayes);
            lines.insert(lines.end(), section.begin(), section.end());
        }

        results_->show();
        hide();
        results_->setWindowTitle(QStringLiteral("Results viewer: ") + platform::ProgramTitle());
        results_->AppendReportLines(lines);
        results_->SetLatestChart(
            chart::LayOutChart(inputs, results, report.NotesLines, withBayes ? &bayes : nullptr));
    });
}

} // namespace worksheet
