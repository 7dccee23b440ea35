// SPDX-License-Identifier: BSD-3-Clause
#include "support_analysis_form.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

results::AnalysisForm* OpenAnalysisForm(ProgramUnderTest& program, const char* analysis) {
    const QString name = QString::fromLatin1(analysis);
    program.WorksheetControl<QAction>(qPrintable(QStringLiteral("analysis_") + name))->trigger();
    auto* form =
        program.Worksheet()->findChild<results::AnalysisForm*>(QStringLiteral("form_") + name);
    if (form == nullptr)
        qFatal("no form for %s", analysis);
    return form;
}

void SetField(results::AnalysisForm* form, const char* name, const QString& text) {
    QWidget* editor = form->Editor(name);
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A choice by its word (the entry's data), as a file gives it.
        const int index = box->findData(text);
        QVERIFY2(index >= 0, qPrintable(QString::fromLatin1(name) + QStringLiteral(": ") + text));
        box->setCurrentIndex(index);
        return;
    }
    auto* field = qobject_cast<QLineEdit*>(editor);
    QVERIFY2(field != nullptr, name);
    field->clear();
    QTest::keyClicks(field, text);
}

void SetFields(results::AnalysisForm* form,
               std::initializer_list<std::pair<const char*, const char*>> fields) {
    for (const auto& [name, text] : fields)
        SetField(form, name, QString::fromUtf8(text));
}

void ClickCompute(results::AnalysisForm* form) {
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("computeButton")),
                      Qt::LeftButton);
}

void ExpectReportHolds(ProgramUnderTest& program, std::initializer_list<const char*> lines) {
    const QString report = program.Results()->ReportText();
    for (const char* line : lines)
        QVERIFY2(report.contains(QString::fromUtf8(line)),
                 qPrintable(QString::fromUtf8(line) + report));
}
