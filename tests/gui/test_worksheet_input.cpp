// SPDX-License-Identifier: BSD-3-Clause
// The worksheet's number fields: what the key filter lets through, the cut to
// six characters, and the messages and focus of Compute's checks (the first
// failing field wins). The parser's own table is in tests/input.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

#include "results/results_window.h"
#include "support_program.h"
#include "worksheet/control_data_file.h"
#include "worksheet/worksheet_window.h"

namespace {

// The key filter's message names no field, unlike Malformed(), which Compute shows for a text that
// can't be read as a number.
const QString kNumericOnly = QStringLiteral("INPUT ERROR\n\nEnter numeric data only.");
const QString kTooLong = QStringLiteral("Maximum length of input is 6 characters.");

const auto& kCaptions = kExpectedCaptions;

// Both values go into one arg() call, which fills the places in a single pass; with two chained
// calls a "%2" inside the first value would be replaced as well.
QString Malformed(int field, const QString& text) {
    return QStringLiteral("INPUT ERROR\n(  %1  %2  )\n\nEnter numeric data only.")
        .arg(QLatin1String(kCaptions[field]), text);
}

// The caller passes the value as the message prints it, with three decimals: "0" in the field is
// "0.000" here. Only one line break comes before the sentence, where Malformed() has two.
QString OutOfRange(int field, const char* shown, const char* sentence) {
    return QStringLiteral("INPUT ERROR\n(  %1  %2  )\n%3")
        .arg(QLatin1String(kCaptions[field]), QLatin1String(shown), QLatin1String(sentence));
}

const char* const kSdSentence = "Standard deviations must have a positive value.";
// The double blank and the blank at the end belong to the expected text; the messages are compared
// exactly.
const char* const kCorrelationSentence = "The correlation must lie between  -1.0 and 1.0. ";
const char* const kSampleSentence = "The value for sample size must be an integer greater than 2.";

} // namespace

// Input is judged at two points, and the tests follow that split: key events while typing, where a
// refusal beeps and warns at once, and Compute, which looks at the finished texts. init() starts a
// new program for each test, so the beep and warning records begin empty and exact counts such as
// one beep can be checked.
class TestWorksheetInput : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keyFilterRefusesNonNumericCharacters_data();
    void keyFilterRefusesNonNumericCharacters();
    void keyFilterPassesNumbersAndEditingKeys();
    void seventhCharacterCutsToSixAndSelectsAll_data();
    void seventhCharacterCutsToSixAndSelectsAll();

    void computeShowsFirstFailureAndFocusesIt_data();
    void computeShowsFirstFailureAndFocusesIt();
    void computeAcceptsBoundaryTexts_data();
    void computeAcceptsBoundaryTexts();

  private:
    // The index starts at 0, while the row names count fields from 1: "empty field 1" is index 0.
    QLineEdit* FieldAt(int index) const { return program_->Worksheet()->Field(index); }

    std::unique_ptr<ProgramUnderTest> program_;
};

void TestWorksheetInput::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
}

void TestWorksheetInput::init() {
    program_ = std::make_unique<ProgramUnderTest>();
    program_->Start();
}

void TestWorksheetInput::cleanup() {
    program_.reset();
}

void TestWorksheetInput::keyFilterRefusesNonNumericCharacters_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier);
    QTest::newRow("comma") << int(Qt::Key_Comma) << int(Qt::NoModifier);
    QTest::newRow("plus") << int(Qt::Key_Plus) << int(Qt::NoModifier);
    // A blank can't be typed, though a text that has one between digits, set by other means, still
    // passes Compute.
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    // The test puts "999" on the clipboard first, so a paste that got through would show as
    // "12999".
    QTest::newRow("ctrl+v paste") << int(Qt::Key_V) << int(Qt::ControlModifier);
    // Escape is refused like a letter, whereas Home, Delete and Shift pass in the next test.
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
}

void TestWorksheetInput::keyFilterRefusesNonNumericCharacters() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QApplication::clipboard()->setText(QStringLiteral("999"));
    QLineEdit* field = FieldAt(2);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("12"));
    QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(field->text(), QStringLiteral("12"));
    // One beep and one warning in all: the refused key gives them, and the two digits before it
    // give none.
    QCOMPARE(program_->Platform()->beeps, 1);
    QCOMPARE(program_->Platform()->warnings, QStringList{kNumericOnly});
}

void TestWorksheetInput::keyFilterPassesNumbersAndEditingKeys() {
    QLineEdit* field = FieldAt(0);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("-1.5"));
    QCOMPARE(field->text(), QStringLiteral("-1.5"));
    // Navigation and deletion type no character: no beep, and they work.
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Shift);
    QTest::keyClicks(field, QStringLiteral("-.")); // position is judged at Compute
    // Home and Delete turn "-1.5" into "1.5". End, Left and Backspace then remove the point, which
    // leaves "15" with the cursor after the 1, where "-." goes in to make "1-.5".
    QCOMPARE(field->text(), QStringLiteral("1-.5"));
    QCOMPARE(program_->Platform()->beeps, 0);
    QVERIFY(program_->Platform()->warnings.isEmpty());
    // Tab moves on to the next field.
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(FieldAt(1)->hasFocus());
}

void TestWorksheetInput::seventhCharacterCutsToSixAndSelectsAll_data() {
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("typed at the end: the new character is dropped")
        << 6 << QStringLiteral("123456");
    // The key is first inserted and the result then cut from the right: "7123456" becomes
    // "712345". With the cursor at the end, the same cut of "1234567" removes the new character
    // itself.
    QTest::newRow("typed at the start: the old last character is dropped")
        << 0 << QStringLiteral("712345");
}

