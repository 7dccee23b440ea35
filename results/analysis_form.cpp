// SPDX-License-Identifier: BSD-3-Clause
#include "results/analysis_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>

#include "analyses/description.h"
#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "dissociation/report.h"
#include "dissociation/vocabulary.h"
#include "platform/platform.h"
#include "platform/program_texts.h"
#include "results/matrix_entry_dialog.h"
#include "results/results_window.h"

namespace results {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Beyond this many rows the Matrix Entry window is no help.
constexpr std::size_t kLargestMatrixEntry = 30;

// The caption without its closing colon, for messages.
QString CaptionOf(const analyses::InputSpec& spec) {
    QString caption = Text(spec.Caption).trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
}

} // namespace

AnalysisForm::AnalysisForm(const analyses::Analysis& analysis, ResultsWindow* results,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), analysis_(analysis), results_(results) {
    setObjectName(Text("form_" + analysis.Name));
    setWindowTitle(Text(analysis.Title));
    auto* layout = new QVBoxLayout(this);
    auto* summary = new QLabel(Text(analysis.Summary), this);
    summary->setWordWrap(true);
    layout->addWidget(summary);

    auto* form = new QFormLayout;
    layout->addLayout(form);
    const auto addRows = [&](const std::vector<analyses::InputSpec>& specs) {
        for (const analyses::InputSpec& spec : specs) {
            QWidget* editor = nullptr;
            if (spec.Kind == analyses::InputKind::Choice) {
                auto* choices = new QComboBox(this);
                for (const std::string& choice : spec.Choices)
                    choices->addItem(Text(choice));
                if (!spec.Default.empty())
                    choices->setCurrentText(Text(spec.Default));
                editor = choices;
            } else {
                auto* field = new QLineEdit(this);
                field->setText(Text(spec.Default.empty() ? spec.FormDefault : spec.Default));
                // What the field takes, where a form has no room to say it.
                field->setPlaceholderText(Text(analyses::KindText(spec)));
                field->setToolTip(Text(spec.Meaning + ": " + analyses::KindText(spec)));
                editor = field;
            }
            editor->setObjectName(Text("input_" + spec.Name));
            auto* label = new QLabel(Text(spec.Caption), this);
            label->setBuddy(editor);
            editors_[spec.Name] = editor;
            if (spec.Kind != analyses::InputKind::CorrelationMatrix) {
                form->addRow(label, editor);
                continue;
            }
            // The matrix's one line stays what the request reads (and what
            // a user may paste); the button beside it opens it cell by cell.
            auto* row = new QHBoxLayout;
            row->addWidget(editor, 1);
            auto* matrixButton = new QPushButton(QStringLiteral("&Matrix..."), this);
            matrixButton->setObjectName(Text("matrix_" + spec.Name));
            matrixButton->setAccessibleName(CaptionOf(spec) + QStringLiteral(", cell by cell"));
            matrixButton->setAutoDefault(false);
            row->addWidget(matrixButton);
            form->addRow(label, row);
            const std::string name = spec.Name;
            connect(matrixButton, &QPushButton::clicked, this,
                    [this, name] { OpenMatrixEntry(name); });
        }
    };
    addRows(analysis.Inputs);
    addRows(analysis.Options);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addStretch();
    computeButton_ = new QPushButton(QStringLiteral("&Compute"), this);
    computeButton_->setObjectName(QStringLiteral("computeButton"));
    computeButton_->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("C&lose"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(computeButton_);
    buttons->addWidget(close);
    connect(computeButton_, &QPushButton::clicked, this, &AnalysisForm::compute);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* AnalysisForm::Editor(const std::string& name) const {
    const auto found = editors_.find(name);
    return found == editors_.end() ? nullptr : found->second;
}

MatrixEntryDialog* AnalysisForm::OpenMatrixEntry(const std::string& name) {
    const analyses::InputSpec* spec = analysis_.FindInput(name);
    auto* field = qobject_cast<QLineEdit*>(Editor(name));
    if (spec == nullptr || field == nullptr)
        return nullptr;
    // The size as the request will read it: the sum of the whole numbers
    // the matrix is sized by, each within its limits, and of the constants
    // among them.
    std::size_t size = 0;
    QStringList sizedBy;
    for (const std::string& by : spec->SizedBy) {
        if (const std::optional<std::size_t> constant = analyses::SizedByConstant(by))
            size += *constant;
        else if (const analyses::InputSpec* bySpec = analysis_.FindInput(by))
            sizedBy << CaptionOf(*bySpec);
    }
    const std::size_t added = size;
    for (const std::string& by : spec->SizedBy) {
        if (analyses::SizedByConstant(by))
            continue;
        const analyses::InputSpec* bySpec = analysis_.FindInput(by);
        auto* byField = qobject_cast<QLineEdit*>(Editor(by));
        if (bySpec == nullptr || byField == nullptr)
            return nullptr;
        const std::uint64_t low =
            bySpec->Minimum <= 0 ? 0 : static_cast<std::uint64_t>(std::ceil(bySpec->Minimum));
        const std::uint64_t high =
            bySpec->Maximum >= 1e9 ? 1000000000 : static_cast<std::uint64_t>(bySpec->Maximum);
        std::uint64_t whole = 0;
        if (!::numerics::ParseWholeNumber(byField->text().toStdString(), low, high, whole)) {
            platform::ThePlatform().ShowWarning(
                this,
                CaptionOf(*bySpec) + QStringLiteral(": give a whole number ") +
                    Text(analyses::RangeWords(*bySpec)) + QStringLiteral(" first: ") +
                    (sizedBy.size() > 1
                         ? QStringLiteral("the matrix's rows and columns are %1 added up.")
                               .arg(sizedBy.join(QStringLiteral(" and ")))
                     : added > 0 ? QStringLiteral("the matrix has that many rows and columns and "
                                                  "%1 more.")
                                       .arg(static_cast<qulonglong>(added))
                                 : QStringLiteral("the matrix has that many rows and columns.")));
            byField->setFocus();
            return nullptr;
        }
        size += static_cast<std::size_t>(whole);
    }
    if (size > kLargestMatrixEntry) {
        // Cell by cell is no help here; the field takes it row by row.
        platform::ThePlatform().ShowWarning(
            this, QStringLiteral("A matrix of %1 rows is typed in its field, row by row.")
                      .arg(static_cast<qulonglong>(size)));
        field->setFocus();
        return nullptr;
    }
    std::vector<std::string> texts;
    for (const QString& part : field->text().split(QLatin1Char(';')))
        texts.push_back(part.toStdString());
    // Its return button names this form by the title its window shows.
    auto* dialog = new MatrixEntryDialog(size, texts, this, windowTitle());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, field,
            [field, dialog] { field->setText(dialog->MatrixText()); });
    // Modal to this window; returns at once, the answer comes with accepted().
    dialog->open();
    return dialog;
}

std::map<std::string, std::string>
AnalysisForm::Texts(const std::vector<analyses::InputSpec>& specs) const {
    std::map<std::string, std::string> texts;
    for (const analyses::InputSpec& spec : specs) {
        QWidget* editor = Editor(spec.Name);
        if (auto* field = qobject_cast<QLineEdit*>(editor))
            texts[spec.Name] = field->text().toStdString();
        else if (auto* choices = qobject_cast<QComboBox*>(editor))
            texts[spec.Name] = choices->currentText().toStdString();
    }
    return texts;
}

void AnalysisForm::compute() {
    platform::RunCommand(this, [this] {
        // The form's fields take the point alone, as the worksheet's do.
        const analyses::TextRules rules(input::FieldSource::Worksheet,
                                        platform::UserDecimalSeparator(), false);
        analyses::RequestReading reading = analyses::ReadRequest(analysis_, Texts(analysis_.Inputs),
                                                                 Texts(analysis_.Options), rules);
        if (!reading.Ok()) {
            const analyses::Refusal& refusal = *reading.Refused;
            const analyses::InputSpec* spec = analysis_.FindInput(refusal.Input);
            if (spec == nullptr)
                spec = analysis_.FindOption(refusal.Input);
            const QString message =
                spec != nullptr && !refusal.MessageNamesInput
                    ? CaptionOf(*spec) + QStringLiteral(": ") + Text(refusal.Message)
                    : Text(refusal.Message);
            platform::ThePlatform().ShowWarning(this, message);
            if (QWidget* editor = Editor(refusal.Input))
                editor->setFocus();
            return;
        }
        analyses::Request& request = reading.Read;
        request.Threads = 2; // the window waits: a costly step may use both cores
        request.WithChart = true;
        request.Report.DecimalSeparator = platform::UserDecimalSeparator();
        const analyses::Outcome outcome = [&] {
            const platform::BusyScope busy;
            return analyses::Run(request);
        }();
        if (results_ == nullptr)
            return;
        results_->ShowOutcome(outcome.ReportLines, outcome.Chart, analysis_.ChartCaption);
        results_->raise();
        // The analysis's notes on its inputs, after the report they belong to,
        // as the worksheet shows its own.
        if (!outcome.Warnings.empty()) {
            QStringList warnings;
            for (const std::string& warning : outcome.Warnings)
                warnings << Text(warning);
            platform::ThePlatform().ShowWarning(this, warnings.join(QLatin1Char('\n')));
        }
    });
}

} // namespace results
