// SPDX-License-Identifier: BSD-3-Clause
// The worksheet's Options menu: "Bayesian estimates" (off by default) and the
// prior, remembered between runs; on, Compute's report carries the Bayesian
// estimates' section after its own lines, which stay as they were. The menu
// bar stands in view above the description, and a click on a menu's title
// opens it.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

#include "analyses/registry.h"
#include "support_program.h"

class TestOptionsMenu : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuCaptionsAndOffByDefault();
    void menuBarStandsAboveTheDescription_data();
    void menuBarStandsAboveTheDescription();
    void menuBarFollowsALargerFont();
    void clickOnAnalysesTitleListsTheAnalyses();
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

namespace {

// Where the bar and the description stand in the worksheet, as the user must
// see them: the bar at the top, as tall as it is with its menus, every menu
// title in it and uncovered, the description below it ending where it did.
void CheckMenuBarAboveDescription(QWidget* window) {
    auto* bar = window->findChild<QMenuBar*>(QStringLiteral("menuBar"));
    auto* description = window->findChild<QPlainTextEdit*>(QStringLiteral("description"));
    QVERIFY(bar != nullptr && description != nullptr);
    QVERIFY(bar->isVisible());
    QVERIFY(!bar->isNativeMenuBar()); // in the window itself, on every platform
    QCOMPARE(bar->height(), bar->heightForWidth(bar->width()));
    QVERIFY2(bar->height() >= bar->fontMetrics().height(),
             qPrintable(QString::number(bar->height())));
    QCOMPARE(bar->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(bar->width(), window->width());

    const QRect barRect = bar->geometry();
    const QRect text = description->geometry();
    QVERIFY2(text.top() > barRect.bottom(),
             qPrintable(QStringLiteral("bar %1..%2, description from %3")
                            .arg(barRect.top())
                            .arg(barRect.bottom())
                            .arg(text.top())));
    QCOMPARE(text.left(), 12);
    QCOMPARE(text.width(), 768);
    QCOMPARE(text.bottom() + 1, 101);

    QCOMPARE(bar->actions().size(), 2);
    for (QAction* title : bar->actions()) {
        const QRect place = bar->actionGeometry(title);
        QVERIFY2(!place.isEmpty() && barRect.contains(place.translated(barRect.topLeft())),
                 qPrintable(title->text()));
        QCOMPARE(window->childAt(bar->mapTo(window, place.center())), bar);
    }
}

} // namespace

void TestOptionsMenu::menuBarStandsAboveTheDescription_data() {
    QTest::addColumn<QString>("style");
    for (const QString& style : QStyleFactory::keys())
        QTest::newRow(qPrintable(style)) << style;
}

void TestOptionsMenu::menuBarStandsAboveTheDescription() {
    QFETCH(QString, style);
    const QString before = QApplication::style()->name();
    CheckMenuBarAboveDescription(program_->Worksheet());
    if (QTest::currentTestFailed())
        return;
    // The style changed under an open window, then a window made under it.
    QApplication::setStyle(style);
    CheckMenuBarAboveDescription(program_->Worksheet());
    if (!QTest::currentTestFailed()) {
        program_->Start();
        CheckMenuBarAboveDescription(program_->Worksheet());
    }
    QApplication::setStyle(before);
}

void TestOptionsMenu::menuBarFollowsALargerFont() {
    QWidget* window = program_->Worksheet();
    const int before = Child<QMenuBar>("menuBar")->height();
    QFont larger = window->font();
    larger.setPixelSize(larger.pixelSize() * 2);
    window->setFont(larger);
    QVERIFY(Child<QMenuBar>("menuBar")->height() > before);
    CheckMenuBarAboveDescription(window);
}

void TestOptionsMenu::clickOnAnalysesTitleListsTheAnalyses() {
    QMenuBar* bar = Child<QMenuBar>("menuBar");
    auto* menu = Child<QMenu>("analysesMenu");
    QVERIFY(!menu->isVisible());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(bar->activeAction(), menu->menuAction());

    QStringList listed;
    for (QAction* action : menu->actions()) {
        QVERIFY2(!menu->actionGeometry(action).isEmpty(), qPrintable(action->text()));
        listed << action->text();
    }
    QStringList expected;
    for (const analyses::Analysis* analysis : analyses::AllAnalyses())
        if (analysis->Name != analyses::kDefaultAnalysis)
            expected << QString::fromStdString(analysis->Title) + QStringLiteral("...");
    QCOMPARE(expected.size(), 4); // covariates, regression, profile, power
    QCOMPARE(listed, expected);
    menu->hide();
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
