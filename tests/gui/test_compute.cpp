// SPDX-License-Identifier: BSD-3-Clause
// Compute from the worksheet to the results window: the first failing field
// stops everything, an accepted run saves the control sample and appends one
// report, reports after the first are separated, and the window switch and
// caption are right.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

#include "dissociation/analysis_run.h"
#include "platform/platform.h"
#include "platform/program_texts.h"
#include "results/results_window.h"
#include "support_program.h"
#include "worksheet/control_data_file.h"
#include "worksheet/worksheet_window.h"

namespace {

// Reports are split into lines and searched for whole matches, so this must equal the dash line
// exactly. With another length, the checks that no separator is present would pass for the wrong
// reason.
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
    void theWaitCursorCoversTheComputationOnly();
    void aCommaLocaleWritesCommasInTheReportAndTheMessages();
    void aCommaLocaleStillRefusesACommaInAFieldAndFocusesIt();

  private:
    void Fill(const char* const texts[8]);
    QStringList ResultLines() const;

    // Holds a program only between init and cleanup, so the helpers below may be called only from
    // inside a test.
    std::unique_ptr<ProgramUnderTest> program_;
};

void TestCompute::initTestCase() {
    // The expected texts use a decimal point, so the C locale has to be in force before the first
    // test starts.
    ProgramUnderTest::SetProgramTextsAndCLocale();
}

void TestCompute::init() {
    program_ = std::make_unique<ProgramUnderTest>();
    program_->Start();
}

void TestCompute::cleanup() {
    // Qt Test calls cleanup after a failed test as well, so the old program is gone before init
    // builds the next one.
    program_.reset();
}

// Takes the texts in field order: indexes 0 to 5 are the control sample, 6 and 7 the individual's
// two scores. The bound in the parameter is not enforced by the language, so a caller must pass
// eight strings, and they must be Latin-1.
void TestCompute::Fill(const char* const texts[8]) {
    for (int i = 0; i < 8; ++i)
        program_->Worksheet()->Field(i)->setText(QLatin1String(texts[i]));
}

