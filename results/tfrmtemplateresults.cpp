#include "results/tfrmtemplateresults.h"

#include "input/io_error.h"
#include "input/safe_file.h"
#include "platform/platform.h"
#include "platform/window_helpers.h"
#include "results/report_printer.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFile>
#include <QScreen>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cerrno>

// How the memo's text maps to lines.
//
// The window's text is a sequence of lines, each that a report appended ended
// by CR LF. QPlainTextEdit holds text as blocks separated by paragraph breaks,
// so a line end is a block boundary: the text reads as the blocks joined by
// CR LF. A report of N lines is appended as N blocks followed by the empty block
// in which the cursor then stands, so the memo's text is those N lines, each
// followed by CR LF, and an empty memo is no text at all. Whatever the user
// types is part of the text as it stands: a line typed after the last report
// and not ended with Enter has no CR LF after it, an Enter typed anywhere is a
// CR LF. Before the next report is appended such an unended line gets its line
// end, so that the report starts on a line of its own. A Shift+Enter line break
// inside a block counts as a line end too.

namespace {

constexpr int kClientWidth = 792;
constexpr int kClientHeight = 554;

}  // namespace

TfrmTemplateResults::TfrmTemplateResults(QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::MSWindowsFixedSizeDialogHint),
      saveDialogPath_(QStringLiteral("results.txt")) {
    setObjectName(QStringLiteral("frmTemplateResults"));
    setWindowTitle(QStringLiteral("Output"));

    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setStyleHint(QFont::SansSerif);
    windowFont.setPixelSize(11);
    setFont(windowFont);

    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(12, 2, 765, 468);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);

    memoResults = new QPlainTextEdit(Panel1);
    memoResults->setObjectName(QStringLiteral("memoResults"));
    memoResults->setGeometry(8, 8, 749, 452);
    QFont memoFont(QStringLiteral("Courier New"));
    memoFont.setStyleHint(QFont::TypeWriter);
    memoFont.setFixedPitch(true);
    memoFont.setPixelSize(12);
    memoResults->setFont(memoFont);
    memoResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoResults->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoResults->setReadOnly(false);
    {
        // The selection stays visible while the menu or a button has the focus,
        // so the user sees what "Print Selection" will print.
        QPalette palette = memoResults->palette();
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Inactive, QPalette::Highlight,
                         palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
        memoResults->setPalette(palette);
    }

    Panel2 = new QFrame(client);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(12, 482, 765, 49);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);

    cmdSaveOutput = MakeButton(client, "cmdSaveOutput", QStringLiteral("Save Output"), QRect(28, 488, 161, 37));
    cmdClearResults = MakeButton(client, "cmdClearResults", QStringLiteral("Clear Results"), QRect(220, 488, 161, 37));
    cmdReturn = MakeButton(client, "cmdReturn", QStringLiteral("Return to Worksheet"), QRect(411, 488, 161, 37));
    cmdExit = MakeButton(client, "cmdExit", QStringLiteral("Exit"), QRect(603, 488, 161, 37));

    setTabOrder(memoResults, cmdSaveOutput);
    setTabOrder(cmdSaveOutput, cmdClearResults);
    setTabOrder(cmdClearResults, cmdReturn);
    setTabOrder(cmdReturn, cmdExit);

    QMenu* File1 = menuBar()->addMenu(QStringLiteral("Printer options..."));
    File1->setObjectName(QStringLiteral("File1"));
    mnuPrint = File1->addAction(QStringLiteral("Print All"));
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrintSelection = File1->addAction(QStringLiteral("Print Selection"));
    mnuPrintSelection->setObjectName(QStringLiteral("mnuPrintSelection"));

    connect(cmdSaveOutput, &QPushButton::clicked, this, &TfrmTemplateResults::cmdSaveOutputClick);
    connect(cmdClearResults, &QPushButton::clicked, this,
            &TfrmTemplateResults::cmdClearResultsClick);
    connect(cmdReturn, &QPushButton::clicked, this, &TfrmTemplateResults::cmdReturnClick);
    connect(cmdExit, &QPushButton::clicked, this, &TfrmTemplateResults::cmdExitClick);
    connect(mnuPrint, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintClick);
    connect(mnuPrintSelection, &QAction::triggered, this,
            &TfrmTemplateResults::mnuPrintSelectionClick);

    // Fixed size: the client area plus the menu bar above it.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

    memoResults->clear();
    cmdReturn->setFocus();  // takes effect when the window first opens
}

