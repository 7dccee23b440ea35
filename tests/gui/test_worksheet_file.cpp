// SPDX-License-Identifier: BSD-3-Clause
// The control-data file: the exact bytes written, what a restart restores and
// how, files with odd separators or a bad token, and Clear Data. (Where the
// file lives is tested in test_control_data_place.)

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

#include <memory>

#include "input/io_error.h"
#include "platform/program_texts.h"
#include "results/results_window.h"
#include "support_program.h"
#include "worksheet/control_data_file.h"
#include "worksheet/worksheet_window.h"

namespace {

// The index is the field number, so entry 4, ".6", is typed into Field(4). Having no leading zero,
// it lets the tests tell a typed text from a restored one, which reads "0.6".
const char* const kValidTexts[8] = {"100", "15", "95", "12", ".6", "20", "70", "95"};

} // namespace

// Every test gets its own ProgramUnderTest from init(), but calls Start() itself, because a
// control-data file has to be planted before the start that reads it. A second Start() within a
// test plays the restart. Messages aren't shown to anyone: the tests read them back from the
// warnings and errors lists of Platform().
class TestWorksheetFile : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void computeWritesTheFieldTextsExactly();
    void restartRestoresTheControlSample();
    void restoredFileContents_data();
    void restoredFileContents();
    void badThirdTokenKeepsTheFirstTwoAndIsReplacedByTheNextCompute();
    void missingFileGivesEmptyFieldsWithoutMessage();
    void clearDataEmptiesFieldsAndNotesAndDeletesTheFile();
    void fieldTextWithSpacesIsStoredAsOneToken();
    void valueRestoredFromScientificNotationComputesAgain();

    void programDirectoryFromExecutablePath_data();
    void programDirectoryFromExecutablePath();

  private:
    // Takes all eight texts at once, so one comparison also catches a field that should have
    // stayed empty. The tests call it only after Start().
    QStringList FieldTexts() const;

    std::unique_ptr<ProgramUnderTest> program_;
};

void TestWorksheetFile::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
}

void TestWorksheetFile::init() {
    program_ = std::make_unique<ProgramUnderTest>();
}

void TestWorksheetFile::cleanup() {
    program_.reset();
}

QStringList TestWorksheetFile::FieldTexts() const {
    QStringList texts;
    for (int i = 0; i < 8; ++i)
        texts << program_->Worksheet()->Field(i)->text();
    return texts;
}

void TestWorksheetFile::computeWritesTheFieldTextsExactly() {
    program_->Start();
    for (int i = 0; i < 8; ++i) {
        // Key events are used here, where other tests call setText(), so the bytes checked below
        // come from text that was really typed.
        program_->Worksheet()->Field(i)->setFocus();
        QTest::keyClicks(program_->Worksheet()->Field(i), QLatin1String(kValidTexts[i]));
    }
    program_->ClickCompute();
    QVERIFY(program_->Platform()->warnings.isEmpty());
    const QByteArray bytes = program_->ReadControlDataFile();
    // The eight texts have 17 characters, and each is followed by one space, the last one too: 17
    // + 8 = 25. There is no line end.
    QCOMPARE(bytes.size(), 25);
    // Hex makes blanks and line ends visible when the comparison fails. The bytes 2e 36 are ".6"
    // as typed, not a reformatted "0.6".
    QCOMPARE(
        bytes.toHex(' '),
        QByteArray("31 30 30 20 31 35 20 39 35 20 31 32 20 2e 36 20 32 30 20 37 30 20 39 35 20"));
}

void TestWorksheetFile::restartRestoresTheControlSample() {
    program_->Start();
    program_->FillValidFields();
    program_->ClickCompute();
    program_->Start();
    // The file holds eight values, but only the first six, the control sample, come back; the
    // individual's two scores stay empty. ".6" returns as "0.6" because a restored value is shown
    // as a number, not as the stored text.
    QCOMPARE(FieldTexts(), (QStringList{"100", "15", "95", "12", "0.6", "20", "", ""}));
    // Field 6 is the first one left empty, so the user can go on typing there.
    QVERIFY(program_->Worksheet()->Field(6)->hasFocus());
    QVERIFY(program_->Platform()->warnings.isEmpty() && program_->Platform()->errors.isEmpty());
}