QStringList TestCompute::ResultLines() const {
    // Report lines end in CR LF, so splitting leaves one empty piece after the last line end:
    // "a\r\nb\r\n" gives "a", "b" and "". Dropping that piece makes size() the true line count,
    // and an empty report gives an empty list. Only one piece goes, so a blank line that ends the
    // report is kept.
    QStringList lines = program_->Results()->ReportText().split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TestCompute::allFieldsEmptyReportsFieldOneOnly() {
    program_->ClickCompute();
    // Comparing the whole list also proves that the other seven empty fields raised no warning of
    // their own.
    QCOMPARE(program_->Platform()->warnings,
             QStringList{QStringLiteral(
                 "INPUT ERROR\n\n(  Mean of the control or normative sample on Test X:  )\n\n"
                 "Data has not been entered in this field.")});
    QVERIFY(program_->Worksheet()->Field(0)->hasFocus());
    QVERIFY(program_->Worksheet()->isVisible());
    QVERIFY(!program_->Results()->isVisible());
    QVERIFY(!program_->Results()->HasLines());
}

void TestCompute::zeroSdInFieldTwoIgnoresTheEmptyFieldsAfterIt() {
    program_->Worksheet()->Field(0)->setText(QStringLiteral("100"));
    // Fields 2 to 7 stay empty. If emptiness were checked across the worksheet before the values,
    // the warning would name a later field instead of this zero.
    program_->Worksheet()->Field(1)->setText(QStringLiteral("0"));
    program_->ClickCompute();
    QCOMPARE(
        program_->Platform()->warnings,
        QStringList{QStringLiteral(
            "INPUT ERROR\n(  Standard deviation for the normative sample on Test X:  0.000  )\n"
            "Standard deviations must have a positive value.")});
    QVERIFY(program_->Worksheet()->Field(1)->hasFocus());
    QVERIFY(!program_->Results()->isVisible());
}

void TestCompute::fractionalSampleSizeWritesNoFile() {
    program_->FillValidFields();
    // The other seven fields are valid, so only the sample size rule can refuse this run.
    program_->Worksheet()->Field(5)->setText(QStringLiteral("2.5"));
    program_->ClickCompute();
    QCOMPARE(program_->Platform()->warnings,
             QStringList{
                 QStringLiteral("INPUT ERROR\n(  Sample size of the normative sample:  2.500  )\n"
                                "The value for sample size must be an integer greater than 2.")});
    QVERIFY(program_->Worksheet()->Field(5)->hasFocus());
    // Saving comes after every field has been accepted, so a refusal at the sixth field must leave
    // no file behind.
    QVERIFY(!QFile::exists(worksheet::ControlDataFilePath(program_->Places())));
    QVERIFY(!program_->Results()->isVisible());
}

// Each row runs the test once, with its own init and cleanup, so both choices start from a new
// program.
void TestCompute::differenceTestChoosesTheDiscrepancyLimits_data() {
    QTest::addColumn<bool>("unstandardized");
    QTest::newRow("unstandardized test: discrepancy with limits") << true;
    QTest::newRow("revised standardized test: discrepancy without limits") << false;
}

void TestCompute::differenceTestChoosesTheDiscrepancyLimits() {
    QFETCH(bool, unstandardized);
    program_->FillValidFields();
    program_->Worksheet()
        ->findChild<QRadioButton*>(QLatin1String(unstandardized ? "udtChoice" : "rsdtChoice"))
        ->setChecked(true);
    program_->ClickCompute();
    // Checked before the report, so that an unexpected box fails here with its own text rather
    // than as a missing line further down.
    QVERIFY2(program_->Platform()->warnings.isEmpty() && program_->Platform()->errors.isEmpty(),
             qPrintable(program_->Platform()->warnings.join(u'|') +
                        program_->Platform()->errors.join(u'|')));
    QVERIFY(program_->Results()->isVisible());
    QVERIFY(!program_->Worksheet()->isVisible());
    QCOMPARE(program_->Results()->windowTitle(),
             QStringLiteral("Results viewer: ") + platform::ProgramTitle());

    const QStringList lines = ResultLines();
    // value() returns an empty string past the end of the list, so this check would also pass on
    // an empty report. The title expected at index 1 rules that out.
    QCOMPARE(lines.value(0), QString()); // no separator before the first report
    QCOMPARE(lines.value(1), platform::ProgramTitle());
    const int question = lines.indexOf(kDiscrepancyQuestion);
    // indexOf gives -1 when the question is missing, and question + 1 would then point at the
    // first line of the report.
    QVERIFY(question > 0);
    QCOMPARE(lines.value(question + 1).contains(QStringLiteral("(95% CI = ")), unstandardized);
    QVERIFY(lines.value(question + 1)
                .endsWith(unstandardized ? QStringLiteral("% )") : QStringLiteral("%  ")));
    // The deficit on each task always comes with its limits.
    int limits = 0;
    for (const QString& line : lines)
        limits += line.contains(QStringLiteral("(95% CI = ")) ? 1 : 0;
    // Two deficits, one for each task, always carry limits. The discrepancy adds a third only
    // under the unstandardized test.
    QCOMPARE(limits, unstandardized ? 3 : 2);
    QVERIFY(lines.contains(QStringLiteral(" Sample size of the normative sample= 20")));
    // The correlation appears as typed, ".6", and not as a reformatted number.
    QVERIFY(lines.contains(
        QStringLiteral(" Correlation between Tests X and Y in normative sample= .6")));
}

void TestCompute::twoRunsGiveTwoSeparatedReportsAndTheSecondInputsInTheFile() {
    program_->FillValidFields();
    program_->ClickCompute();
    const int first = ResultLines().size();
    // Guards the position checks below, which would mean little if the report were empty or cut
    // short.
    QVERIFY(first > 20);
    QVERIFY(!ResultLines().contains(kSeparator));

    QTest::mouseClick(program_->Results()->findChild<QPushButton*>(QStringLiteral("returnButton")),
                      Qt::LeftButton);
    QVERIFY(program_->Worksheet()->isVisible());
    program_->Worksheet()->Field(6)->setText(QStringLiteral("60"));
    program_->Worksheet()->Field(7)->setText(QStringLiteral("99"));
    program_->ClickCompute();
    const QStringList lines = ResultLines();
    QCOMPARE(lines.count(kSeparator), 1);
    // The first report fills indexes 0 to first - 1, so the separator sits at index first. Only
    // the two scores change, so the second report is equally long and the total is 2 * first + 1:
    // reports of 40 lines would give 81.
    QCOMPARE(lines.indexOf(kSeparator), first);
    QCOMPARE(lines.size(), 2 * first + 1);
    QCOMPARE(lines.count(platform::ProgramTitle()), 2);
    // The search starts at the separator, so a match can only come from the second report.
    QVERIFY(lines.mid(first).contains(QStringLiteral(" Individual's test score on Test X= 60")));
    // The second run replaces the file rather than adding to it. Every text, the last included, is
    // followed by one space.
    QCOMPARE(program_->ReadControlDataFile(), QByteArray("100 15 95 12 .6 20 60 99 "));
    QVERIFY(program_->Platform()->warnings.isEmpty() && program_->Platform()->errors.isEmpty());
}

void TestCompute::clearResultsThenComputeHasNoSeparator() {
    program_->FillValidFields();
    program_->ClickCompute();
    QTest::mouseClick(
        program_->Results()->findChild<QPushButton*>(QStringLiteral("clearResultsButton")),
        Qt::LeftButton);
    QVERIFY(!program_->Results()->HasLines());
    QTest::mouseClick(program_->Results()->findChild<QPushButton*>(QStringLiteral("returnButton")),
                      Qt::LeftButton);
    // The fields still hold their values after the return, so Compute is accepted without filling
    // them again. The separator depends on what the results window holds now, not on how many runs
    // came before.
    program_->ClickCompute();
    const QStringList lines = ResultLines();
    QVERIFY(!lines.contains(kSeparator));
    QCOMPARE(lines.value(0), QString());
    QCOMPARE(lines.count(platform::ProgramTitle()), 1);
}

void TestCompute::returnToWorksheetFocusesTheIndividualsFirstScore() {
    program_->FillValidFields();
    program_->ClickCompute();
    QVERIFY(program_->Results()->isVisible());
    QTest::mouseClick(program_->Results()->findChild<QPushButton*>(QStringLiteral("returnButton")),
                      Qt::LeftButton);
    QVERIFY(!program_->Results()->isVisible());
    QVERIFY(program_->Worksheet()->isVisible());
    // The window's focus is in field 7, where the cursor waits once the
    // window system activates it.
    QCOMPARE(program_->Worksheet()->focusWidget(),
             static_cast<QWidget*>(program_->Worksheet()->Field(6)));
}

void TestCompute::notesAndRestoredTextsGoIntoTheReport() {
    // A restart restores the control sample; computing saves those texts again.
    QVERIFY(program_->WriteControlDataFile("100 15 95 12 .6 20 70 95 "));
    // Fields are restored at start, so the file has to be written before this second Start; init
    // has already started the program once.
    program_->Start();
    auto* notes = program_->Worksheet()->findChild<QPlainTextEdit*>(QStringLiteral("notes"));
    notes->setPlainText(QStringLiteral("patient AB\nseen 3 May"));
    program_->Worksheet()->Field(6)->setText(QStringLiteral("70"));
    program_->Worksheet()->Field(7)->setText(QStringLiteral("95"));
    program_->ClickCompute();
    // The file held ".6" and now holds "0.6": restoring rewrote the text in the field, and Compute
    // saved that text.
    QCOMPARE(program_->ReadControlDataFile(), QByteArray("100 15 95 12 0.6 20 70 95 "));
    const QStringList lines = ResultLines();
    const int notesLine = lines.indexOf(QStringLiteral(" User's Notes: patient AB"));
    QVERIFY(notesLine > 0);
    // The 15 spaces are the length of " User's Notes: ", so later lines of the notes align under
    // the first.
    QCOMPARE(lines.value(notesLine + 1),
             QString(15, QLatin1Char(' ')) + QStringLiteral("seen 3 May"));
    QCOMPARE(lines.value(notesLine + 2), QStringLiteral(" "));
    QCOMPARE(lines.value(notesLine + 3), QStringLiteral(" INPUTS:"));
}

void TestCompute::libraryErrorEndsTheClickAfterSavingAndChangesNoWindow() {
    // A deficit of a million standard deviations is beyond the limit search.
    const char* const extreme[8] = {"0", "0.000001", "0", "1", "0", "20", "999999", "0"};
    QString expected;
    try {
        dissociation::RunAnalysis(
            {0, 0.000001, 0, 1, 0, 20, 999999, 0, dissociation::DifferenceTest::Rsdt});
    } catch (const std::exception& error) {
        expected = platform::WithFullStop(QString::fromUtf8(error.what()));
    }
    QVERIFY2(!expected.isEmpty(), "the statistics no longer fail for this input");

    Fill(extreme);
    program_->ClickCompute();
    QCOMPARE(program_->Platform()->errors, QStringList{expected});
    QVERIFY(program_->Platform()->warnings.isEmpty());
    QCOMPARE(program_->ReadControlDataFile(), QByteArray("0 0.000001 0 1 0 20 999999 0 "));
    QVERIFY(program_->Worksheet()->isVisible());
    QVERIFY(!program_->Results()->isVisible());
    QVERIFY(!program_->Results()->HasLines());
    QVERIFY(program_->Results()->windowTitle() !=
            QStringLiteral("Results viewer: ") + platform::ProgramTitle());
}

// The wait cursor is shown while the analysis runs and gone before any box:
// a refused field never shows it, an error box comes after it is restored.
void TestCompute::theWaitCursorCoversTheComputationOnly() {
    FakePlatform& platform = *program_->Platform();
    const char* const refused[8] = {"100", "0", "100", "15", ".6", "20", "70", "95"};
    Fill(refused);
    program_->ClickCompute();
    QCOMPARE(platform.warnings.size(), 1);
    // A zero standard deviation is refused before the busy state begins, so nothing is logged.
    QVERIFY(platform.busyLog.isEmpty());

    // The records accumulate, so they are cleared before each run to keep the exact counts below
    // about one Compute.
    platform.Clear();
    const char* const extreme[8] = {"0", "0.000001", "0", "1", "0", "20", "999999", "0"};
    Fill(extreme);
    program_->ClickCompute();
    QCOMPARE(platform.errors.size(), 1);
    // The "idle" entry must follow even when the analysis throws, or the wait cursor would stay
    // on.
    QCOMPARE(platform.busyLog, (QStringList{QStringLiteral("busy"), QStringLiteral("idle")}));
    QCOMPARE(platform.errorsWhileBusy, 0);

    platform.Clear();
    program_->FillValidFields();
    program_->ClickCompute();
    QVERIFY(program_->Results()->HasLines());
    QCOMPARE(platform.busyLog, (QStringList{QStringLiteral("busy"), QStringLiteral("idle")}));
}

// The user's locale reaches the report, the field messages and the program's
// error box through what each Compute passes in, never through a setting of
// the process: a test that sets it back leaves nothing behind.
void TestCompute::aCommaLocaleWritesCommasInTheReportAndTheMessages() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A failing QVERIFY returns from the function at once. The guard still runs then, so later
    // tests get the C locale back.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });

    program_->FillValidFields();
    program_->ClickCompute();
    // The z score is (70 - 100) / 15 = -2, written with three decimals and a comma.
    QVERIFY(ResultLines().contains(
        QStringLiteral(" Individual's score on Test X expressed as z score = -2,000")));

    // The correlation is typed with a point and is out of range. The warning shows it as "1,250",
    // so the point is still read as a decimal mark under this locale.
    const char* const badR[8] = {"100", "15", "95", "12", "1.25", "20", "70", "95"};
    Fill(badR);
    program_->Platform()->Clear();
    program_->ClickCompute();
    QCOMPARE(program_->Platform()->warnings.size(), 1);
    QVERIFY2(program_->Platform()->warnings.front().contains(QStringLiteral("1,250")),
             qPrintable(program_->Platform()->warnings.front()));
}

// The key filter lets no comma in, so a comma that got into a field another
// way (pasted from the context menu) is no number, whatever the locale: the
// box quotes it, the field takes the focus and no control sample is saved.
void TestCompute::aCommaLocaleStillRefusesACommaInAFieldAndFocusesIt() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });

    program_->FillValidFields();
    program_->Worksheet()->Field(3)->setText(QStringLiteral("1,5"));
    program_->Worksheet()->Field(7)->setFocus();
    program_->ClickCompute();
    QCOMPARE(program_->Platform()->warnings,
             QStringList{QStringLiteral(
                 "INPUT ERROR\n(  Standard deviation for the normative sample on Test Y:  1,5  )"
                 "\n\nEnter numeric data only.")});
    QVERIFY(program_->Worksheet()->Field(3)->hasFocus());
    QVERIFY(!QFile::exists(worksheet::ControlDataFilePath(program_->Places())));
    QVERIFY(!program_->Results()->isVisible());
}

QTEST_MAIN(TestCompute)
#include "test_compute.moc"
