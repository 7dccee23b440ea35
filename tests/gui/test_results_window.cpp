// SPDX-License-Identifier: BSD-3-Clause
// The results window driven as the user drives it: the memo, Save Output,
// Clear Results, Return to Worksheet and Exit.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>

#include "results/results_window.h"
#include "support_fake_platform.h"
#include "support_program.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Root passes every permission check; for the length of one call the test
// acts as an unprivileged user so that a read-only folder stays read-only.
class UnprivilegedWhileAlive {
  public:
    UnprivilegedWhileAlive() {
        // Only the effective user id changes, so the process can still go back to root in the
        // destructor. Under an ordinary user nothing is done, and dropped_ stays false when the
        // switch does not succeed.
        if (geteuid() == 0)
            dropped_ = seteuid(65534) == 0;
    }
    // Going on without root's rights would disturb whatever runs afterwards, so a failed return
    // ends the program at once.
    ~UnprivilegedWhileAlive() {
        if (dropped_ && seteuid(0) != 0)
            qFatal("cannot take back root rights");
    }
    // A copy would take root's rights back when the first of the two objects dies, while the other
    // still counts on being unprivileged.
    UnprivilegedWhileAlive(const UnprivilegedWhileAlive&) = delete;
    UnprivilegedWhileAlive& operator=(const UnprivilegedWhileAlive&) = delete;

  private:
    bool dropped_ = false;
};

} // namespace

// Clicks and types in a real results window while a fake platform stands in for the dialogs: tests
// set its answers beforehand and read its counters and messages afterwards. Files go to a
// temporary folder made anew for each test. The expected text has CR LF line ends throughout, both
// in ReportText and in the saved file.
class TestResultsWindow : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void windowAsBuilt();
    void appendedLinesAndTypingMakeTheLines();
    void theNewestReportShowsFromItsFirstLine_data();
    void theNewestReportShowsFromItsFirstLine();

    void saveWritesTheMemoByteForByte_data();
    void saveWritesTheMemoByteForByte();
    void saveReplacesAnOldFile();
    void cancelledSaveWritesNothing();
    void saveDialogRemembersTheLastPath();
    void failedSaveShowsTheErrorAndKeepsTheOldFile_data();
    void failedSaveShowsTheErrorAndKeepsTheOldFile();

    void clearResultsEmptiesTheMemo();
    void exitAsksAndQuitsOnlyOnYes();
    void returnToWorksheetSwapsTheWindows();

  private:
    // The memo and the buttons are found by object name, so renaming one in the window makes these
    // return null.
    QPlainTextEdit* Memo() const {
        return window_->findChild<QPlainTextEdit*>(QStringLiteral("report"));
    }
    QPushButton* Button(const char* name) const {
        return window_->findChild<QPushButton*>(QLatin1String(name));
    }
    // The answer has to be set before the click, because the save runs inside it. It stays set
    // afterwards, so a test that wants a cancelled dialog must clear it first. Returns the full
    // path in the temporary folder, whether or not the save succeeded.
    QString SaveAs(const QString& name) {
        const QString path = dir_->filePath(name);
        platform_->saveFileAnswer = path;
        QTest::mouseClick(Button("saveOutputButton"), Qt::LeftButton);
        return path;
    }

    // Made in init and deleted in cleanup, so no test sees another's text, answers or counters.
    FakePlatform* platform_ = nullptr;
    results::ResultsWindow* window_ = nullptr;
    QTemporaryDir* dir_ = nullptr;
};

// The window is not handed the platform, so the fake is made first, to be in place when the window
// is built.
void TestResultsWindow::init() {
    platform_ = new FakePlatform;
    window_ = new results::ResultsWindow;
    dir_ = new QTemporaryDir;
    // A failed check in init keeps Qt Test from running the test function, so no test works
    // without its folder.
    QVERIFY(dir_->isValid());
}

void TestResultsWindow::cleanup() {
    // The window goes before the platform it talks to.
    delete window_;
    delete dir_;
    delete platform_;
}

