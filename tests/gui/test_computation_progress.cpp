// SPDX-License-Identifier: BSD-3-Clause
// A long computation on the desktop: Compute runs it off the window's
// thread, a progress window modal to the form shows its bar moving and a
// Cancel button, the windows stay live meanwhile, and Cancel stops it with
// the results window's report as it was. A short one shows no such window.

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include "results/analysis_form.h"
#include "support_analysis_form.h"
#include "support_program.h"

namespace {

// The progress window, when one is on screen.
QProgressDialog* ShownProgress() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QProgressDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Runs `step` from the event loop every few milliseconds until it says it
// is done: what a user does while Compute has not returned. The test keeps
// the clock until then.
std::unique_ptr<QTimer> WhileComputing(std::function<bool()> step) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer* clock = timer.get();
    QObject::connect(clock, &QTimer::timeout, clock, [clock, step] {
        if (step())
            clock->stop();
    });
    timer->start();
    return timer;
}

} // namespace

class TestComputationProgress : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cancelStopsALongRunAndKeepsTheReport();
    void aShortRunShowsNoProgressWindow();

  private:
    // Ten tests of norms with base rates: simulated, as many people as
    // set (ten million take seconds).
    results::AnalysisForm* BaseRatesForm(const char* iterations) {
        constexpr int kTests = 10;
        results::AnalysisForm* form = OpenAnalysisForm(*program_, "profile");
        QStringList means;
        QStringList sds;
        QStringList scores;
        QStringList corr;
        for (int i = 0; i < kTests; ++i) {
            means << QStringLiteral("0");
            sds << QStringLiteral("1");
            scores << QString::number(i % 2 == 0 ? -1 : 0.5);
            for (int j = 0; j < kTests; ++j)
                corr << QString(i == j ? "1" : "0.3");
        }
        SetField(form, "k", QString::number(kTests));
        SetField(form, "n", "");
        SetField(form, "means", means.join(';'));
        SetField(form, "sds", sds.join(';'));
        SetField(form, "corr", corr.join(';'));
        SetField(form, "scores", scores.join(';'));
        SetField(form, "cutoff", "5");
        SetField(form, "iterations", iterations);
        return form;
    }

    std::unique_ptr<ProgramUnderTest> program_;
};

void TestComputationProgress::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
}

void TestComputationProgress::init() {
    program_ = std::make_unique<ProgramUnderTest>();
    program_->Start();
}

void TestComputationProgress::cleanup() {
    program_.reset();
}

void TestComputationProgress::cancelStopsALongRunAndKeepsTheReport() {
    // A first report, which the cancelled run must leave alone.
    results::AnalysisForm* form = BaseRatesForm("1000");
    ClickCompute(form);
    const QString before = program_->Results()->ReportText();
    QVERIFY(!before.isEmpty());

    SetField(form, "iterations", "10000000");
    bool sawModal = false;
    bool sawBarMove = false;
    bool formLive = false;
    bool clicked = false;
    const auto clock = WhileComputing([&] {
        // The event loop runs while the computation does: the form repaints
        // and takes events (this very timer is one).
        formLive = true;
        QProgressDialog* progress = ShownProgress();
        if (progress == nullptr)
            return false;
        sawModal = progress->windowModality() == Qt::WindowModal &&
                   progress->parentWidget() != nullptr &&
                   progress->parentWidget()->window() == form->window();
        auto* bar = progress->findChild<QProgressBar*>();
        if (bar == nullptr || bar->value() <= bar->minimum())
            return false; // once the bar has moved
        sawBarMove = true;
        QPushButton* cancel = nullptr;
        for (QPushButton* button : progress->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Cancel"))
                cancel = button;
        if (cancel == nullptr)
            return false;
        QTest::mouseClick(cancel, Qt::LeftButton);
        clicked = true;
        return true;
    });
    ClickCompute(form);
    QVERIFY(clicked);
    QVERIFY(formLive);
    QVERIFY(sawModal);
    QVERIFY(sawBarMove);
    QCOMPARE(ShownProgress(), static_cast<QProgressDialog*>(nullptr));
    // Nothing of the stopped run: no report, no box.
    QCOMPARE(program_->Results()->ReportText(), before);
    QVERIFY2(program_->Platform()->warnings.isEmpty(),
             qPrintable(program_->Platform()->warnings.join(QLatin1Char('\n'))));
    QVERIFY(program_->Platform()->errors.isEmpty());

    // The form computes again afterwards, as before.
    SetField(form, "iterations", "1000");
    ClickCompute(form);
    QVERIFY(program_->Results()->ReportText().size() > before.size());
}

void TestComputationProgress::aShortRunShowsNoProgressWindow() {
    results::AnalysisForm* form = BaseRatesForm("1000");
    bool shown = false;
    const auto clock = WhileComputing([&] {
        shown = shown || ShownProgress() != nullptr;
        return false;
    });
    ClickCompute(form);
    QVERIFY(!shown);
    QVERIFY(program_->Results()->ReportText().contains(QStringLiteral("or more")));
}

QTEST_MAIN(TestComputationProgress)
#include "test_computation_progress.moc"
