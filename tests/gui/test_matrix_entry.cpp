// SPDX-License-Identifier: BSD-3-Clause
// The Matrix Entry window, driven from an analysis form as a user would: its
// size follows the form's whole numbers, the form's text fills it, a value
// typed above the diagonal fills its mirror below, Continue writes the text
// the request reads, a file may fill it, Clear Data and the return button
// (named for the window it returns to) do what they say, and a matrix no sample could give is
// refused, saying so. The window opens modal to the form without blocking, so the test drives it.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "analyses/registry.h"
#include "results/analysis_form.h"
#include "results/matrix_entry_dialog.h"
#include "sample_profile_analysis.h"
#include "support_analysis_form.h"
#include "support_program.h"

namespace {

// Used in two forms: Compute shows it whole after the field's caption, while the window shows
// "The", this text from its fourth character on, and a full stop. It must therefore go on starting
// with the three letters "the" and ending without a stop.
const char* const kNotPositiveDefinite =
    "the correlation matrix is not positive definite, so these correlations cannot all hold at "
    "once in one sample: check that each value stands in its own row and column with its right "
    "sign, and that all of them come from the same sample";

} // namespace

class TestMatrixEntry : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typingAboveTheDiagonalFillsBelowAndContinueWritesTheText();
    void itOpensWithTheFieldsMatrixAndLeavesItAsItWasOnReturn();
    void theReturnButtonNamesTheWindowItReturnsTo_data();
    void theReturnButtonNamesTheWindowItReturnsTo();
    void itIsRefusedUntilTheSizeIsGiven();
    void aFileFillsTheCellsOrIsRefusedSayingWhy();
    void aMatrixNoSampleCouldGiveIsRefused();

  private:
    results::AnalysisForm* OpenForm() { return OpenAnalysisForm(*program_, "sample-profile"); }
    QLineEdit* Field(const char* name) { return qobject_cast<QLineEdit*>(form_->Editor(name)); }
    void Type(const char* name, const QString& text) { SetField(form_, name, text); }
    // Clicks the Matrix button beside the matrix's field.
    results::MatrixEntryDialog* ClickMatrixButton() {
        auto* button = form_->findChild<QPushButton*>(QStringLiteral("matrix_corr"));
        // A null return from this method means that no window opened, which one test expects. A
        // missing button has to stop the run here, or it would pass for that refusal.
        if (button == nullptr)
            qFatal("no matrix button");
        QTest::mouseClick(button, Qt::LeftButton);
        // Searches the form's children, so a window closed earlier but not yet deleted could be
        // found instead of a new one; call WaitUntilGone before pressing the button a second time.
        return form_->findChild<results::MatrixEntryDialog*>(QStringLiteral("matrixEntry"));
    }
    static void Click(results::MatrixEntryDialog* dialog, const char* name) {
        auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
        QVERIFY2(button != nullptr, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The cells row by row, the diagonal's included.
    static QStringList Cells(results::MatrixEntryDialog* dialog) {
        // Cell (i, j) lands at index i * Size() + j, so in a 3 x 3 matrix row 3, column 2 is entry
        // 7 counting from 0. The corr field's text keeps the same order.
        QStringList texts;
        for (std::size_t i = 0; i < dialog->Size(); ++i)
            for (std::size_t j = 0; j < dialog->Size(); ++j)
                texts << dialog->Cell(i, j)->text();
        return texts;
    }
    static void WaitUntilGone(results::MatrixEntryDialog* dialog) {
        // QPointer turns null when its object is destroyed, and QTRY_VERIFY runs the event loop
        // while it waits, which lets a deferred deletion happen. The caller's own pointer dangles
        // afterwards and must be assigned anew before use.
        QPointer<results::MatrixEntryDialog> watched(dialog);
        QTRY_VERIFY(watched.isNull()); // it deletes itself once closed
    }

    std::unique_ptr<ProgramUnderTest> program_;
    // Not owned: cleanup sets it to null before the program is destroyed.
    results::AnalysisForm* form_ = nullptr;
};

void TestMatrixEntry::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
    // Done once before the first test, because init opens this analysis's form for every test and
    // needs it registered by then.
    analyses::AddAnalysis(analyses_test::SampleProfileAnalysis());
}

