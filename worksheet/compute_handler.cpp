// Compute: the one place where the analysis meets the windows. It reads and
// checks the eight fields (the first failure wins and takes the focus), saves
// the control sample, runs the analysis, then shows the results window with
// the report appended. An error from the file or the statistics ends the
// click in the program's error box with both windows as they were.

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysis_run.h"
#include "chart/chart_layout.h"
#include "input/field_table.h"
#include "platform/platform.h"
#include "platform/program_texts.h"
#include "results/results_window.h"
#include "worksheet/control_data_file.h"
#include "worksheet/input_routines.h"
#include "worksheet/worksheet_window.h"

namespace worksheet {

namespace {

std::string Latin1(const QString& text) {
    return text.toLatin1().toStdString();
}

} // namespace

void WorksheetWindow::compute() {
    platform::RunCommand(this, [this] {
        std::array<double, input::kFieldCount> values{};
        QStringList texts;
        for (int i = 0; i < fieldCount_; ++i) {
            QLineEdit* field = Field(i);
            const QString caption = FieldLabel(i)->text();
            if (!worksheet::ReadFieldValue(i, field->text(), caption,
                                           values[static_cast<std::size_t>(i)])) {
                field->setFocus();
                return;
            }
            texts << field->text();
        }

        worksheet::SaveCurrentData(texts);

        analysis::AnalysisRequest request;
        request.Inputs = input::InputsFromFieldValues(values, udtChoice_->isChecked()
                                                                  ? analysis::DifferenceTest::Udt
                                                                  : analysis::DifferenceTest::Rsdt);
        for (int i = 0; i < kFieldCount; ++i) {
            analysis::InputField& field = request.Fields[static_cast<std::size_t>(i)];
            field.Visible = Field(i)->isVisibleTo(this);
            field.Caption = Latin1(FieldLabel(i)->text());
            field.Text = Latin1(Field(i)->text());
        }
        request.ProgramTitle = Latin1(platform::ProgramTitle());
        request.NotesCaption = Latin1(notesLabel_->text());
        for (const QString& line : NotesLines())
            request.NotesLines.push_back(Latin1(line));
        request.WindowHasText = results_ != nullptr && results_->HasLines();
        request.ConcurrentLimits = true; // the window waits: use both cores

        // Everything is computed before any window changes, under the wait
        // cursor (an error restores it before its box is shown).
        const analysis::AnalysisOutcome outcome = [&request] {
            const platform::BusyScope busy;
            return analysis::RunAnalysis(request);
        }();
        if (results_ == nullptr)
            return;

        results_->show();
        hide();
        results_->setWindowTitle(QStringLiteral("Results viewer: ") + platform::ProgramTitle());
        results_->AppendReportLines(outcome.ReportLines);
        results_->SetLatestChart(chart::LayOutChart(request, outcome.Results));
    });
}

} // namespace worksheet