void TestResultsWindow::windowAsBuilt() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("Output"));
    QVERIFY(!window_->isVisible());

    const Qt::WindowFlags flags = window_->windowFlags();
    // CustomizeWindowHint turns off the default title bar buttons, and none of them may be added
    // back: the window is left through its own Return and Exit buttons.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint)));
    QCOMPARE(window_->centralWidget()->size(), QSize(792, 554));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(window_->minimumSize(), window_->maximumSize());

    QPlainTextEdit* memo = Memo();
    QVERIFY(memo);
    QVERIFY(memo->document()->isEmpty());
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->font().pixelSize(), 12);
    QVERIFY(QFontInfo(memo->font()).fixedPitch());
    // The selection keeps its colour when the memo loses focus, so the user still sees what is
    // selected after going to a button or menu.
    QCOMPARE(memo->palette().color(QPalette::Inactive, QPalette::Highlight),
             memo->palette().color(QPalette::Active, QPalette::Highlight));

    const QList<std::pair<const char*, QString>> buttons = {{"saveOutputButton", "Save Output"},
                                                            {"clearResultsButton", "Clear Results"},
                                                            {"returnButton", "Return to Worksheet"},
                                                            {"exitButton", "Exit"}};
    for (const auto& [name, caption] : buttons) {
        // The name doubles as the failure message, which tells which button is missing.
        QVERIFY2(Button(name), name);
        QCOMPARE(Button(name)->text(), caption);
    }
    QCOMPARE(window_->findChild<QAction*>(QStringLiteral("printAction"))->text(),
             QStringLiteral("Print All"));
    QCOMPARE(window_->findChild<QAction*>(QStringLiteral("printSelectionAction"))->text(),
             QStringLiteral("Print Selection"));
    QCOMPARE(window_->menuBar()->actions().value(0)->text(), QStringLiteral("Printer options..."));

    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    // focusWidget names the child that holds the focus within this window, so the check does not
    // depend on the desktop making the window active.
    QCOMPARE(window_->focusWidget(), Button("returnButton"));
}

// Follows HasLines and ReportText through a report, typing, a second report and clearing. An empty
// report line counts as a line, and typed text counts just as a report does.
void TestResultsWindow::appendedLinesAndTypingMakeTheLines() {
    QVERIFY(!window_->HasLines());
    window_->AppendReportLines({"", " one"});
    QVERIFY(window_->HasLines());
    QCOMPARE(window_->ReportText(), QStringLiteral("\r\n one\r\n"));

    // A line typed at the end and not ended with Enter gets its line end
    // before the next report, which starts on a line of its own.
    Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Memo(), QStringLiteral("note"));
    QCOMPARE(window_->ReportText(), QStringLiteral("\r\n one\r\nnote"));
    window_->AppendReportLines({" two"});
    QCOMPARE(window_->ReportText(), QStringLiteral("\r\n one\r\nnote\r\n two\r\n"));

    window_->findChild<QPushButton*>(QStringLiteral("clearResultsButton"))->click();
    QVERIFY(!window_->HasLines());
    QTest::keyClicks(Memo(), QStringLiteral("x"));
    QVERIFY(window_->HasLines());
}

// The same checks run with short lines and with lines that wrap. Wrapping gives one line several
// rows on screen, so a scroll position worked out from line numbers alone would go wrong in the
// second row.
void TestResultsWindow::theNewestReportShowsFromItsFirstLine_data() {
    QTest::addColumn<int>("width"); // of each line, in characters
    QTest::newRow("lines that fit the box") << 20;
    QTest::newRow("lines wrapped in the box") << 300;
}

void TestResultsWindow::theNewestReportShowsFromItsFirstLine() {
    QFETCH(int, width);
    // Reports longer than the box, as Compute appends them: the window shows
    // first. What is read after each must be the newest report, from its top.
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    const auto report = [width](const std::string& name, bool separatorFirst) {
        std::vector<std::string> lines;
        if (separatorFirst)
            lines.emplace_back("------------------------------------");
        for (int i = 1; i <= 80; ++i) {
            std::string line = " " + name + " line " + std::to_string(i);
            lines.push_back(line + std::string(static_cast<std::size_t>(width) - line.size(), '.'));
        }
        return lines;
    };
    // True only if the start of the given block lies wholly inside the visible part of the memo.
    // Blocks are counted from 0 and are whole lines, however many rows they wrap into, so the same
    // numbers serve both widths.
    const auto firstLineShows = [this](int block) {
        const QTextBlock line = Memo()->document()->findBlockByNumber(block);
        const QRect where = Memo()->cursorRect(QTextCursor(line));
        return Memo()->viewport()->rect().contains(where);
    };
    window_->AppendReportLines(report("A", false));
    QVERIFY(firstLineShows(0));
    window_->AppendReportLines(report("B", true));
    // Report A fills blocks 0 to 79, so B's separator line is block 80.
    QVERIFY(firstLineShows(80));
    QVERIFY(!firstLineShows(0));
    // The newest report's first line at the top, and as much of it as fits below.
    QCOMPARE(Memo()->cursorForPosition(QPoint(2, 2)).blockNumber(), 80);
    // The text cursor stays at the end, where typing continues the results.
    QVERIFY(Memo()->textCursor().atEnd());
}

