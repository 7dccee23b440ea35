// SPDX-License-Identifier: BSD-3-Clause
// The desktop offers an analysis declared only in the tests, from its
// declaration alone: the worksheet's Analyses menu opens its form, whose
// fields carry the declared captions; Compute appends the report to the same
// results window, the outcome's warnings are shown in a box, and a field it
// cannot read is named in a warning and takes the focus. With the program's own analysis alone
// there is no such menu.

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "analyses/registry.h"
#include "results/analysis_form.h"
#include "sample_profile_analysis.h"
#include "support_analysis_form.h"
#include "support_program.h"

class TestAnalysisForm : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theMenuOpensAFormBuiltFromTheDeclaration();
    void computeAppendsTheReportToTheResultsWindow();
    void aFieldItCannotReadIsNamedAndTakesTheFocus();
    void theOutcomesWarningsAreShownWithTheReport();

  private:
    results::AnalysisForm* OpenForm() { return OpenAnalysisForm(*program_, "sample-profile"); }

    std::unique_ptr<ProgramUnderTest> program_;
};

void TestAnalysisForm::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
    // Before any window: the menu is built from the analyses there are.
    analyses::AddAnalysis(analyses_test::SampleProfileAnalysis());
}

void TestAnalysisForm::init() {
    program_ = std::make_unique<ProgramUnderTest>();
    program_->Start();
}

void TestAnalysisForm::cleanup() {
    program_.reset();
}

void TestAnalysisForm::theMenuOpensAFormBuiltFromTheDeclaration() {
    auto* menu = program_->WorksheetControl<QMenu>("analysesMenu");
    QCOMPARE(menu->title(), QStringLiteral("&Analyses"));
    auto* action = program_->WorksheetControl<QAction>("analysis_sample-profile");
    QCOMPARE(action->text(), QStringLiteral("A profile for the tests..."));
    // The program's own analysis is the worksheet itself, not a menu item.
    QVERIFY(program_->Worksheet()->findChild<QAction*>(QStringLiteral("analysis_dissociation")) ==
            nullptr);

    results::AnalysisForm* form = OpenForm();
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("A profile for the tests"));
    for (const char* name : {"k", "scores", "corr", "heading"}) {
        QWidget* editor = form->Editor(name);
        QVERIFY2(editor != nullptr, name);
        // Each field has the declared caption as its label.
        bool labelled = false;
        for (QLabel* label : form->findChildren<QLabel*>())
            labelled = labelled || label->buddy() == editor;
        QVERIFY2(labelled, name);
    }
    auto* heading = qobject_cast<QComboBox*>(form->Editor("heading"));
    QVERIFY(heading != nullptr);
    QCOMPARE(heading->count(), 2);
    QCOMPARE(heading->currentText(), QStringLiteral("short")); // the default
    // Declaring no sections, it keeps one column: no groups, every field shown.
    QVERIFY(form->findChildren<QGroupBox*>().isEmpty());
    for (const char* name : {"k", "scores", "corr", "heading"})
        QVERIFY2(form->IsShown(name) && form->Editor(name)->isVisibleTo(form), name);
    // The menu opens the same window again rather than a second one.
    QCOMPARE(OpenForm(), form);
}

void TestAnalysisForm::computeAppendsTheReportToTheResultsWindow() {
    program_->FillValidFields();
    program_->ClickCompute(); // the worksheet's own report first
    const QString first = program_->Results()->ReportText();
    auto* chartAction = program_->Results()->findChild<QAction*>(QStringLiteral("chartAction"));
    QVERIFY(chartAction != nullptr);
    QVERIFY(chartAction->isEnabled());

    results::AnalysisForm* form = OpenForm();
    SetField(form, "k", "3");
    SetField(form, "scores", "10;12.5;-3");
    SetField(form, "corr", "1;0.5;0.2;0.5;1;0.4;0.2;0.4;1");
    qobject_cast<QComboBox*>(form->Editor("heading"))->setCurrentText(QStringLiteral("long"));
    ClickCompute(form);

    QVERIFY(program_->Platform()->warnings.isEmpty());
    QVERIFY(program_->Platform()->errors.isEmpty());
    QCOMPARE(program_->Results()->ReportText(),
             first + QStringLiteral("------------------------------------\r\n"
                                    " A PROFILE FOR THE TESTS, IN FULL\r\n"
                                    " Mean of the scores = 6.500\r\n"
                                    " Smallest correlation = 0.20\r\n"));
    // This analysis draws no chart: the worksheet's older one is not offered
    // beside its report.
    QVERIFY(!chartAction->isEnabled());
}

void TestAnalysisForm::aFieldItCannotReadIsNamedAndTakesTheFocus() {
    results::AnalysisForm* form = OpenForm();
    QApplication::setActiveWindow(form);
    SetField(form, "k", "3");
    SetField(form, "scores", "10;12.5");
    SetField(form, "corr", "1;0.5;0.2;0.5;1;0.4;0.2;0.4;1");
    ClickCompute(form);
    QCOMPARE(program_->Platform()->warnings,
             QStringList{
                 QStringLiteral("The patient's scores: needs 3 numbers separated by ';', not 2")});
    QVERIFY(form->Editor("scores")->hasFocus());
    QVERIFY(!program_->Results()->HasLines());
}

// Every warning of the outcome (the statistics' and the analysis's own) is
// shown, in one box, once the report is in the results window.
void TestAnalysisForm::theOutcomesWarningsAreShownWithTheReport() {
    results::AnalysisForm* form = OpenForm();
    SetField(form, "k", "3");
    SetField(form, "scores", "10;12.5;-3");
    SetField(form, "corr", "1;0.5;-0.2;0.5;1;0.4;-0.2;0.4;1");
    ClickCompute(form);
    QCOMPARE(program_->Platform()->warnings,
             QStringList{QStringLiteral("a negative correlation between two tests")});
    QVERIFY(program_->Platform()->errors.isEmpty());
    QVERIFY(
        program_->Results()->ReportText().contains(QStringLiteral("Smallest correlation = -0.20")));
}

QTEST_MAIN(TestAnalysisForm)
#include "test_analysis_form.moc"