void TestMatrixEntry::init() {
    program_ = std::make_unique<ProgramUnderTest>();
    program_->Start();
    form_ = OpenForm();
    // hasFocus() is true only in the active window, and the test of a missing size checks the
    // focus of k.
    QApplication::setActiveWindow(form_);
}

void TestMatrixEntry::cleanup() {
    form_ = nullptr;
    program_.reset();
}

void TestMatrixEntry::typingAboveTheDiagonalFillsBelowAndContinueWritesTheText() {
    Type("k", QStringLiteral("3"));
    results::MatrixEntryDialog* dialog = ClickMatrixButton();
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Matrix Entry"));
    QCOMPARE(dialog->Size(), std::size_t{3});
    QStringList buttons;
    for (const char* name : {"continueButton", "clearDataButton", "returnButton"})
        buttons << dialog->findChild<QPushButton*>(QLatin1String(name))->text();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Continue"), QStringLiteral("Clear Data"),
                                   QStringLiteral("Return to A profile for the tests")}));
    // The guidance on files is beside the cells.
    bool guided = false;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        guided = guided || label->text().contains(QStringLiteral("lower triangle"));
    QVERIFY(guided);
    // The diagonal is 1 and cannot be typed in; each cell is named by its place.
    for (std::size_t i = 0; i < 3; ++i) {
        QCOMPARE(dialog->Cell(i, i)->text(), QStringLiteral("1"));
        QVERIFY(dialog->Cell(i, i)->isReadOnly());
    }
    QCOMPARE(dialog->Cell(2, 0)->accessibleName(), QStringLiteral("Correlation, row 3, column 1"));

    QTest::keyClicks(dialog->Cell(0, 1), QStringLiteral("0.5"));
    QTest::keyClicks(dialog->Cell(0, 2), QStringLiteral("0.2"));
    QTest::keyClicks(dialog->Cell(1, 2), QStringLiteral(".4"));
    QVERIFY(dialog->Cell(2, 1)->isReadOnly()); // below the diagonal: the mirror of above
    QCOMPARE(Cells(dialog), (QStringList{"1", "0.5", "0.2", "0.5", "1", ".4", "0.2", ".4", "1"}));
    Click(dialog, "continueButton");
    QVERIFY(program_->Platform()->warnings.isEmpty());
    QCOMPARE(Field("corr")->text(), QStringLiteral("1;0.5;0.2;0.5;1;.4;0.2;.4;1"));
    WaitUntilGone(dialog);

    // The text it wrote is what Compute reads.
    Type("scores", QStringLiteral("10;12.5;-3"));
    ClickCompute(form_);
    QVERIFY(program_->Platform()->warnings.isEmpty());
    QVERIFY(program_->Results()->ReportText().contains(
        QStringLiteral(" Smallest correlation = 0.20\r\n")));
}

void TestMatrixEntry::itOpensWithTheFieldsMatrixAndLeavesItAsItWasOnReturn() {
    Type("k", QStringLiteral("3"));
    const QString typed = QStringLiteral("1; 0.5;0.2;0.5;1;0.4;0.2;0.4;1");
    Type("corr", typed);
    results::MatrixEntryDialog* dialog = ClickMatrixButton();
    QVERIFY(dialog != nullptr);
    QCOMPARE(Cells(dialog), (QStringList{"1", "0.5", "0.2", "0.5", "1", "0.4", "0.2", "0.4", "1"}));
    Click(dialog, "clearDataButton");
    QCOMPARE(Cells(dialog), (QStringList{"1", "", "", "", "1", "", "", "", "1"}));
    Click(dialog, "returnButton");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(Field("corr")->text(), typed);
    WaitUntilGone(dialog);

    // A text of another size opens an empty matrix of the size the form gives.
    Type("k", QStringLiteral("2"));
    dialog = ClickMatrixButton();
    QVERIFY(dialog != nullptr);
    QCOMPARE(Cells(dialog), (QStringList{"1", "", "", "1"}));
    QTest::keyClick(dialog, Qt::Key_Escape); // Escape is the return button
    QCOMPARE(Field("corr")->text(), typed);
}

