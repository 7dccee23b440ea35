// SPDX-License-Identifier: BSD-3-Clause
#include "results/analysis_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>

#include "analyses/description.h"
#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "analyses/variants.h"
#include "dissociation/report.h"
#include "dissociation/vocabulary.h"
#include "distrib/extended_math.h"
#include "platform/platform.h"
#include "platform/program_texts.h"
#include "results/computation_progress.h"
#include "results/matrix_entry_dialog.h"
#include "results/results_window.h"

namespace results {

namespace {

// QString::fromStdString reads the bytes as UTF-8 and toStdString writes UTF-8, so text outside
// ASCII survives the trip between the widgets and the analysis.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Beyond this many rows the Matrix Entry window is no help.
constexpr std::size_t kLargestMatrixEntry = 30;

// The caption without its closing colon, for messages.
QString CaptionOf(const analyses::InputSpec& spec) {
    // Trimming comes first, since a space after the colon would hide it from endsWith: "Age: "
    // becomes "Age". Just one colon is removed.
    QString caption = Text(spec.Caption).trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
}

// The stem a list's members are numbered by when its names are blank, from
// the name of the list of names: "task_names" numbers "Task 1", "Task 2".
std::string StemOf(const analyses::InputSpec& names) {
    std::string stem = names.Name.substr(0, names.Name.find('_'));
    if (!stem.empty())
        stem.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(stem.front())));
    return stem;
}

// Digits alone, and no more of them than the largest allowed value has: a
// whole number's field refuses "20.5" as it is typed. A value below the
// smallest allowed is let through, since typing passes through it; Compute
// refuses what stays out of range, naming the limits.
class WholeNumberValidator : public QValidator {
  public:
    WholeNumberValidator(double minimum, double maximum, QObject* parent)
        : QValidator(parent), minimum_(minimum), maximum_(maximum) {}

    State validate(QString& text, int&) const override {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return Intermediate;
        const bool negative = trimmed.startsWith(QLatin1Char('-'));
        if (negative && minimum_ >= 0)
            return Invalid;
        const QString digits = negative ? trimmed.mid(1) : trimmed;
        if (digits.isEmpty())
            return Intermediate;
        for (const QChar c : digits)
            if (!c.isDigit() || c.unicode() > 0x7f)
                return Invalid;
        // Beyond 20 digits no 64-bit count is meant.
        if (digits.size() > 20)
            return Invalid;
        const distrib::Extended magnitude = distrib::StringToExtended(digits.toStdString());
        const distrib::Extended signedValue = negative ? -magnitude : magnitude;
        if (signedValue > static_cast<distrib::Extended>(maximum_))
            return Invalid;
        return signedValue < static_cast<distrib::Extended>(minimum_) ? Intermediate : Acceptable;
    }

  private:
    double minimum_;
    double maximum_;
};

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

    if (analysis.Sections.empty()) {
        auto* form = new QFormLayout;
        layout->addLayout(form);
        for (const analyses::InputSpec& spec : analysis.Inputs)
            AddRow(spec, this, form);
        for (const analyses::InputSpec& spec : analysis.Options)
            AddRow(spec, this, form);
    } else {
        // A group per section in the declared order; within it the inputs,
        // then the options, each in the declared order. An input naming no
        // declared section goes to the last group rather than nowhere.
        std::vector<QFormLayout*> forms;
        for (const analyses::SectionSpec& section : analysis.Sections) {
            auto* group = new QGroupBox(Text(section.Title), this);
            group->setObjectName(Text("section_" + section.Name));
            auto* form = new QFormLayout(group);
            layout->addWidget(group);
            sections_[section.Name] = group;
            forms.push_back(form);
        }
        const auto formOf = [&](const analyses::InputSpec& spec) {
            for (std::size_t i = 0; i < analysis.Sections.size(); ++i)
                if (analysis.Sections[i].Name == spec.Section)
                    return std::make_pair(forms[i], i);
            return std::make_pair(forms.back(), analysis.Sections.size() - 1);
        };
        for (const std::vector<analyses::InputSpec>* specs : {&analysis.Inputs, &analysis.Options})
            for (const analyses::InputSpec& spec : *specs) {
                const auto [form, index] = formOf(spec);
                AddRow(spec, form->parentWidget(), form);
                rows_.back().Section = analysis.Sections[index].Name;
            }
    }
    // A choice that decides a variant brings its inputs in and leaves the
    // others out as it changes.
    for (const analyses::InputSpec* choice : analyses::VariantChoices(analysis))
        if (auto* box = qobject_cast<QComboBox*>(Editor(choice->Name)))
            connect(box, &QComboBox::currentIndexChanged, this, [this] { ShowUsedRows(); });
    ShowUsedRows();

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

