// SPDX-License-Identifier: BSD-3-Clause
// Where the save dialogs start: the report's Save Output and the chart's
// "Save as..." open in the user's documents folder (the home folder where
// there is none), then in the folder of the last file chosen in this run,
// whichever window chose it; never in the working directory. The home is a
// folder of the test's own.

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "results/chart_window.h"
#include "results/results_window.h"
#include "support_program.h"

class TestSaveDialogs : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void theFirstDialogStartsInDocumentsElseHome_data();
    void theFirstDialogStartsInDocumentsElseHome();
    void laterDialogsStartInTheLastFolderUsed();

  private:
    // The folder the next Save Output's dialog is asked to start in (the
    // user cancels it).
    QString ReportDialogFolder() {
        FakePlatform* fake = program_->Platform();
        fake->saveFileAnswer.clear();
        QTest::mouseClick(
            program_->Results()->findChild<QPushButton*>(QStringLiteral("saveOutputButton")),
            Qt::LeftButton);
        return QFileInfo(fake->lastSaveInitialPath).path();
    }
    // The same for the chart's "Save as...", a chart computed first.
    QString ChartDialogFolder() {
        if (program_->Results()->Chart() == nullptr) {
            program_->FillValidFields();
            program_->ClickCompute();
            program_->Results()->findChild<QAction*>(QStringLiteral("chartAction"))->trigger();
        }
        results::ChartWindow* chart = program_->Results()->Chart();
        if (chart == nullptr)
            return QStringLiteral("<no chart>");
        FakePlatform* fake = program_->Platform();
        fake->saveFileAnswer.clear();
        QTest::mouseClick(chart->findChild<QPushButton*>(QStringLiteral("saveChartButton")),
                          Qt::LeftButton);
        return QFileInfo(fake->lastSaveInitialPath).path();
    }

    QTemporaryDir root_;
    QString home_;
    QString workingDirectory_;
    QString startedIn_;
    QByteArray savedHome_;
    QByteArray savedConfigHome_;
    std::unique_ptr<ProgramUnderTest> program_;
};

void TestSaveDialogs::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
    QVERIFY(root_.isValid());
    savedHome_ = qgetenv("HOME");
    savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    startedIn_ = QDir::currentPath();
}

void TestSaveDialogs::init() {
    // A home of the test's own, without the desktop's folder names (so the
    // documents folder is home/Documents), and the program started elsewhere.
    static int run = 0;
    const QString base = root_.filePath(QStringLiteral("run%1").arg(++run));
    home_ = base + QStringLiteral("/home");
    workingDirectory_ = base + QStringLiteral("/started here");
    QVERIFY(QDir().mkpath(home_));
    QVERIFY(QDir().mkpath(workingDirectory_));
    qputenv("HOME", QFile::encodeName(home_));
    qunsetenv("XDG_CONFIG_HOME");
    QVERIFY(QDir::setCurrent(workingDirectory_));
    program_ = std::make_unique<ProgramUnderTest>();
    program_->Start();
}

void TestSaveDialogs::cleanup() {
    program_.reset();
    QDir::setCurrent(startedIn_);
}

void TestSaveDialogs::cleanupTestCase() {
    qputenv("HOME", savedHome_);
    if (savedConfigHome_.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
}

void TestSaveDialogs::theFirstDialogStartsInDocumentsElseHome_data() {
    QTest::addColumn<bool>("documentsExists");
    QTest::addColumn<bool>("chartFirst");
    QTest::newRow("documents, the report first") << true << false;
    QTest::newRow("documents, the chart first") << true << true;
    QTest::newRow("no documents folder: home, the report first") << false << false;
    QTest::newRow("no documents folder: home, the chart first") << false << true;
}

void TestSaveDialogs::theFirstDialogStartsInDocumentsElseHome() {
    QFETCH(bool, documentsExists);
    QFETCH(bool, chartFirst);
    const QString documents = home_ + QStringLiteral("/Documents");
    if (documentsExists)
        QVERIFY(QDir().mkpath(documents));
    const QString expected = documentsExists ? documents : home_;
    // A dialog cancelled chooses no folder: the other starts there too.
    if (chartFirst) {
        QCOMPARE(ChartDialogFolder(), expected);
        QCOMPARE(ReportDialogFolder(), expected);
    } else {
        QCOMPARE(ReportDialogFolder(), expected);
        QCOMPARE(ChartDialogFolder(), expected);
    }
    QCOMPARE(QDir::currentPath(), workingDirectory_);
}

void TestSaveDialogs::laterDialogsStartInTheLastFolderUsed() {
    QVERIFY(QDir().mkpath(home_ + QStringLiteral("/Documents")));
    const QString reports = root_.filePath(QStringLiteral("reports"));
    const QString charts = root_.filePath(QStringLiteral("charts"));
    QVERIFY(QDir().mkpath(reports));
    QVERIFY(QDir().mkpath(charts));
    FakePlatform* fake = program_->Platform();

    // The report saved in one folder: both dialogs start there next.
    fake->saveFileAnswer = reports + QStringLiteral("/patient 7.txt");
    QTest::mouseClick(
        program_->Results()->findChild<QPushButton*>(QStringLiteral("saveOutputButton")),
        Qt::LeftButton);
    QVERIFY(QFile::exists(reports + QStringLiteral("/patient 7.txt")));
    QCOMPARE(ReportDialogFolder(), reports);
    QCOMPARE(fake->lastSaveInitialPath, reports + QStringLiteral("/patient 7.txt"));
    QCOMPARE(ChartDialogFolder(), reports);

    // The chart saved in another: there, for the report too, which keeps
    // offering its own last name.
    fake->saveFileAnswer = charts + QStringLiteral("/figure 1");
    QTest::mouseClick(
        program_->Results()->Chart()->findChild<QPushButton*>(QStringLiteral("saveChartButton")),
        Qt::LeftButton);
    QVERIFY(QFile::exists(charts + QStringLiteral("/figure 1.png")));
    QCOMPARE(ChartDialogFolder(), charts);
    QCOMPARE(fake->lastSaveInitialPath, charts + QStringLiteral("/figure 1.png"));
    QCOMPARE(ReportDialogFolder(), charts);
    QCOMPARE(fake->lastSaveInitialPath, charts + QStringLiteral("/patient 7.txt"));
}

QTEST_MAIN(TestSaveDialogs)
#include "test_save_dialogs.moc"
