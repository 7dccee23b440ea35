// Compute from the worksheet to the results window: the first failing field
// stops everything, an accepted run saves the control sample and appends one
// report, reports after the first are separated, and the window switch and
// caption are right.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "analysis/analysis_run.h"
#include "app/platform.h"
#include "app/program_texts.h"
#include "distrib/number_settings.h"
#include "results/tfrmtemplateresults.h"
#include "support_fake_platform.h"
#include "worksheet/control_data_file.h"
#include "worksheet/tfrmtemplate.h"

namespace {

const char* const kExample[8] = {"100", "15", "95", "12", ".6", "20", "70", "95"};
const QString kSeparator(36, QLatin1Char('-'));
const QString kDiscrepancyQuestion = QStringLiteral(
    " Estimated percentage of control population exhibiting a discrepancy more extreme than the "
    "patient =");

} // namespace

class TestCompute : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void allFieldsEmptyReportsFieldOneOnly();
    void zeroSdInFieldTwoIgnoresTheEmptyFieldsAfterIt();
    void fractionalSampleSizeWritesNoFile();
    void differenceTestChoosesTheDiscrepancyLimits_data();
    void differenceTestChoosesTheDiscrepancyLimits();
    void twoRunsGiveTwoSeparatedReportsAndTheSecondInputsInTheFile();
    void clearResultsThenComputeHasNoSeparator();
    void returnToWorksheetFocusesTheIndividualsFirstScore();
    void notesAndRestoredTextsGoIntoTheReport();
    void libraryErrorEndsTheClickAfterSavingAndChangesNoWindow();

private:
    void Fill(const char* const texts[8]);
    void ClickCompute();
    QStringList ResultLines() const;
    QByteArray FileContents() const;

    std::unique_ptr<QTemporaryDir> directory_;
    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<TfrmTemplateResults> results_;
    std::unique_ptr<TfrmTemplate> worksheet_;
};

void TestCompute::initTestCase() {
    QLocale::setDefault(QLocale::c());
    distrib::SetDecimalSeparator('.');
    SetProgramTitle(QString::fromLatin1(kProgramTitle));
    SetControlDataFileName(QString::fromLatin1(kControlDataFileName));
}

void TestCompute::init() {
    directory_ = std::make_unique<QTemporaryDir>();
    QVERIFY(directory_->isValid());
    worksheet::SetProgramDirectoryForTesting(directory_->path());
    platform_ = std::make_unique<FakePlatform>();
    results_ = std::make_unique<TfrmTemplateResults>();
    results_->hide();
    worksheet_ = std::make_unique<TfrmTemplate>(results_.get());
    results_->SetWorksheet(worksheet_.get());
    worksheet_->show();
    worksheet_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(worksheet_.get()));
}

void TestCompute::cleanup() {
    worksheet_.reset();
    results_.reset();
    platform_.reset();
    worksheet::SetProgramDirectoryForTesting(QString());
    directory_.reset();
}

void TestCompute::Fill(const char* const texts[8]) {
    for (int i = 0; i < 8; ++i) worksheet_->Field(i)->setText(QLatin1String(texts[i]));
}

void TestCompute::ClickCompute() {
    QTest::mouseClick(worksheet_->findChild<QPushButton*>(QStringLiteral("cmdCompute")),
                      Qt::LeftButton);
}