// Each row gives a report to append, text to type after it, and the exact bytes the file must
// hold.
void TestResultsWindow::saveWritesTheMemoByteForByte_data() {
    QTest::addColumn<std::vector<std::string>>("report");
    QTest::addColumn<QString>("typed"); // typed at the end; "\n" is Enter
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("an empty memo saves an empty file")
        << std::vector<std::string>{} << QString() << QByteArray();
    // The report arrives as UTF-8 and the file is Latin-1, so each two-byte sequence shrinks to
    // one byte: C2 B1 becomes B1, and C3 A9 becomes E9.
    QTest::newRow("a report (UTF-8) saves as its lines, each ended by CR LF, in Latin-1")
        << std::vector<std::string>{"", " Mean \xC2\xB1 SD", "------------------------------------",
                                    " caf\xC3\xA9"}
        << QString()
        << QByteArray("\r\n Mean \xB1 SD\r\n------------------------------------\r\n caf\xE9\r\n");
    // "second" was not ended with Enter, so saving must not add a line end after it.
    QTest::newRow("typed text is saved as it stands")
        << std::vector<std::string>{" line"} << QStringLiteral("my note\nsecond")
        << QByteArray(" line\r\nmy note\r\nsecond");
    QTest::newRow("typing alone") << std::vector<std::string>{} << QStringLiteral("typed\n")
                                  << QByteArray("typed\r\n");
}

void TestResultsWindow::saveWritesTheMemoByteForByte() {
    QFETCH(std::vector<std::string>, report);
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);

    window_->AppendReportLines(report);
    // Typing goes in at the text cursor, so it is first moved behind the report.
    Memo()->moveCursor(QTextCursor::End);
    // Enter is pressed between pieces, never before the first. "typed\n" splits into "typed" and
    // an empty piece, which gives one Enter at the end; an empty text is a single empty piece and
    // types nothing.
    const QStringList pieces = typed.split(u'\n');
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            QTest::keyClick(Memo(), Qt::Key_Return);
        QTest::keyClicks(Memo(), pieces[i]);
    }

    const QString path = SaveAs(QStringLiteral("results.txt"));
    QVERIFY(platform_->errors.isEmpty());
    QCOMPARE(ReadWholeFile(path), bytes);
}

// The second text is shorter on purpose: if the old file were overwritten without being cut to
// length, the tail of the first text would remain.
void TestResultsWindow::saveReplacesAnOldFile() {
    window_->AppendReportLines({" first text that is rather longer than the second"});
    const QString path = SaveAs(QStringLiteral("results.txt"));
    QCOMPARE(ReadWholeFile(path),
             QByteArray(" first text that is rather longer than the second\r\n"));

    QTest::mouseClick(Button("clearResultsButton"), Qt::LeftButton);
    window_->AppendReportLines({" second"});
    SaveAs(QStringLiteral("results.txt"));
    QCOMPARE(ReadWholeFile(path), QByteArray(" second\r\n"));
    QVERIFY(platform_->errors.isEmpty());
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("results.txt")});
}

