// SPDX-License-Identifier: BSD-3-Clause
// The profile analysis on the desktop: its Analyses menu item opens the form
// built from its declaration, and Compute gives in the results window the
// same numbers as the batch command and the reference cases (a control
// sample; population norms with base rates), with its chart.

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "results/analysis_form.h"
#include "support_analysis_form.h"
#include "support_program.h"

class TestProfileForm : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aControlSampleGivesTheReferenceNumbers();
    void normsWithACutoffGiveTheBaseRates();

  private:
    results::AnalysisForm* OpenForm() { return OpenAnalysisForm(*program_, "profile"); }
    QString Compute(results::AnalysisForm* form) {
        ClickCompute(form);
        return program_->Results()->ReportText();
    }

    std::unique_ptr<ProgramUnderTest> program_;
};

void TestProfileForm::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
}

void TestProfileForm::init() {
    program_ = std::make_unique<ProgramUnderTest>();
    program_->Start();
}

void TestProfileForm::cleanup() {
    program_.reset();
}

void TestProfileForm::aControlSampleGivesTheReferenceNumbers() {
    results::AnalysisForm* form = OpenForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("A patient's profile over several tests"));
    // The cutoff starts at the 5th percentile; a blank one means no base rates.
    QCOMPARE(qobject_cast<QLineEdit*>(form->Editor("cutoff"))->text(), QStringLiteral("5"));
    SetField(form, "cutoff", "");
    SetField(form, "k", "2");
    SetField(form, "n", "25");
    SetField(form, "means", "41.6;21.4");
    SetField(form, "sds", "11.2;4.9");
    SetField(form, "corr", "1;0.62;0.62;1");
    SetField(form, "scores", "22;19");
    const QString report = Compute(form);
    QVERIFY2(program_->Platform()->warnings.isEmpty(),
             qPrintable(program_->Platform()->warnings.join(QLatin1Char('\n'))));
    // The reference case PS01: p_F 0.209148801158829, p_D 0.186884717594315
    // (0.0422372577373729 to 0.498357948653549).
    QVERIFY(report.contains(QStringLiteral("F = 1.676, df = 2, 23, p = 0.20915")));
    QVERIFY(report.contains(QStringLiteral("18.688472% (95% CI = 4.223726% to 49.835795% )")));
    // Each test's deficit test, as the two-test analysis reports it.
    QVERIFY(report.contains(QStringLiteral("Test 1: t = -1.716, p(one-tailed)= 0.04952")));
    auto* chartAction = program_->Results()->findChild<QAction*>(QStringLiteral("chartAction"));
    QVERIFY(chartAction != nullptr);
    QVERIFY(chartAction->isEnabled());
}

void TestProfileForm::normsWithACutoffGiveTheBaseRates() {
    results::AnalysisForm* form = OpenForm();
    SetField(form, "k", "2");
    SetField(form, "n", "");
    SetField(form, "means", "41.6;21.4");
    SetField(form, "sds", "11.2;4.9");
    SetField(form, "corr", "1;0.62;0.62;1");
    SetField(form, "scores", "20;24");
    SetField(form, "cutoff", "10");
    const QString report = Compute(form);
    QVERIFY2(program_->Platform()->warnings.isEmpty(),
             qPrintable(program_->Platform()->warnings.join(QLatin1Char('\n'))));
    // The reference case PN04: D2 8.56052370425037, p_D2 0.0138390378305242,
    // br_one 15.9534044567811;4.0465955432189, br_two 16.7443241912386;3.25567580876146.
    QVERIFY(report.contains(QStringLiteral("= 8.561 (chi-square, df = 2)")));
    QVERIFY(report.contains(QStringLiteral("profile = 1.383904%")));
    QVERIFY(report.contains(QStringLiteral("    1   15.953404%   16.744324%")));
    QVERIFY(report.contains(QStringLiteral("    2    4.046596%    3.255676%")));
    QVERIFY(report.contains(QStringLiteral("Exact: numerical integration")));
}

QTEST_MAIN(TestProfileForm)
#include "test_profile_form.moc"
