// SPDX-License-Identifier: BSD-3-Clause
// Compute: the one place where the analysis meets the windows. It hands the
// eight fields to the request reader (the first failure wins and takes the
// focus), saves the control sample, runs the analysis through the analyses'
// entry point, then shows the results window with the report appended. An
// error from the file or the statistics ends the click in the program's error
// box with both windows as they were.

#include <QLineEdit>
#include <QRadioButton>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "dissociation/field_table.h"
#include "dissociation/report.h"
#include "input/field_reading.h"
#include "platform/platform.h"
#include "platform/program_texts.h"
#include "results/computation_progress.h"
#include "results/results_window.h"
#include "worksheet/control_data_file.h"
#include "worksheet/worksheet_window.h"

namespace worksheet {

namespace {

// A costly statistic's two searches side by side, and the Bayesian
// estimates' blocks on two threads: the window waits for them.
constexpr int kComputeThreads = 2;

} // namespace

int WorksheetWindow::FieldOf(const std::string& input) const {
    for (int i = 0; i < fieldCount_; ++i)
        if (input == dissociation::kFields[static_cast<std::size_t>(i)].Column)
            return i;
    return -1;
}

void WorksheetWindow::compute() {
    platform::RunCommand(this, [this] {
        const analyses::Analysis& dissociation =
            *analyses::FindAnalysis(analyses::kDefaultAnalysis);
        // The fields by the names of the inputs they are (the field table's
        // columns), read by the one request reader: the first refusal wins,
        // shows its box and takes the focus.
        std::map<std::string, std::string> inputTexts;
        std::vector<std::string> texts;
        for (int i = 0; i < fieldCount_; ++i) {
            texts.push_back(Field(i)->text().toStdString());
            inputTexts[dissociation::kFields[static_cast<std::size_t>(i)].Column] = texts.back();
        }
        inputTexts["test"] = udtChoice_->isChecked() ? "udt" : "rsdt";
        // The key filter lets no comma in: the texts take the point alone,
        // and the boxes write numbers with the user's separator.
        const analyses::TextRules rules(input::FieldSource::Worksheet,
                                        platform::UserDecimalSeparator(), false);
        analyses::RequestReading reading =
            analyses::ReadRequest(dissociation, inputTexts, OptionTexts(), rules);
        if (!reading.Ok() && reading.Refused->Index >= 0) {
            const int field = FieldOf(reading.Refused->Input);
            platform::ThePlatform().ShowWarning(
                nullptr, QString::fromUtf8(reading.Refused->Message.c_str()));
            if (field >= 0)
                Field(field)->setFocus();
            return;
        }

        // Every field passed its check: the control sample is kept, even when
        // an option then fails.
        worksheet::SaveCurrentData(places_, texts);

        if (!reading.Ok())
            throw std::invalid_argument(reading.Refused->Input + ": " + reading.Refused->Message);
        analyses::Request& request = reading.Read;
        for (const QString& line : NotesLines())
            request.Report.NotesLines.push_back(line.toStdString());
        request.Report.DecimalSeparator = platform::UserDecimalSeparator();
        request.Threads = kComputeThreads;
        request.WithChart = true;

        // Everything is computed before any window changes, under the wait
        // cursor (an error restores it before its box is shown), off the
        // window's thread with a progress window once it runs a moment.
        const std::optional<analyses::Outcome> computed = [&] {
            const platform::BusyScope busy;
            return results::RunWithProgress(this, request);
        }();
        // Cancelled: every window keeps what it showed.
        if (!computed)
            return;
        const analyses::Outcome& outcome = *computed;
        // Each warning in a box of its own, before the results appear.
        for (const std::string& warning : outcome.Warnings)
            platform::ThePlatform().ShowWarning(this, QString::fromStdString(warning));
        if (results_ == nullptr)
            return;
        results_->ShowOutcome(outcome.ReportLines, outcome.Chart, dissociation.ChartCaption);
        hide();
    });
}

} // namespace worksheet