void TfrmTemplateResults::SetWorksheet(QWidget* worksheet) { worksheet_ = worksheet; }

bool TfrmTemplateResults::HasLines() const { return !memoResults->document()->isEmpty(); }

void TfrmTemplateResults::AppendReportLines(const std::vector<std::string>& lines) {
    QTextCursor cursor(memoResults->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (!cursor.block().text().isEmpty()) cursor.insertBlock();
    for (const std::string& line : lines) {
        cursor.insertText(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
        cursor.insertBlock();
    }
    cursor.endEditBlock();
    memoResults->setTextCursor(cursor);
    memoResults->ensureCursorVisible();
}

QString TfrmTemplateResults::MemoText() const {
    // toRawText keeps every character (toPlainText would turn no-break spaces
    // into spaces); blocks come separated by U+2029.
    QString text = results::WithLineFeeds(memoResults->document()->toRawText());
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void TfrmTemplateResults::cmdSaveOutputClick() {
    RunCommand(this, [this] {
        const QString chosen = ThePlatform().GetSaveFileName(this, QString(), saveDialogPath_,
                                                             QStringLiteral("*.txt"));
        if (chosen.isEmpty()) return;  // cancelled: nothing is written
        saveDialogPath_ = QFileInfo(chosen).absoluteFilePath();
        SaveMemoTo(saveDialogPath_);
    });
}

void TfrmTemplateResults::SaveMemoTo(const QString& path) {
    // Latin-1 is the program's 8-bit character set; characters typed beyond it
    // are written as '?'.
    const QByteArray bytes = MemoText().toLatin1();

    // Write-then-rename: a failure leaves any old file as it was. Writing
    // straight into the target is never allowed, even where no temporary file
    // can be made beside it.
    input::WriteFileSafely(QFile::encodeName(path).toStdString(),
                           std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void TfrmTemplateResults::cmdClearResultsClick() { memoResults->clear(); }

void TfrmTemplateResults::cmdReturnClick() {
    hide();
    if (worksheet_ != nullptr) worksheet_->show();
}

void TfrmTemplateResults::cmdExitClick() { ExitOnConfirmation(this); }

void TfrmTemplateResults::mnuPrintClick() {
    RunCommand(this, [this] { results::PrintOnDefaultPrinter(MemoText()); });
}

void TfrmTemplateResults::mnuPrintSelectionClick() {
    RunCommand(this, [this] {
        const QTextCursor cursor = memoResults->textCursor();
        if (!cursor.hasSelection()) {
            ThePlatform().ShowWarning(this, QStringLiteral("You have not selected any text."),
                                      QStringLiteral("Warning"));
            return;
        }
        // The selection runs from its first character to its last, whichever
        // way it was made; its line breaks come as U+2029.
        QString text = results::WithLineFeeds(cursor.selectedText());
        text.replace(u'\n', QStringLiteral("\r\n"));
        results::PrintOnDefaultPrinter(text);
    });
}

void TfrmTemplateResults::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!centred_) {
        centred_ = true;
        CentreOnScreen(this);
    }
    // Compute brings the program to the front of the desktop with its report.
    raise();
    activateWindow();
}

void TfrmTemplateResults::closeEvent(QCloseEvent* event) {
    // The window has no close box; the desktop's own close shortcut must not
    // leave the program with no window on screen. "Exit" is the way out.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