void TestResultsWindow::cancelledSaveWritesNothing() {
    window_->AppendReportLines({" line"});
    // An empty answer is how the fake dialog reports Cancel.
    platform_->saveFileAnswer.clear();
    QTest::mouseClick(Button("saveOutputButton"), Qt::LeftButton);
    // Shows that the dialog was really asked; without this, a button that did nothing would pass
    // the checks below.
    QCOMPARE(platform_->saveDialogs, 1);
    QVERIFY(platform_->errors.isEmpty());
    QVERIFY(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The dialog's starting path is the bare name results.txt, so a save that wrongly fell back on
    // it would land in the current folder, not in the temporary one.
    QVERIFY(QDir::current().entryList({QStringLiteral("results.txt")}).isEmpty());
    QCOMPARE(window_->ReportText(), QStringLiteral(" line\r\n"));
}

void TestResultsWindow::saveDialogRemembersTheLastPath() {
    platform_->saveFileAnswer.clear();
    QTest::mouseClick(Button("saveOutputButton"), Qt::LeftButton);
    // A whole path, so that the dialog never opens where the program was
    // started (test_save_dialogs checks which folder).
    const QFileInfo first(platform_->lastSaveInitialPath);
    QVERIFY2(first.isAbsolute(), qPrintable(first.filePath()));
    QCOMPARE(first.fileName(), QStringLiteral("results.txt"));
    QCOMPARE(platform_->lastSaveFilter, QStringLiteral("*.txt"));

    const QString path = SaveAs(QStringLiteral("patient 7")); // no extension added
    QVERIFY(QFile::exists(path));
    platform_->saveFileAnswer.clear();
    QTest::mouseClick(Button("saveOutputButton"), Qt::LeftButton);
    QCOMPARE(platform_->lastSaveInitialPath, path);
}

void TestResultsWindow::failedSaveShowsTheErrorAndKeepsTheOldFile_data() {
    QTest::addColumn<QString>("where"); // "read-only" folder or a "missing" folder
    QTest::addColumn<QString>("message");
    QTest::newRow("read-only folder") << "read-only"
                                      << "File access denied.";
    QTest::newRow("missing folder") << "missing"
                                    << "Invalid filename.";
}

// Either failure must give exactly one error, with the message for its cause, and leave the memo
// as it was so the user can save elsewhere. In the read-only case the old file must also keep its
// content.
void TestResultsWindow::failedSaveShowsTheErrorAndKeepsTheOldFile() {
    QFETCH(QString, where);
    QFETCH(QString, message);

    window_->AppendReportLines({" new text"});
    QString path;
    if (where == QLatin1String("read-only")) {
        const QString folder = dir_->filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        path = folder + QStringLiteral("/results.txt");
        // The old file has to be written while the folder still allows it; the folder is closed
        // only afterwards.
        QVERIFY(WriteWholeFile(path, "old text\r\n"));
        // Searchable by everyone (the unprivileged user below), writable by no one.
        QVERIFY(chmod(QFile::encodeName(dir_->path()).constData(), 0755) == 0);
        // The file itself is writable by everyone, so the refusal expected below comes from the
        // folder alone.
        QVERIFY(chmod(QFile::encodeName(path).constData(), 0666) == 0);
        QVERIFY(chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        {
            // The block ends this object's life right after the click, so root's rights are back
            // before the folder's mode is changed again.
            UnprivilegedWhileAlive unprivileged;
            platform_->saveFileAnswer = path;
            QTest::mouseClick(Button("saveOutputButton"), Qt::LeftButton);
        }
        // Opened again so that the temporary folder can be emptied and removed when the test ends.
        QVERIFY(chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QCOMPARE(ReadWholeFile(path), QByteArray("old text\r\n"));
        // Hidden files are listed too, so a partly written file left behind by the failed save
        // would be noticed.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("results.txt")});
    } else {
        // The folder in this path is never created, and the save must not create it.
        path = SaveAs(QStringLiteral("no such folder/results.txt"));
        QVERIFY(!QFile::exists(path));
    }
    QCOMPARE(platform_->errors, QStringList{message});
    QCOMPARE(window_->ReportText(), QStringLiteral(" new text\r\n"));
}

void TestResultsWindow::clearResultsEmptiesTheMemo() {
    window_->AppendReportLines({" a", " b"});
    const QString path = SaveAs(QStringLiteral("kept.txt"));
    QTest::mouseClick(Button("clearResultsButton"), Qt::LeftButton);
    QVERIFY(!window_->HasLines());
    QCOMPARE(window_->ReportText(), QString());
    QCOMPARE(ReadWholeFile(path), QByteArray(" a\r\n b\r\n")); // no file is touched
    // Clearing happens at once, without asking the user.
    QCOMPARE(platform_->confirmations, 0);
}

// Answers No first and Yes second in the same window, so the counters add up: two questions but
// only one quit. The fake platform only counts the quit, so the test runs on after it.
void TestResultsWindow::exitAsksAndQuitsOnlyOnYes() {
    window_->AppendReportLines({" kept"});
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));

    platform_->confirmExitAnswer = false;
    QTest::mouseClick(Button("exitButton"), Qt::LeftButton);
    QCOMPARE(platform_->confirmations, 1);
    QCOMPARE(platform_->quits, 0);
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->ReportText(), QStringLiteral(" kept\r\n"));

    platform_->confirmExitAnswer = true;
    QTest::mouseClick(Button("exitButton"), Qt::LeftButton);
    QCOMPARE(platform_->confirmations, 2);
    QCOMPARE(platform_->quits, 1);
    // Exit does not offer to save, even with unsaved results in the memo.
    QVERIFY(platform_->saveDialogs == 0);
}

// Return hides the results window and shows the worksheet given to SetWorksheet. The results are
// only hidden, not cleared, so the text must still be there afterwards.
void TestResultsWindow::returnToWorksheetSwapsTheWindows() {
    QWidget worksheet;
    window_->SetWorksheet(&worksheet);
    window_->AppendReportLines({" kept"});
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));

    QTest::mouseClick(Button("returnButton"), Qt::LeftButton);
    QVERIFY(!window_->isVisible());
    QVERIFY(worksheet.isVisible());
    QCOMPARE(window_->ReportText(), QStringLiteral(" kept\r\n"));
}

// The tests use real widgets, so this main creates a QApplication before running them.
QTEST_MAIN(TestResultsWindow)
#include "test_results_window.moc"
