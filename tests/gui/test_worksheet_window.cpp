// SPDX-License-Identifier: BSD-3-Clause
// The worksheet window as the user meets it: captions, fixed size, fonts that
// fit, tab order, the description box, Exit and closing, and the notes box.

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

#include "platform/program_texts.h"
#include "results/results_window.h"
#include "support_program.h"
#include "worksheet/control_data_file.h"
#include "worksheet/worksheet_window.h"

namespace {
// The fields' and labels' object names: the role, then "Field" or "Label".
const char* const kRoles[8] = {"meanX",       "sdX",        "meanY", "sdY",
                               "correlation", "sampleSize", "caseX", "caseY"};
} // namespace

// Each test looks at a freshly started program without a control-data file, so the first field has
// the focus and the default test is selected. Controls are found by object name through Child();
// for the eight fields and labels the names are built from kRoles, whose order must match both the
// captions table and the field numbers. Questions and quitting are only counted by Platform(),
// which lets a test go on after the program has asked to end.
class TestWorksheetWindow : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void captionsAndFixedSize();
    void captionsFitTheirPlaces();
    void descriptionScrollsAndEndsWithClearDataHint();
    void tabOrder();
    void exitAsksAndQuitsOnlyOnYes();
    void closingTheWindowQuitsWithoutQuestion();
    void notesGrowOnEnterShrinkOnLeaveAndStayOutOfTheFile();
    void notesHoldAtMost250Characters();

  private:
    // The name is passed on as a plain pointer, so callers that build one keep it in a local
    // QByteArray for as long as constData() is in use.
    template <typename T> T* Child(const char* name) const {
        return program_->WorksheetControl<T>(name);
    }

    std::unique_ptr<ProgramUnderTest> program_;
};

void TestWorksheetWindow::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
}

void TestWorksheetWindow::init() {
    program_ = std::make_unique<ProgramUnderTest>();
    program_->Start();
}

void TestWorksheetWindow::cleanup() {
    program_.reset();
}

void TestWorksheetWindow::captionsAndFixedSize() {
    QCOMPARE(program_->Worksheet()->windowTitle(), platform::ProgramTitle());
    QCOMPARE(program_->Worksheet()->size(), QSize(792, 573));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(program_->Worksheet()->minimumSize(), program_->Worksheet()->maximumSize());
    QVERIFY(!(program_->Worksheet()->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(program_->Worksheet()->windowFlags() & Qt::WindowMinimizeButtonHint);

    const auto& captions = kExpectedCaptions;
    for (int i = 0; i < 8; ++i) {
        const QByteArray label = QByteArray(kRoles[i]) + "Label";
        const QByteArray fieldName = QByteArray(kRoles[i]) + "Field";
        QCOMPARE(Child<QLabel>(label.constData())->text(), QLatin1String(captions[i]));
        QLineEdit* field = Child<QLineEdit>(fieldName.constData());
        QVERIFY(field->isVisible());
        // The rows are 32 pixels apart and the fields 24 high, which leaves gaps of 8. The last
        // one, i = 7, starts at 88 + 224 = 312.
        QCOMPARE(field->geometry(), QRect(640, 88 + 32 * i, 56, 24));
        QVERIFY(field->font().bold());
    }
    QCOMPARE(Child<QLabel>("notesLabel")->text(), QStringLiteral("User's Notes:"));
    QCOMPARE(Child<QPushButton>("computeButton")->text(), QStringLiteral("Compute"));
    // The blank at the end is part of the caption and is compared too.
    QCOMPARE(Child<QPushButton>("clearDataButton")->text(), QStringLiteral("Clear Data "));
    QCOMPARE(Child<QPushButton>("exitButton")->text(), QStringLiteral("Exit"));
    QCOMPARE(Child<QRadioButton>("rsdtChoice")->text(),
             QStringLiteral("Revised STANDARDIZED difference test"));
    QCOMPARE(Child<QRadioButton>("udtChoice")->text(),
             QStringLiteral("UNSTANDARDIZED difference test"));
    QVERIFY(Child<QRadioButton>("rsdtChoice")->isChecked());
    QVERIFY(Child<QPlainTextEdit>("notes")->toPlainText().isEmpty());
}

void TestWorksheetWindow::captionsFitTheirPlaces() {
    // Whatever family the system substitutes, no caption may be clipped.
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = QByteArray(kRoles[i]) + "Label";
        QLabel* label = Child<QLabel>(name.constData());
        // The width is pinned first, so that a label made wider can't hide a caption that has
        // outgrown its place.
        QCOMPARE(label->width(), 441);
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
                 name.constData());
        // label->font() holds only what was asked for; QFontInfo reports the font the system
        // really chose.
        QCOMPARE(QFontInfo(label->font()).pixelSize(), 13);
    }
    QLabel* notes = Child<QLabel>("notesLabel");
    // The label's right edge is converted to window coordinates, so that it can be compared with
    // the left edge of the notes box below.
    const QPoint right = notes->mapTo(program_->Worksheet(), QPoint(notes->width(), 0));
    QVERIFY(notes->font().bold());
    QVERIFY(QFontMetrics(notes->font()).horizontalAdvance(notes->text()) <= notes->width());
    QVERIFY(right.x() <= Child<QPlainTextEdit>("notes")->x());
    for (const char* name : {"computeButton", "clearDataButton", "exitButton"}) {
        QPushButton* button = Child<QPushButton>(name);
        // Strictly less, unlike for the labels: a button's caption must leave at least one pixel
        // over.
        QVERIFY(QFontMetrics(button->font()).horizontalAdvance(button->text()) < button->width());
    }
}