void TestWorksheetFile::restoredFileContents_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("fields");
    const QStringList sample{"100", "15", "95", "12", "0.6", "20", "", ""};
    // An empty file isn't the same as a missing one: here six fields show "0", while without a
    // file all eight stay empty.
    QTest::newRow("empty file gives zeros")
        << QByteArray() << QStringList{"0", "0", "0", "0", "0", "0", "", ""};
    QTest::newRow("one per line") << QByteArray("100\r\n15\r\n95\r\n12\r\n.6\r\n20\r\n") << sample;
    // Tokens seven and eight are present in this row and still don't reach their fields.
    QTest::newRow("tabs") << QByteArray("100\t15\t95\t12\t.6\t20\t70\t95") << sample;
    QTest::newRow("fewer than six")
        << QByteArray("1 2 3") << QStringList{"1", "2", "3", "0", "0", "0", "", ""};
    // Byte 0x1A ends the reading, so only 1 and 2 count and the next four fields become "0". The
    // space after \x1a also ends the C++ escape; a hex digit there would be taken as part of it.
    QTest::newRow("ctrl-z ends the file")
        << QByteArray("1 2\x1a 3 4 5 6") << QStringList{"1", "2", "0", "0", "0", "0", "", ""};
    // Restored numbers are normalised: 7.50 loses its zero, +3 its sign, 1E3 becomes 1000 and a
    // lone point counts as 0.
    QTest::newRow("negative and trailing zero")
        << QByteArray("-5 7.50 +3 1E3 . 20 ")
        << QStringList{"-5", "7.5", "3", "1000", "0", "20", "", ""};
    // The + binds tighter than <<, so the 64 ones and "25" join into one token of 66 digits. Six
    // significant digits are kept and 60 zeros fill the rest, again 66 characters.
    QTest::newRow("a long token is one value")
        << QByteArray(64, '1') + QByteArray("25 3 4 5 6 7")
        << QStringList{"111111" + QString(60, QLatin1Char('0')), "3", "4", "5", "6", "7", "", ""};
    // The exponent is far too big for an int; the value comes out as 0 and the tokens after it are
    // still read.
    QTest::newRow("a huge exponent is read, not thrown")
        << QByteArray("1E-333333333333333333333 2 3 4 5 6")
        << QStringList{"0", "2", "3", "4", "5", "6", "", ""};
}

void TestWorksheetFile::restoredFileContents() {
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, fields);
    QVERIFY(program_->WriteControlDataFile(contents));
    program_->Start();
    QCOMPARE(FieldTexts(), fields);
    QVERIFY(program_->Platform()->warnings.isEmpty() && program_->Platform()->errors.isEmpty());
    QVERIFY(program_->Worksheet()->Field(6)->hasFocus());
}

void TestWorksheetFile::badThirdTokenKeepsTheFirstTwoAndIsReplacedByTheNextCompute() {
    QVERIFY(program_->WriteControlDataFile("100 15 abc 12 .6 20 "));
    program_->Start();
    QCOMPARE(program_->Platform()->errors, QStringList{QStringLiteral("Invalid numeric input.")});
    // Values read before the bad token stay. From the third field on the texts are empty, not "0"
    // as for a file that just ends early.
    QCOMPARE(FieldTexts(), (QStringList{"100", "15", "", "", "", "", "", ""}));
    QVERIFY(program_->Worksheet()->isVisible());
    // Fields 0 and 1 keep their restored texts, so the next Compute writes a mix of restored and
    // new values.
    for (int i = 2; i < 8; ++i)
        program_->Worksheet()->Field(i)->setText(QLatin1String(kValidTexts[i]));
    program_->ClickCompute();
    QCOMPARE(program_->ReadControlDataFile(), QByteArray("100 15 95 12 .6 20 70 95 "));
}

void TestWorksheetFile::missingFileGivesEmptyFieldsWithoutMessage() {
    program_->Start();
    QCOMPARE(FieldTexts(), QStringList(8, QString()));
    QVERIFY(program_->Platform()->warnings.isEmpty() && program_->Platform()->errors.isEmpty());
    QVERIFY(program_->Worksheet()->Field(0)->hasFocus());
    QVERIFY(
        program_->Worksheet()->findChild<QRadioButton*>(QStringLiteral("rsdtChoice"))->isChecked());
}