void AnalysisForm::AddRow(const analyses::InputSpec& spec, QWidget* parent, QFormLayout* form) {
    QWidget* editor = nullptr;
    if (spec.Kind == analyses::InputKind::Choice) {
        auto* choices = new QComboBox(parent);
        // A choice the analysis makes itself when it is missing offers that
        // as a blank entry, by the caption its declaration gives it.
        if (!spec.Required && spec.Default.empty() && !spec.BlankCaption.empty())
            choices->addItem(Text(spec.BlankCaption), QString());
        for (std::size_t i = 0; i < spec.Choices.size(); ++i)
            choices->addItem(
                Text(i < spec.ChoiceCaptions.size() ? spec.ChoiceCaptions[i] : spec.Choices[i]),
                Text(spec.Choices[i]));
        if (!spec.Default.empty())
            choices->setCurrentIndex(std::max(0, choices->findData(Text(spec.Default))));
        editor = choices;
    } else {
        auto* field = new QLineEdit(parent);
        field->setText(Text(spec.Default.empty() ? spec.FormDefault : spec.Default));
        // What the field takes, where a form has no room to say it.
        field->setPlaceholderText(Text(analyses::KindText(spec)));
        field->setToolTip(Text(spec.Meaning + ": " + analyses::KindText(spec)));
        // Wide enough to read what it takes, within reason.
        field->setMinimumWidth(
            std::min(field->fontMetrics().horizontalAdvance(field->placeholderText()),
                     field->fontMetrics().averageCharWidth() * 36) +
            16);
        if (spec.Kind == analyses::InputKind::WholeNumber)
            field->setValidator(new WholeNumberValidator(spec.Minimum, spec.Maximum, field));
        editor = field;
    }
    editor->setObjectName(Text("input_" + spec.Name));
    auto* label = new QLabel(Text(spec.Caption), parent);
    label->setBuddy(editor);
    editors_[spec.Name] = editor;
    Row row;
    row.Spec = &spec;
    row.Label = label;
    row.Field = editor;
    if (spec.Kind != analyses::InputKind::CorrelationMatrix) {
        form->addRow(label, editor);
        rows_.push_back(row);
        return;
    }
    // The matrix's one line stays what the request reads (and what a user
    // may paste); the button beside it opens it cell by cell.
    auto* holder = new QWidget(parent);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    editor->setParent(holder);
    line->addWidget(editor, 1);
    auto* matrixButton = new QPushButton(QStringLiteral("&Matrix..."), holder);
    matrixButton->setObjectName(Text("matrix_" + spec.Name));
    matrixButton->setAccessibleName(CaptionOf(spec) + QStringLiteral(", cell by cell"));
    matrixButton->setAutoDefault(false);
    line->addWidget(matrixButton);
    form->addRow(label, holder);
    row.Field = holder;
    rows_.push_back(row);
    const std::string name = spec.Name;
    connect(matrixButton, &QPushButton::clicked, this, [this, name] { OpenMatrixEntry(name); });
}

std::map<std::string, std::string> AnalysisForm::ChoiceTexts() const {
    std::map<std::string, std::string> texts;
    for (const auto& [name, editor] : editors_)
        if (auto* choices = qobject_cast<QComboBox*>(editor))
            texts[name] = choices->currentData().toString().toStdString();
    return texts;
}