void TestWorksheetWindow::descriptionScrollsAndEndsWithClearDataHint() {
    auto* description = Child<QPlainTextEdit>("description");
    const QString text = description->toPlainText();
    QVERIFY(text.size() > 550);
    // The text is a single paragraph that the box wraps itself; two blanks, not a line break, come
    // before a new sentence.
    QVERIFY(!text.contains(u'\n'));
    QVERIFY(text.contains(QStringLiteral("Velmore and Ashdene")));
    QVERIFY(text.contains(QStringLiteral("  The program tests whether the discrepancy")));
    QVERIFY(text.endsWith(QStringLiteral("additional individuals.  If you want to enter new "
                                         "control data then click on \"Clear Data\".")));
    QCOMPARE(description->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(description->isReadOnly());
    // Tested as a flag because focus policies are bit sets. The box may still take the focus by a
    // click, but Tab must pass it by, which is why tabOrder() doesn't list it.
    QVERIFY(!(description->focusPolicy() & Qt::TabFocus));
}

void TestWorksheetWindow::tabOrder() {
    // The walk starts in meanXField, so that name comes last, when the ring closes after 13 steps.
    // udtChoice is absent because Tab stops only at the checked button of an exclusive group.
    const QStringList expected{
        "sdXField",   "meanYField", "sdYField", "correlationField", "sampleSizeField", "caseXField",
        "caseYField", "rsdtChoice", "notes",    "computeButton",    "clearDataButton", "exitButton",
        "meanXField"};
    QVERIFY(program_->Worksheet()->Field(0)->hasFocus());
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        // Each Tab goes to the widget that has the focus at that moment. In the notes box it must
        // move on as well, not insert a tab character.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
    QCOMPARE(program_->Platform()->beeps, 0);
}

void TestWorksheetWindow::exitAsksAndQuitsOnlyOnYes() {
    // Some text is put in so that the test can see that answering No leaves the worksheet as it
    // was.
    program_->Worksheet()->Field(0)->setText(QStringLiteral("12"));
    // The answer has to be set before the click, since the question is answered while the click is
    // being handled.
    program_->Platform()->confirmExitAnswer = false;
    QTest::mouseClick(Child<QPushButton>("exitButton"), Qt::LeftButton);
    QCOMPARE(program_->Platform()->confirmations, 1);
    QCOMPARE(program_->Platform()->quits, 0);
    QVERIFY(program_->Worksheet()->isVisible());
    QCOMPARE(program_->Worksheet()->Field(0)->text(), QStringLiteral("12"));

    program_->Platform()->confirmExitAnswer = true;
    QTest::mouseClick(Child<QPushButton>("exitButton"), Qt::LeftButton);
    // The counters run on over both clicks: two questions in all, but only the second led to a
    // quit.
    QCOMPARE(program_->Platform()->confirmations, 2);
    QCOMPARE(program_->Platform()->quits, 1);
}

void TestWorksheetWindow::closingTheWindowQuitsWithoutQuestion() {
    program_->Worksheet()->close();
    QCOMPARE(program_->Platform()->confirmations, 0);
    QCOMPARE(program_->Platform()->quits, 1);
}

void TestWorksheetWindow::notesGrowOnEnterShrinkOnLeaveAndStayOutOfTheFile() {
    auto* notes = Child<QPlainTextEdit>("notes");
    QCOMPARE(notes->height(), 25);
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("patient AB"));
    // Typing within the first line doesn't enlarge the box; the line break that follows does.
    QCOMPARE(notes->height(), 25);
    QTest::keyClick(notes, Qt::Key_Return);
    QCOMPARE(notes->height(), 70);
    program_->Worksheet()->Field(2)->setFocus();
    QCOMPARE(notes->height(), 25);
    // Two lines already there: entering the box enlarges it.
    notes->setFocus();
    // The cursor is still behind the line break, so this text goes into the second line.
    QTest::keyClicks(notes, QStringLiteral("second line"));
    program_->Worksheet()->Field(2)->setFocus();
    notes->setFocus();
    QCOMPARE(notes->height(), 70);
    // One long line that wraps counts as several lines.
    notes->setPlainText(QString(200, QLatin1Char('w')));
    // The focus is moved away and back because the height is judged on entering. The 200 letters
    // contain no line break, so the growth to 70 can come only from counting wrapped lines.
    program_->Worksheet()->Field(2)->setFocus();
    notes->setFocus();
    QCOMPARE(notes->height(), 70);

    // Compute writes the file only when all the checks pass, so the fields need valid values. The
    // notes still hold the 200 letters at this point.
    program_->FillValidFields();
    QTest::mouseClick(Child<QPushButton>("computeButton"), Qt::LeftButton);
    QFile file(worksheet::ControlDataFilePath(program_->Places()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Exactly the eight field values, with nothing from the notes.
    QCOMPARE(file.readAll(), QByteArray("100 15 95 12 .6 20 70 95 "));
}

void TestWorksheetWindow::notesHoldAtMost250Characters() {
    auto* notes = Child<QPlainTextEdit>("notes");
    notes->setFocus();
    QTest::keyClicks(notes, QString(240, QLatin1Char('a')));
    QTest::keyClick(notes, Qt::Key_Return); // a line break counts as two
    QTest::keyClicks(notes, QString(20, QLatin1Char('b')));
    // 240 letters and 2 for the line break leave room for 8 of the 20 b's. toPlainText() gives the
    // break as one character, so this text is 249 long although the box is full at 250.
    QCOMPARE(notes->toPlainText(),
             QString(240, QLatin1Char('a')) + u'\n' + QString(8, QLatin1Char('b')));
}

QTEST_MAIN(TestWorksheetWindow)
#include "test_worksheet_window.moc"