void TestWorksheetInput::seventhCharacterCutsToSixAndSelectsAll() {
    QFETCH(int, cursor);
    QFETCH(QString, expected);
    QLineEdit* field = FieldAt(5);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("123456"));
    // Six characters are still allowed; the message comes only with the seventh.
    QVERIFY(program_->Platform()->warnings.isEmpty());
    field->setCursorPosition(cursor);
    QTest::keyClick(field, Qt::Key_7);
    QCOMPARE(field->text(), expected);
    QCOMPARE(field->selectedText(), expected);
    QCOMPARE(program_->Platform()->beeps, 1);
    QCOMPARE(program_->Platform()->warnings, QStringList{kTooLong});
    // The selection is replaced by the next character typed.
    QTest::keyClick(field, Qt::Key_8);
    QCOMPARE(field->text(), QStringLiteral("8"));
}

void TestWorksheetInput::computeShowsFirstFailureAndFocusesIt_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // An empty field has its own message, with blank lines around the caption and no value shown.
    QTest::newRow("empty field 1")
        << 0 << QString()
        << QStringLiteral("INPUT ERROR\n\n(  Mean of the control or normative sample on Test X:  )"
                          "\n\nData has not been entered in this field.");
    // Such a text can be typed, since the key filter looks at characters and not at their
    // position; Compute is what refuses it.
    QTest::newRow("1-2 in field 3") << 2 << "1-2" << Malformed(2, QStringLiteral("1-2"));
    QTest::newRow("sd 0") << 1 << "0" << OutOfRange(1, "0.000", kSdSentence);
    QTest::newRow("sd -4") << 3 << "-4" << OutOfRange(3, "-4.000", kSdSentence);
    // The limits themselves are excluded: 1 and -1 both fail, while 0.999 and -.999 pass in
    // computeAcceptsBoundaryTexts.
    QTest::newRow("correlation 1") << 4 << "1" << OutOfRange(4, "1.000", kCorrelationSentence);
    QTest::newRow("correlation -1") << 4 << "-1" << OutOfRange(4, "-1.000", kCorrelationSentence);
    QTest::newRow("correlation 1.5") << 4 << "1.5" << OutOfRange(4, "1.500", kCorrelationSentence);
    // The smallest sample size accepted is 3, so 2 is the nearest whole number that fails.
    QTest::newRow("sample size 2") << 5 << "2" << OutOfRange(5, "2.000", kSampleSentence);
    QTest::newRow("sample size 0") << 5 << "0" << OutOfRange(5, "0.000", kSampleSentence);
    QTest::newRow("sample size -5") << 5 << "-5" << OutOfRange(5, "-5.000", kSampleSentence);
    QTest::newRow("sample size 10.5") << 5 << "10.5" << OutOfRange(5, "10.500", kSampleSentence);
    QTest::newRow("empty field 8")
        << 7 << QString()
        << QStringLiteral("INPUT ERROR\n\n(  Individual's test score on Test Y:  )"
                          "\n\nData has not been entered in this field.");
    // 400 ones are beyond the largest double, about 1.8e308, and are reported as malformed, not as
    // out of range. setText() puts them in without the cut to six characters, so the message
    // repeats all 400.
    const QString digits(400, QLatin1Char('1'));
    QTest::newRow("400 digits in field 7") << 6 << digits << Malformed(6, digits);
}

void TestWorksheetInput::computeShowsFirstFailureAndFocusesIt() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // All fields start out valid, so those before the one changed below pass and can't be the
    // first failure.
    program_->FillValidFields();
    FieldAt(field)->setText(text);
    // Every later field is empty too: only the first failure is reported.
    for (int i = field + 1; i < 8; ++i)
        FieldAt(i)->clear();
    program_->ClickCompute();
    QCOMPARE(program_->Platform()->warnings, QStringList{message});
    QVERIFY(program_->Platform()->errors.isEmpty());
    QVERIFY(FieldAt(field)->hasFocus());
    // A failed check stops Compute before anything is written: no file appears and the results
    // stay hidden.
    QVERIFY(!QFile::exists(worksheet::ControlDataFilePath(program_->Places())));
    QVERIFY(program_->Worksheet()->isVisible());
    QVERIFY(!program_->Results()->isVisible());
}

void TestWorksheetInput::computeAcceptsBoundaryTexts_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    // A point at the end doesn't make the size fractional: "7." is the whole number 7, while
    // "10.5" is refused above.
    QTest::newRow("sample size 7.") << 5 << "7.";
    QTest::newRow("sample size 3") << 5 << "3";
    QTest::newRow("correlation 0.999") << 4 << "0.999";
    QTest::newRow("correlation -0.999") << 4 << "-.999";
}

void TestWorksheetInput::computeAcceptsBoundaryTexts() {
    QFETCH(int, field);
    QFETCH(QString, text);
    program_->FillValidFields();
    FieldAt(field)->setText(text);
    program_->ClickCompute();
    // On failure this prints the messages that were recorded, so the log tells which check
    // objected.
    QVERIFY2(program_->Platform()->warnings.isEmpty(),
             qPrintable(program_->Platform()->warnings.join(u'|')));
    QVERIFY(program_->Platform()->errors.isEmpty());
    // The file is the sign that Compute got past its checks; it's missing in every failing row
    // above.
    QVERIFY(QFile::exists(worksheet::ControlDataFilePath(program_->Places())));
}

QTEST_MAIN(TestWorksheetInput)
#include "test_worksheet_input.moc"