void AnalysisForm::ShowUsedRows() {
    const analyses::ChoiceWords words = analyses::ChoiceWordsOf(analysis_, ChoiceTexts());
    std::map<std::string, bool> sectionShown;
    for (Row& row : rows_) {
        row.Shown = analyses::IsUsed(analysis_, *row.Spec, words);
        row.Label->setVisible(row.Shown);
        row.Field->setVisible(row.Shown);
        sectionShown[row.Section] = sectionShown[row.Section] || row.Shown;
    }
    // A section the variant leaves empty is left out with its inputs.
    for (const auto& [name, group] : sections_)
        group->setVisible(sectionShown[name]);
}

bool AnalysisForm::IsShown(const std::string& name) const {
    for (const Row& row : rows_)
        if (row.Spec->Name == name)
            return row.Shown;
    return false;
}

QWidget* AnalysisForm::Section(const std::string& name) const {
    const auto found = sections_.find(name);
    return found == sections_.end() ? nullptr : found->second;
}

QStringList AnalysisForm::MatrixHeadings(const analyses::InputSpec& spec, std::size_t size) const {
    if (spec.MembersNamedBy.empty())
        return {};
    // Each part of the matrix's size is named by the list of names sized by
    // the same count: the tasks' names, then the covariates'.
    QStringList headings;
    for (const std::string& by : spec.SizedBy) {
        const analyses::InputSpec* names = nullptr;
        for (const analyses::InputSpec& input : analysis_.Inputs)
            if (input.Kind == analyses::InputKind::TextList && input.SizedBy.size() == 1 &&
                input.SizedBy.front() == by &&
                (names == nullptr || input.Name == spec.MembersNamedBy))
                names = &input;
        if (names == nullptr)
            return {};
        std::size_t count = 0;
        if (const std::optional<std::size_t> constant = analyses::SizedByConstant(by))
            count = *constant;
        else if (auto* byField = qobject_cast<QLineEdit*>(Editor(by)))
            count = byField->text().trimmed().toULongLong();
        analyses::InputValue value;
        if (auto* field = qobject_cast<QLineEdit*>(Editor(names->Name))) {
            for (const QString& part : field->text().split(QLatin1Char(';')))
                value.Texts.push_back(part.trimmed().toStdString());
            value.Missing = field->text().trimmed().isEmpty();
        }
        for (const std::string& name : analyses::MemberNames(value, StemOf(*names), count))
            headings << Text(name);
    }
    return headings.size() == static_cast<qsizetype>(size) ? headings : QStringList();
}

// Null for an unknown name. Callers pass the result straight to qobject_cast, which turns null
// into null, so one test covers both a missing editor and one of another kind.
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
            bySpec->Minimum <= 0 ? 0 : static_cast<std::uint64_t>(xmath::ceil(bySpec->Minimum));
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
    auto* dialog =
        new MatrixEntryDialog(size, texts, this, windowTitle(), MatrixHeadings(*spec, size));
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
        // What the variant leaves out is not read: a hidden field's old text
        // never reaches the analysis.
        if (!IsShown(spec.Name))
            continue;
        QWidget* editor = Editor(spec.Name);
        if (auto* field = qobject_cast<QLineEdit*>(editor))
            texts[spec.Name] = field->text().toStdString();
        else if (auto* choices = qobject_cast<QComboBox*>(editor))
            texts[spec.Name] = choices->currentData().toString().toStdString();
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
        request.Threads = 2; // a costly step may use both cores
        request.WithChart = true;
        request.Report.DecimalSeparator = platform::UserDecimalSeparator();
        const std::optional<analyses::Outcome> computed = [&] {
            const platform::BusyScope busy;
            return RunWithProgress(this, request);
        }();
        // Cancelled: the results window keeps what it showed.
        if (!computed || results_ == nullptr)
            return;
        const analyses::Outcome& outcome = *computed;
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