void TestMatrixEntry::theReturnButtonNamesTheWindowItReturnsTo_data() {
    QTest::addColumn<QString>("formTitle"); // empty: opened by the worksheet
    QTest::addColumn<QString>("caption");
    QTest::newRow("the worksheet") << QString() << QStringLiteral("Return to Worksheet");
    QTest::newRow("a form, by its title") << QStringLiteral("A profile for the tests")
                                          << QStringLiteral("Return to A profile for the tests");
    // The title as the window shows it, whatever the declaration's words.
    QTest::newRow("a form whose window was retitled")
        << QStringLiteral("Profile of several tests")
        << QStringLiteral("Return to Profile of several tests");
}

void TestMatrixEntry::theReturnButtonNamesTheWindowItReturnsTo() {
    QFETCH(QString, formTitle);
    QFETCH(QString, caption);
    std::unique_ptr<results::MatrixEntryDialog> own;
    results::MatrixEntryDialog* dialog = nullptr;
    if (formTitle.isEmpty()) {
        own = std::make_unique<results::MatrixEntryDialog>(2, std::vector<std::string>{},
                                                           program_->Worksheet());
        dialog = own.get();
    } else {
        form_->setWindowTitle(formTitle);
        Type("k", QStringLiteral("2"));
        dialog = ClickMatrixButton();
    }
    QVERIFY(dialog != nullptr);
    auto* button = dialog->findChild<QPushButton*>(QStringLiteral("returnButton"));
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), caption);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
}

void TestMatrixEntry::itIsRefusedUntilTheSizeIsGiven() {
    // One size is missing, the other is above the highest allowed, 4; both get the same message.
    for (const char* k : {"", "9"}) {
        program_->Platform()->Clear();
        Type("k", QString::fromLatin1(k));
        QVERIFY(ClickMatrixButton() == nullptr);
        QCOMPARE(program_->Platform()->warnings,
                 QStringList{QStringLiteral("Number of tests: give a whole number from 2 to 4 "
                                            "first: the matrix has that many rows and columns.")});
        QVERIFY(Field("k")->hasFocus());
    }
}

void TestMatrixEntry::aFileFillsTheCellsOrIsRefusedSayingWhy() {
    Type("k", QStringLiteral("3"));
    results::MatrixEntryDialog* dialog = ClickMatrixButton();
    QVERIFY(dialog != nullptr);
    // A typed value makes the cells differ from an empty matrix, so a refused file that cleared
    // them would be noticed.
    QTest::keyClicks(dialog->Cell(0, 1), QStringLiteral("0.1"));
    const QStringList before = Cells(dialog);
    const QString folder = program_->Directory()->path();
    FakePlatform* fake = program_->Platform();

    // Cancelled: nothing changes.
    fake->openFileAnswer.clear();
    Click(dialog, "readFileButton");
    QCOMPARE(fake->openDialogs, 1);
    QCOMPARE(Cells(dialog), before);

    // Null bytes mean that no file is written, which makes the missing case. The refused files
    // come first, as each must leave the cells equal to before; the one that is read changes them
    // and has to stay last.
    const struct {
        const char* row;
        const char* name;
        const char* bytes;
        const char* warning; // empty: read
    } cases[] = {
        {"a wrong size", "two.csv", "1,0.3\n0.3,1\n",
         "The matrix in two.csv was not read: the file holds 2 rows of numbers, but the matrix "
         "is 3 x 3: it needs 3 rows."},
        {"a value outside", "outside.txt", "1\n0.3 1\n-1.5 0.2 1\n",
         "The matrix in outside.txt was not read: row 3, column 1 must be from -1 to 1, "
         "not -1.5."},
        {"asymmetric", "asymmetric.csv", "1,0.3,0.1\n0.3,1,0.2\n0.1,0.25,1\n",
         "The matrix in asymmetric.csv was not read: the matrix is not symmetric: row 3, "
         "column 2 holds 0.25 but row 2, column 3 holds 0.2."},
        {"not a number", "word.csv", "1\n0.3,1\n0.1,r,1\n",
         "The matrix in word.csv was not read: 'r' is not a number (row 3, column 2)."},
        {"missing", "missing.csv", nullptr,
         "The file missing.csv could not be opened: No such file or directory."},
        {"a lower triangle with comments", "lower.csv",
         "# three tests\n1\n0.3, 1\n-0.1, 0.2, 1,\n\n", ""},
    };
    for (const auto& c : cases) {
        fake->Clear();
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.name);
        if (c.bytes != nullptr)
            QVERIFY(WriteWholeFile(path, QByteArray(c.bytes)));
        fake->openFileAnswer = path;
        Click(dialog, "readFileButton");
        if (*c.warning != '\0') {
            QCOMPARE(fake->warnings, QStringList{QString::fromLatin1(c.warning)});
            QCOMPARE(Cells(dialog), before);
        } else {
            QVERIFY2(fake->warnings.isEmpty(), qPrintable(fake->warnings.join('\n')));
        }
    }
    // From the lower triangle, row 3's -0.1 and 0.2 fill (2, 0) and (2, 1) and their mirrors (0,
    // 2) and (1, 2). The comment line, the blank line and the comma at the end of a row count for
    // nothing, and the typed 0.1 is replaced by 0.3.
    QCOMPARE(Cells(dialog),
             (QStringList{"1", "0.3", "-0.1", "0.3", "1", "0.2", "-0.1", "0.2", "1"}));
    Click(dialog, "continueButton");
    QCOMPARE(Field("corr")->text(), QStringLiteral("1;0.3;-0.1;0.3;1;0.2;-0.1;0.2;1"));
}

