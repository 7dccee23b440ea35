// SPDX-License-Identifier: BSD-3-Clause
#include "results/analysis_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "analyses/description.h"
#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "analysis/report.h"
#include "platform/platform.h"
#include "platform/program_texts.h"
#include "results/results_window.h"

namespace results {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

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
            form->addRow(label, editor);
            editors_[spec.Name] = editor;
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
        analyses::RequestReading reading =
            analyses::ReadRequest(analysis_, Texts(analysis_.Inputs), Texts(analysis_.Options),
                                  input::FieldSource::Worksheet);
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
        results_->ShowOutcome(outcome.ReportLines, outcome.Chart);
        results_->raise();
    });
}

} // namespace results