void TestWorksheetFile::clearDataEmptiesFieldsAndNotesAndDeletesTheFile() {
    QVERIFY(program_->WriteControlDataFile("100 15 95 12 .6 20 70 95 "));
    program_->Start();
    auto* notes = program_->Worksheet()->findChild<QPlainTextEdit*>(QStringLiteral("notes"));
    notes->setPlainText(QStringLiteral("patient AB"));
    // A restore leaves this field empty, so it's filled by hand to give Clear Data something to
    // remove outside the control sample.
    program_->Worksheet()->Field(6)->setText(QStringLiteral("70"));
    auto* udt = program_->Worksheet()->findChild<QRadioButton*>(QStringLiteral("udtChoice"));
    // This is the choice that isn't preselected; if Clear Data reset the choice, the isChecked()
    // test below would fail.
    udt->setChecked(true);
    program_->ClickWorksheetButton("clearDataButton");
    QCOMPARE(FieldTexts(), QStringList(8, QString()));
    QVERIFY(notes->toPlainText().isEmpty());
    QVERIFY(!QFile::exists(worksheet::ControlDataFilePath(program_->Places())));
    QVERIFY(program_->Worksheet()->Field(0)->hasFocus());
    QVERIFY(udt->isChecked());
    // Again with no file: still no message.
    program_->ClickWorksheetButton("clearDataButton");
    QVERIFY(program_->Platform()->warnings.isEmpty() && program_->Platform()->errors.isEmpty());
    // The next start has nothing to restore.
    program_->Start();
    QCOMPARE(FieldTexts(), QStringList(8, QString()));
}

void TestWorksheetFile::fieldTextWithSpacesIsStoredAsOneToken() {
    program_->Start();
    program_->FillValidFields();
    program_->Worksheet()->Field(0)->setText(QStringLiteral("1 00")); // pasted; parses as 100
    program_->ClickCompute();
    // Blanks separate the values in the file. Written as "1 00", the first field would come back
    // as two tokens and shift all the others.
    QCOMPARE(program_->ReadControlDataFile(), QByteArray("100 15 95 12 .6 20 70 95 "));
}

void TestWorksheetFile::valueRestoredFromScientificNotationComputesAgain() {
    QVERIFY(program_->WriteControlDataFile("100 15 95 12 .6 1E1 "));
    program_->Start();
    QCOMPARE(program_->Worksheet()->Field(5)->text(), QStringLiteral("10"));
    QVERIFY(program_->WriteControlDataFile("1E-5 1.2345678E6 95 12 .6 20 "));
    program_->Start();
    QCOMPARE(program_->Worksheet()->Field(0)->text(), QStringLiteral("0.00001"));
    // 1.2345678E6 is 1234567.8, which six significant digits turn into 1234570.
    QCOMPARE(program_->Worksheet()->Field(1)->text(), QStringLiteral("1234570"));
    program_->Worksheet()->Field(6)->setText(QStringLiteral("70"));
    program_->Worksheet()->Field(7)->setText(QStringLiteral("95"));
    program_->ClickCompute();
    // Both restored texts have seven characters, one more than can be typed, and Compute must
    // accept them all the same.
    QVERIFY2(program_->Platform()->warnings.isEmpty(),
             qPrintable(program_->Platform()->warnings.join(u'|')));
    // Compute writes what the fields show, so 1E-5 is now 0.00001 and .6 is 0.6.
    QCOMPARE(program_->ReadControlDataFile(), QByteArray("0.00001 1234570 95 12 0.6 20 70 95 "));
}

void TestWorksheetFile::programDirectoryFromExecutablePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("directory");
    QTest::newRow("windows path") << "C:\\Tools\\VESKARN.EXE"
                                  << "C:\\Tools";
    // The first ".exe" is inside the folder name a.exe.d, and the cut is made at the last
    // backslash before it, which leaves "C:".
    QTest::newRow("first .exe wins") << "C:\\a.exe.d\\prog.exe"
                                     << "C:";
    // ".Exe" matches in any case. No backslash comes before it, so the directory is empty.
    QTest::newRow(".exe before any backslash") << "prog.Exe\\bin\\x.exe"
                                               << "";
    QTest::newRow("linux path") << "/usr/local/bin/veskarn"
                                << "/usr/local/bin";
    // With forward slashes the cut is at the last slash, and ".exe" in a folder name plays no
    // part.
    QTest::newRow("linux folder named like an executable") << "/opt/my.exe.d/veskarn"
                                                           << "/opt/my.exe.d";
}

void TestWorksheetFile::programDirectoryFromExecutablePath() {
    QFETCH(QString, path);
    QFETCH(QString, directory);
    QCOMPARE(worksheet::DirectoryFromExecutablePath(path), directory);
    // This doesn't depend on the row. It needs the application object that QTEST_MAIN creates.
    QCOMPARE(worksheet::ControlDataPlaces::Standard().ProgramDirectory,
             QCoreApplication::applicationDirPath());
}

QTEST_MAIN(TestWorksheetFile)
#include "test_worksheet_file.moc"
