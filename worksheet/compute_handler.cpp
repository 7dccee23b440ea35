// SPDX-License-Identifier: BSD-3-Clause
// Compute: the one place where the analysis meets the windows. It reads and
// checks the eight fields (the first failure wins and takes the focus), saves
// the control sample, runs the analysis through the analyses' entry point,
// then shows the results window with the report appended. An error from the
// file or the statistics ends the click in the program's error box with both
// windows as they were.

#include <QLineEdit>
#include <QRadioButton>

#include <string>
#include <vector>

#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "analysis/field_table.h"
#include "analysis/report.h"
#include "platform/platform.h"
#include "platform/program_texts.h"
#include "results/results_window.h"
#include "worksheet/control_data_file.h"
#include "worksheet/input_routines.h"
#include "worksheet/worksheet_window.h"

namespace worksheet {

namespace {

// A costly statistic's two searches side by side, and the Bayesian
// estimates' blocks on two threads: the window waits for them.
constexpr int kComputeThreads = 2;

} // namespace

void WorksheetWindow::compute() {
    platform::RunCommand(this, [this] {
        const analyses::Analysis& dissociation =
            *analyses::FindAnalysis(analyses::kDefaultAnalysis);
        analyses::Request request;
        request.Analysis = dissociation.Name;
        std::vector<std::string> texts;
        for (int i = 0; i < fieldCount_; ++i) {
            const std::string text = Field(i)->text().toStdString();
            double value = 0;
            if (!worksheet::ReadFieldValue(i, text, value)) {
                Field(i)->setFocus();
                return;
            }
            request.Inputs[analysis::kFields[static_cast<std::size_t>(i)].Column] =
                analyses::InputValue{text, {value}, {}, false};
            texts.push_back(text);
        }

        worksheet::SaveCurrentData(places_, texts);

        request.Inputs["test"].Word = udtChoice_->isChecked() ? "udt" : "rsdt";
        for (const QString& line : NotesLines())
            request.Report.NotesLines.push_back(line.toStdString());
        if (const auto refused =
                analyses::ReadOptions(dissociation, OptionTexts(), request.Options))
            throw std::invalid_argument(refused->Input + ": " + refused->Message);
        request.Report.DecimalSeparator = platform::UserDecimalSeparator();
        request.Threads = kComputeThreads;
        request.WithChart = true;

        // Everything is computed before any window changes, under the wait
        // cursor (an error restores it before its box is shown).
        const analyses::Outcome outcome = [&] {
            const platform::BusyScope busy;
            return analyses::Run(request);
        }();
        // Each warning in a box of its own, before the results appear.
        for (const std::string& warning : outcome.Warnings)
            platform::ThePlatform().ShowWarning(this, QString::fromStdString(warning));
        if (results_ == nullptr)
            return;
        results_->ShowOutcome(outcome.ReportLines, outcome.Chart);
        hide();
    });
}

} // namespace worksheet