QStringList TestCompute::ResultLines() const {
    QStringList lines = results_->MemoText().split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QByteArray TestCompute::FileContents() const {
    QFile file(worksheet::ControlDataFilePath());
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<no file>");
    return file.readAll();
}

void TestCompute::allFieldsEmptyReportsFieldOneOnly() {
    ClickCompute();
    QCOMPARE(platform_->warnings,
             QStringList{QStringLiteral(
                 "INPUT ERROR\n\n(  Mean of the control or normative sample on Test X:  )\n\n"
                 "Data has not been entered in this field.")});
    QVERIFY(worksheet_->Field(0)->hasFocus());
    QVERIFY(worksheet_->isVisible());
    QVERIFY(!results_->isVisible());
    QVERIFY(!results_->HasLines());
}

void TestCompute::zeroSdInFieldTwoIgnoresTheEmptyFieldsAfterIt() {
    worksheet_->Field(0)->setText(QStringLiteral("100"));
    worksheet_->Field(1)->setText(QStringLiteral("0"));
    ClickCompute();
    QCOMPARE(platform_->warnings,
             QStringList{QStringLiteral(
                 "INPUT ERROR\n(  Standard deviation for the normative sample on Test X:  0.000  )\n"
                 "Standard deviations must have a positive value.")});
    QVERIFY(worksheet_->Field(1)->hasFocus());
    QVERIFY(!results_->isVisible());
}

void TestCompute::fractionalSampleSizeWritesNoFile() {
    Fill(kExample);
    worksheet_->Field(5)->setText(QStringLiteral("2.5"));
    ClickCompute();
    QCOMPARE(platform_->warnings,
             QStringList{QStringLiteral(
                 "INPUT ERROR\n(  Sample size of the normative sample:  2.500  )\n"
                 "The value for sample size must be an integer greater than 2.")});
    QVERIFY(worksheet_->Field(5)->hasFocus());
    QVERIFY(!QFile::exists(worksheet::ControlDataFilePath()));
    QVERIFY(!results_->isVisible());
}

void TestCompute::differenceTestChoosesTheDiscrepancyLimits_data() {
    QTest::addColumn<bool>("unstandardized");
    QTest::newRow("unstandardized test: discrepancy with limits") << true;
    QTest::newRow("revised standardized test: discrepancy without limits") << false;
}

void TestCompute::differenceTestChoosesTheDiscrepancyLimits() {
    QFETCH(bool, unstandardized);
    Fill(kExample);
    worksheet_->findChild<QRadioButton*>(
        QLatin1String(unstandardized ? "RadioButton2" : "RadioButton1"))
        ->setChecked(true);
    ClickCompute();
    QVERIFY2(platform_->warnings.isEmpty() && platform_->errors.isEmpty(),
             qPrintable(platform_->warnings.join(u'|') + platform_->errors.join(u'|')));
    QVERIFY(results_->isVisible());
    QVERIFY(!worksheet_->isVisible());
    QCOMPARE(results_->windowTitle(), QStringLiteral("Results viewer: ") + ProgramTitle());

    const QStringList lines = ResultLines();
    QCOMPARE(lines.value(0), QString());  // no separator before the first report
    QCOMPARE(lines.value(1), ProgramTitle());
    const int question = lines.indexOf(kDiscrepancyQuestion);
    QVERIFY(question > 0);
    QCOMPARE(lines.value(question + 1).contains(QStringLiteral("(95% CI = ")), unstandardized);
    QVERIFY(lines.value(question + 1).endsWith(unstandardized ? QStringLiteral("% )")
                                                              : QStringLiteral("%  ")));
    // The deficit on each task always comes with its limits.
    int limits = 0;
    for (const QString& line : lines) limits += line.contains(QStringLiteral("(95% CI = ")) ? 1 : 0;
    QCOMPARE(limits, unstandardized ? 3 : 2);
    QVERIFY(lines.contains(QStringLiteral(" Sample size of the normative sample= 20")));
    QVERIFY(lines.contains(QStringLiteral(" Correlation between Tests X and Y in normative sample= .6")));
}

void TestCompute::twoRunsGiveTwoSeparatedReportsAndTheSecondInputsInTheFile() {
    Fill(kExample);
    ClickCompute();
    const int first = ResultLines().size();
    QVERIFY(first > 20);
    QVERIFY(!ResultLines().contains(kSeparator));

    QTest::mouseClick(results_->findChild<QPushButton*>(QStringLiteral("cmdReturn")),
                      Qt::LeftButton);
    QVERIFY(worksheet_->isVisible());
    worksheet_->Field(6)->setText(QStringLiteral("60"));
    worksheet_->Field(7)->setText(QStringLiteral("99"));
    ClickCompute();
    const QStringList lines = ResultLines();
    QCOMPARE(lines.count(kSeparator), 1);
    QCOMPARE(lines.indexOf(kSeparator), first);
    QCOMPARE(lines.size(), 2 * first + 1);
    QCOMPARE(lines.count(ProgramTitle()), 2);
    QVERIFY(lines.mid(first).contains(QStringLiteral(" Individual's test score on Test X= 60")));
    QCOMPARE(FileContents(), QByteArray("100 15 95 12 .6 20 60 99 "));
    QVERIFY(platform_->warnings.isEmpty() && platform_->errors.isEmpty());
}

void TestCompute::clearResultsThenComputeHasNoSeparator() {
    Fill(kExample);
    ClickCompute();
    QTest::mouseClick(results_->findChild<QPushButton*>(QStringLiteral("cmdClearResults")),
                      Qt::LeftButton);
    QVERIFY(!results_->HasLines());
    QTest::mouseClick(results_->findChild<QPushButton*>(QStringLiteral("cmdReturn")),
                      Qt::LeftButton);
    ClickCompute();
    const QStringList lines = ResultLines();
    QVERIFY(!lines.contains(kSeparator));
    QCOMPARE(lines.value(0), QString());
    QCOMPARE(lines.count(ProgramTitle()), 1);
}

void TestCompute::returnToWorksheetFocusesTheIndividualsFirstScore() {
    Fill(kExample);
    ClickCompute();
    QVERIFY(results_->isVisible());
    QTest::mouseClick(results_->findChild<QPushButton*>(QStringLiteral("cmdReturn")),
                      Qt::LeftButton);
    QVERIFY(!results_->isVisible());
    QVERIFY(worksheet_->isVisible());
    // The window's focus is in field 7, where the cursor waits once the
    // window system activates it.
    QCOMPARE(worksheet_->focusWidget(), static_cast<QWidget*>(worksheet_->Field(6)));
}

void TestCompute::notesAndRestoredTextsGoIntoTheReport() {
    // A restart restores the control sample; computing saves those texts again.
    {
        QFile file(worksheet::ControlDataFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("100 15 95 12 .6 20 70 95 ");
    }
    worksheet_.reset();
    worksheet_ = std::make_unique<TfrmTemplate>(results_.get());
    results_->SetWorksheet(worksheet_.get());
    worksheet_->show();
    auto* notes = worksheet_->findChild<QPlainTextEdit*>(QStringLiteral("memoComments"));
    notes->setPlainText(QStringLiteral("patient AB\nseen 3 May"));
    worksheet_->Field(6)->setText(QStringLiteral("70"));
    worksheet_->Field(7)->setText(QStringLiteral("95"));
    ClickCompute();
    QCOMPARE(FileContents(), QByteArray("100 15 95 12 0.6 20 70 95 "));
    const QStringList lines = ResultLines();
    const int notesLine = lines.indexOf(QStringLiteral(" User's Notes: patient AB"));
    QVERIFY(notesLine > 0);
    QCOMPARE(lines.value(notesLine + 1), QString(15, QLatin1Char(' ')) + QStringLiteral("seen 3 May"));
    QCOMPARE(lines.value(notesLine + 2), QStringLiteral(" "));
    QCOMPARE(lines.value(notesLine + 3), QStringLiteral(" INPUTS:"));
}

void TestCompute::libraryErrorEndsTheClickAfterSavingAndChangesNoWindow() {
    // A deficit of a million standard deviations is beyond the limit search.
    const char* const extreme[8] = {"0", "0.000001", "0", "1", "0", "20", "999999", "0"};
    QString expected;
    try {
        analysis::AnalysisRequest request;
        request.Inputs = {0, 0.000001, 0, 1, 0, 20, 999999, 0, analysis::DifferenceTest::Rsdt};
        analysis::RunAnalysis(request);
    } catch (const std::exception& error) {
        expected = WithFullStop(QString::fromLatin1(error.what()));
    }
    QVERIFY2(!expected.isEmpty(), "the statistics no longer fail for this input");

    Fill(extreme);
    ClickCompute();
    QCOMPARE(platform_->errors, QStringList{expected});
    QVERIFY(platform_->warnings.isEmpty());
    QCOMPARE(FileContents(), QByteArray("0 0.000001 0 1 0 20 999999 0 "));
    QVERIFY(worksheet_->isVisible());
    QVERIFY(!results_->isVisible());
    QVERIFY(!results_->HasLines());
    QVERIFY(results_->windowTitle() != QStringLiteral("Results viewer: ") + ProgramTitle());
}

QTEST_MAIN(TestCompute)
#include "test_compute.moc"
