// SPDX-License-Identifier: BSD-3-Clause
// The worksheet's Options menu: "Bayesian estimates" (off by default) and the
// prior, remembered between runs; on, Compute's report carries the Bayesian
// estimates' section after its own lines, which stay as they were.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <memory>

#include "support_program.h"

// Checks that the worksheet's Options menu decides whether Compute adds a Bayesian section, and
// with which prior. Each test starts from a new ProgramUnderTest, whose settings begin at the
// defaults, works the menu through its named actions and checks their state or the report's text.
// Calling Start again on the same object gives a new window that keeps the earlier choices, while
// a new object begins without them. The iteration count is set on the worksheet, so it is set
// again after each Start.
class TestOptionsMenu : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuCaptionsAndOffByDefault();
    void onAddsTheSectionAfterTheUnchangedReport();
    void offAgainLeavesTheReportWithoutTheSection();
    void choiceIsRememberedByANewWindow();

  private:
    // Looks the control up in the current program on each call. Pointers from before a new Start
    // or a new program may be stale, so the tests ask again.
    template <typename T> T* Child(const char* name) const {
        return program_->WorksheetControl<T>(name);
    }
    QString ComputeAndReport() {
        program_->FillValidFields();
        program_->ClickCompute();
        return program_->Results()->ReportText();
    }

    std::unique_ptr<ProgramUnderTest> program_;
};

namespace {
// The 2000 must match the count given to SetBayesIterations, and %1 takes the prior's name. The
// leading line break belongs to the added section, so it is what follows directly after the report
// without it.
const QString kHeading = QStringLiteral("\r\n BAYESIAN ESTIMATES (Monte Carlo: 2000 iterations, "
                                        "seed 1, %1 prior for the difference test):\r\n");
}

void TestOptionsMenu::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
}

void TestOptionsMenu::init() {
    program_ = std::make_unique<ProgramUnderTest>();
    program_->Start();
    program_->Worksheet()->SetBayesIterations(2000);
}

void TestOptionsMenu::cleanup() {
    program_.reset();
}

void TestOptionsMenu::menuCaptionsAndOffByDefault() {
    QMenuBar* bar = Child<QMenuBar>("menuBar");
    // Options first; the Analyses menu, when there are analyses beside the
    // worksheet's, after it.
    QVERIFY(!bar->actions().isEmpty());
    QCOMPARE(bar->actions().first()->text().remove(u'&'), QStringLiteral("Options"));
    QCOMPARE(bar->actions().last()->text().remove(u'&'), QStringLiteral("Analyses"));
    QAction* bayes = Child<QAction>("bayesAction");
    QCOMPARE(bayes->text().remove(u'&'), QStringLiteral("Bayesian estimates"));
    QVERIFY(bayes->isCheckable());
    QVERIFY(!bayes->isChecked());
    QCOMPARE(Child<QMenu>("priorMenu")->title().remove(u'&'), QStringLiteral("Prior"));
    QAction* calibrated = Child<QAction>("calibratedPriorAction");
    QAction* standard = Child<QAction>("standardPriorAction");
    QCOMPARE(calibrated->text().remove(u'&'), QStringLiteral("Calibrated prior"));
    QCOMPARE(standard->text().remove(u'&'), QStringLiteral("Standard prior"));
    QVERIFY(calibrated->isChecked());
    QVERIFY(!standard->isChecked());
    // One trigger changes both marks: the two priors exclude each other.
    standard->trigger();
    QVERIFY(!calibrated->isChecked());
    QVERIFY(standard->isChecked());
}

void TestOptionsMenu::onAddsTheSectionAfterTheUnchangedReport() {
    const QString off = ComputeAndReport();
    QVERIFY(!off.contains(QStringLiteral("BAYESIAN")));

    for (const char* prior : {"calibrated", "standard"}) {
        // A new program for each prior: trigger() toggles, so bayesAction must start unchecked to
        // end up on, and the calibrated prior must be the one already chosen.
        program_ = std::make_unique<ProgramUnderTest>();
        program_->Start();
        program_->Worksheet()->SetBayesIterations(2000);
        Child<QAction>("bayesAction")->trigger();
        if (QLatin1String(prior) == QLatin1String("standard"))
            Child<QAction>("standardPriorAction")->trigger();
        const QString on = ComputeAndReport();
        // The report without the section must be an exact prefix, so a changed character in it
        // fails here; the rest is then checked from the heading on.
        QVERIFY2(on.startsWith(off), prior);
        QVERIFY2(on.mid(off.size()).startsWith(kHeading.arg(QLatin1String(prior))),
                 qPrintable(on.mid(off.size(), 200)));
        QVERIFY(on.contains(QStringLiteral(" Bayesian test for a deficit on Task X:\r\n")));
        QVERIFY(on.contains(QStringLiteral("(the same criteria on the Bayesian p values)")));
    }
}

void TestOptionsMenu::offAgainLeavesTheReportWithoutTheSection() {
    QAction* bayes = Child<QAction>("bayesAction");
    bayes->trigger();
    bayes->trigger();
    QVERIFY(!ComputeAndReport().contains(QStringLiteral("BAYESIAN")));
}

void TestOptionsMenu::choiceIsRememberedByANewWindow() {
    Child<QAction>("bayesAction")->trigger();
    Child<QAction>("standardPriorAction")->trigger();
    program_->Start();
    program_->Worksheet()->SetBayesIterations(2000);
    QVERIFY(Child<QAction>("bayesAction")->isChecked());
    QVERIFY(Child<QAction>("standardPriorAction")->isChecked());

    // Going back to the defaults shows that switching off is stored too, not only switching on.
    Child<QAction>("bayesAction")->trigger();
    Child<QAction>("calibratedPriorAction")->trigger();
    program_->Start();
    program_->Worksheet()->SetBayesIterations(2000);
    QVERIFY(!Child<QAction>("bayesAction")->isChecked());
    QVERIFY(Child<QAction>("calibratedPriorAction")->isChecked());
}

QTEST_MAIN(TestOptionsMenu)
#include "test_options_menu.moc"
