// SPDX-License-Identifier: BSD-3-Clause
// The power analysis on the desktop: its form from the Analyses menu computes
// the same numbers as the batch command's reference rows (a power, a sample
// size), offers its curve in the chart window, and refuses an unusable row
// with the analysis's own message.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "results/analysis_form.h"
#include "support_analysis_form.h"
#include "support_program.h"

class TestPowerForm : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void computesThePowerAndTheSampleSize_data();
    void computesThePowerAndTheSampleSize();
    void refusesWithTheAnalysisMessage();

  private:
    results::AnalysisForm* OpenForm() { return OpenAnalysisForm(*program_, "power"); }

    std::unique_ptr<ProgramUnderTest> program_;
};

void TestPowerForm::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
}

void TestPowerForm::init() {
    program_ = std::make_unique<ProgramUnderTest>();
    program_->Start();
}

void TestPowerForm::cleanup() {
    program_.reset();
}

// Reference rows WS01 (a power), WS07 (a sample size) and WS13 (the profile
// test), with the report's own rounding of their numbers.
void TestPowerForm::computesThePowerAndTheSampleSize_data() {
    QTest::addColumn<QStringList>("fields"); // name=value pairs
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("WS01") << QStringList{"test=deficit", "alternative=less", "alpha=0.05", "n=10",
                                         "delta=-2"}
                          << QStringList{" Power with 10 controls = 0.5464 (54.64%)",
                                         " Power as the number of controls grows without limit "
                                         "= 0.6388 (63.88%)"};
    QTest::newRow("WS07") << QStringList{"test=deficit", "alternative=less", "alpha=0.05",
                                         "target=0.6", "delta=-2"}
                          << QStringList{" Smallest number of controls that reaches the target "
                                         "= 24 (power 0.6013)",
                                         " With 23 controls the power is 0.5996"};
    QTest::newRow("WS13") << QStringList{"test=profile", "alpha=0.05", "n=20", "k=3", "delta2=8"}
                          << QStringList{" Power with 20 controls = 0.5233 (52.33%)",
                                         " Power as the number of controls grows without limit "
                                         "= 0.6541 (65.41%)"};
}

void TestPowerForm::computesThePowerAndTheSampleSize() {
    QFETCH(QStringList, fields);
    QFETCH(QStringList, lines);
    results::AnalysisForm* form = OpenForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("Power and sample size"));
    for (const QString& field : fields) {
        const QStringList pair = field.split(QLatin1Char('='));
        SetField(form, pair[0].toLatin1().constData(), pair[1]);
    }
    ClickCompute(form);
    QVERIFY(program_->Platform()->warnings.isEmpty());
    QVERIFY(program_->Platform()->errors.isEmpty());
    const QString report = program_->Results()->ReportText();
    QVERIFY(report.contains(QStringLiteral(" POWER AND SAMPLE SIZE FOR A SINGLE-CASE STUDY")));
    for (const QString& line : lines)
        QVERIFY2(report.contains(line + QStringLiteral("\r\n")), qPrintable(line + "\n" + report));
    // The power curve is offered in the chart window.
    auto* chartAction = program_->Results()->findChild<QAction*>(QStringLiteral("chartAction"));
    QVERIFY(chartAction != nullptr);
    QVERIFY(chartAction->isEnabled());
}

void TestPowerForm::refusesWithTheAnalysisMessage() {
    results::AnalysisForm* form = OpenForm();
    SetField(form, "test", "deficit");
    SetField(form, "alternative", "less");
    SetField(form, "n", "1");
    SetField(form, "delta", "-2");
    ClickCompute(form);
    const QStringList shown = program_->Platform()->warnings + program_->Platform()->errors;
    QVERIFY2(
        shown.join('\n').contains(QStringLiteral("n = 1 is too small (this test needs n >= 2)")),
        qPrintable(shown.join('\n')));
    QVERIFY(!program_->Results()->HasLines());
}

QTEST_MAIN(TestPowerForm)
#include "test_power_form.moc"
