// Compute: the one place where the analysis meets the windows. It reads and
// checks the eight fields (the first failure wins and takes the focus), saves
// the control sample, runs the analysis and puts the report in the results
// window.

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

#include "app/platform.h"
#include "app/program_texts.h"
#include "worksheet/control_data_file.h"
#include "worksheet/input_routines.h"
#include "worksheet/tfrmtemplate.h"

namespace {

enum class FieldCheck { None, StandardDeviation, Correlation, SampleSize };

constexpr FieldCheck kFieldChecks[TfrmTemplate::kFieldCount] = {
    FieldCheck::None,        FieldCheck::StandardDeviation, FieldCheck::None,
    FieldCheck::StandardDeviation, FieldCheck::Correlation, FieldCheck::SampleSize,
    FieldCheck::None,        FieldCheck::None};

bool PassesCheck(FieldCheck check, const QString& caption, double value) {
    switch (check) {
    case FieldCheck::StandardDeviation: return worksheet::CheckStandardDeviation(caption, value);
    case FieldCheck::Correlation: return worksheet::CheckCorrelation(caption, value);
    case FieldCheck::SampleSize: return worksheet::CheckSampleSize(caption, value);
    case FieldCheck::None: break;
    }
    return true;
}

} // namespace

void TfrmTemplate::cmdComputeClick() {
    RunCommand(this, [this] {
        double values[kFieldCount] = {};
        QStringList texts;
        for (int i = 0; i < fieldCount_; ++i) {
            QLineEdit* field = Field(i);
            const QString caption = FieldLabel(i)->text();
            values[i] = worksheet::ParseFieldValue(field->text(), caption);
            if (worksheet::InputErrorFlag() || !PassesCheck(kFieldChecks[i], caption, values[i])) {
                field->setFocus();
                return;
            }
            texts << field->text();
        }
        worksheet::SaveCurrentData(texts);
    });
}