void TestMatrixEntry::aMatrixNoSampleCouldGiveIsRefused() {
    Type("k", QStringLiteral("3"));
    results::MatrixEntryDialog* dialog = ClickMatrixButton();
    QVERIFY(dialog != nullptr);
    // Needed for the hasFocus() check on a cell further down, as init made the form the active
    // window.
    QApplication::setActiveWindow(dialog);
    // Each value is in range, but together they are impossible: the determinant is 1 + 2 * 0.9 *
    // 0.9 * 0.2 - 0.81 - 0.81 - 0.04 = -0.336, and a positive definite matrix has a positive one.
    QTest::keyClicks(dialog->Cell(0, 1), QStringLiteral("0.9"));
    QTest::keyClicks(dialog->Cell(0, 2), QStringLiteral("0.9"));
    QTest::keyClicks(dialog->Cell(1, 2), QStringLiteral("0.2"));
    Click(dialog, "continueButton");
    QCOMPARE(program_->Platform()->warnings,
             QStringList{QStringLiteral("The") + QString::fromLatin1(kNotPositiveDefinite + 3) +
                         QStringLiteral(".")});
    QVERIFY(dialog->isVisible());
    QVERIFY(Field("corr")->text().isEmpty());

    // A value out of range or missing is named, and its cell takes the focus.
    program_->Platform()->Clear();
    // Without this, the keys would be added to the 0.2 already in the cell.
    dialog->Cell(1, 2)->clear();
    QTest::keyClicks(dialog->Cell(1, 2), QStringLiteral("1.5"));
    Click(dialog, "continueButton");
    QCOMPARE(program_->Platform()->warnings,
             QStringList{QStringLiteral("Row 2, column 3 must be from -1 to 1, not 1.5.")});
    QVERIFY(dialog->Cell(1, 2)->hasFocus());
    // The window is modal to the form, so it is closed before the form is used again.
    Click(dialog, "returnButton");

    // The same matrix typed as the form's one line is refused by Compute in
    // the same words, after the field's caption.
    program_->Platform()->Clear();
    Type("scores", QStringLiteral("10;12.5;-3"));
    Type("corr", QStringLiteral("1;0.9;0.9;0.9;1;0.2;0.9;0.2;1"));
    ClickCompute(form_);
    QCOMPARE(program_->Platform()->warnings,
             QStringList{QStringLiteral("Correlations between the tests: ") +
                         QString::fromLatin1(kNotPositiveDefinite)});
    QVERIFY(!program_->Results()->HasLines());
}

QTEST_MAIN(TestMatrixEntry)
#include "test_matrix_entry.moc"
