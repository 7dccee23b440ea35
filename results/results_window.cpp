// SPDX-License-Identifier: BSD-3-Clause
#include "results/results_window.h"

#include "dissociation/report.h"
#include "input/safe_file.h"
#include "platform/eight_bit_text.h"
#include "platform/platform.h"
#include "platform/program_texts.h"
#include "platform/window_helpers.h"
#include "results/chart_window.h"
#include "results/report_printer.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cerrno>

namespace results {

// How the report box's text maps to lines.
//
// The window's text is a sequence of lines, each that a report appended ended
// by CR LF. QPlainTextEdit holds text as blocks separated by paragraph breaks,
// so a line end is a block boundary: the text reads as the blocks joined by
// CR LF. A report of N lines is appended as N blocks followed by the empty block
// in which the cursor then stands, so the report box's text is those N lines, each
// followed by CR LF, and an empty memo is no text at all. Whatever the user
// types is part of the text as it stands: a line typed after the last report
// and not ended with Enter has no CR LF after it, an Enter typed anywhere is a
// CR LF. Before the next report is appended such an unended line gets its line
// end, so that the report starts on a line of its own. A Shift+Enter line break
// inside a block counts as a line end too.

namespace {

constexpr int kClientWidth = 792;
constexpr int kClientHeight = 554;

// Text from the report box, whose line breaks come as U+2029 and U+2028, with
// each line break a CR LF.
QString WithCrLf(const QString& boxText) {
    QString text = results::WithLineFeeds(boxText);
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

} // namespace

ResultsWindow::ResultsWindow(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      saveName_(QStringLiteral("results.txt")) {
    setObjectName(QStringLiteral("resultsWindow"));
    setWindowTitle(QStringLiteral("Output"));

    setFont(platform::MenuFont());

    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    reportPanel_ = new QFrame(client);
    reportPanel_->setObjectName(QStringLiteral("reportPanel"));
    reportPanel_->setGeometry(12, 2, 765, 468);
    reportPanel_->setFrameShape(QFrame::StyledPanel);
    reportPanel_->setFrameShadow(QFrame::Raised);

    report_ = new QPlainTextEdit(reportPanel_);
    report_->setObjectName(QStringLiteral("report"));
    report_->setGeometry(8, 8, 749, 452);
    report_->setFont(platform::CourierFont());
    report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    report_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    report_->setReadOnly(false);
    {
        // The selection stays visible while the menu or a button has the focus,
        // so the user sees what "Print Selection" will print.
        QPalette palette = report_->palette();
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Inactive, QPalette::Highlight,
                         palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
        report_->setPalette(palette);
    }

    buttonPanel_ = new QFrame(client);
    buttonPanel_->setObjectName(QStringLiteral("buttonPanel"));
    buttonPanel_->setGeometry(12, 482, 765, 49);
    buttonPanel_->setFrameShape(QFrame::Panel);
    buttonPanel_->setFrameShadow(QFrame::Sunken);

    saveOutputButton_ = platform::MakeButton(
        client, "saveOutputButton", QStringLiteral("Save Output"), QRect(28, 488, 161, 37));
    clearResultsButton_ = platform::MakeButton(
        client, "clearResultsButton", QStringLiteral("Clear Results"), QRect(220, 488, 161, 37));
    returnButton_ = platform::MakeButton(
        client, "returnButton", QStringLiteral("Return to Worksheet"), QRect(411, 488, 161, 37));
    exitButton_ = platform::MakeButton(client, "exitButton", QStringLiteral("Exit"),
                                       QRect(603, 488, 161, 37));

    setTabOrder(report_, saveOutputButton_);
    setTabOrder(saveOutputButton_, clearResultsButton_);
    setTabOrder(clearResultsButton_, returnButton_);
    setTabOrder(returnButton_, exitButton_);

    QMenu* fileMenu_ = menuBar()->addMenu(QStringLiteral("Printer options..."));
    fileMenu_->setObjectName(QStringLiteral("fileMenu"));
    printAction_ = fileMenu_->addAction(QStringLiteral("Print All"));
    printAction_->setObjectName(QStringLiteral("printAction"));
    printSelectionAction_ = fileMenu_->addAction(QStringLiteral("Print Selection"));
    printSelectionAction_->setObjectName(QStringLiteral("printSelectionAction"));
    // The picture of the most recent Compute, once there is one.
    chartAction_ = menuBar()->addAction(QStringLiteral("Chart..."));
    chartAction_->setObjectName(QStringLiteral("chartAction"));
    chartAction_->setEnabled(false);

    connect(saveOutputButton_, &QPushButton::clicked, this, &ResultsWindow::saveOutput);
    connect(clearResultsButton_, &QPushButton::clicked, this, &ResultsWindow::clearResults);
    connect(returnButton_, &QPushButton::clicked, this, &ResultsWindow::returnToWorksheet);
    connect(exitButton_, &QPushButton::clicked, this, &ResultsWindow::exitProgram);
    connect(printAction_, &QAction::triggered, this, &ResultsWindow::print);
    connect(printSelectionAction_, &QAction::triggered, this, &ResultsWindow::printSelection);
    connect(chartAction_, &QAction::triggered, this, &ResultsWindow::showChart);

    // Fixed size: the client area plus the menu bar above it.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

    report_->clear();
    returnButton_->setFocus(); // takes effect when the window first opens
}

void ResultsWindow::SetWorksheet(QWidget* worksheet) {
    worksheet_ = worksheet;
}

bool ResultsWindow::HasLines() const {
    return !report_->document()->isEmpty();
}

void ResultsWindow::AppendReportLines(const std::vector<std::string>& lines) {
    QTextCursor cursor(report_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (!cursor.block().text().isEmpty())
        cursor.insertBlock();
    const int firstBlock = cursor.blockNumber();
    for (const std::string& line : lines) {
        cursor.insertText(QString::fromStdString(line));
        cursor.insertBlock();
    }
    cursor.endEditBlock();
    report_->setTextCursor(cursor);
    report_->ensureCursorVisible();
    // The report is read from its first line, at the top of the box (as far
    // as the box scrolls): with only its end in view, a report longer than
    // the box would not show its own first lines. The scroll bar counts
    // screen lines, a wrapped line as many.
    report_->verticalScrollBar()->setValue(
        report_->document()->findBlockByNumber(firstBlock).firstLineNumber());
}

QString ResultsWindow::ReportText() const {
    // toRawText keeps every character (toPlainText would turn no-break spaces
    // into spaces); blocks come separated by U+2029.
    return WithCrLf(report_->document()->toRawText());
}

void ResultsWindow::SetLatestChart(const chart::ChartLayout& layout, const std::string& caption) {
    latestChart_ = layout;
    latestCaption_ = QString::fromStdString(caption);
    chartAction_->setEnabled(true);
    if (chartWindow_ != nullptr)
        chartWindow_->SetChart(layout, latestCaption_);
}

void ResultsWindow::ShowOutcome(const std::vector<std::string>& reportLines,
                                const std::optional<chart::ChartLayout>& chart,
                                const std::string& chartCaption) {
    std::vector<std::string> lines;
    if (HasLines())
        lines.emplace_back(numerics::kReportSeparator);
    lines.insert(lines.end(), reportLines.begin(), reportLines.end());
    show();
    setWindowTitle(QStringLiteral("Results viewer: ") + platform::ProgramTitle());
    AppendReportLines(lines);
    if (chart)
        SetLatestChart(*chart, chartCaption);
    else
        ClearLatestChart();
}

void ResultsWindow::ClearLatestChart() {
    latestChart_.reset();
    chartAction_->setEnabled(false);
    if (chartWindow_ != nullptr)
        chartWindow_->hide();
}

void ResultsWindow::showChart() {
    platform::RunCommand(this, [this] {
        if (!latestChart_)
            return;
        if (chartWindow_ == nullptr)
            chartWindow_ = new ChartWindow(this);
        chartWindow_->SetChart(*latestChart_, latestCaption_);
        chartWindow_->show();
        chartWindow_->raise();
        chartWindow_->activateWindow();
    });
}

void ResultsWindow::saveOutput() {
    platform::RunCommand(this, [this] {
        const QString chosen =
            platform::AskWhereToSave(this, QString(), saveName_, QStringLiteral("*.txt")).Path;
        if (chosen.isEmpty())
            return; // cancelled: nothing is written
        const QFileInfo file(chosen);
        saveName_ = file.fileName();
        SaveReportTo(file.absoluteFilePath());
    });
}

void ResultsWindow::SaveReportTo(const QString& path) {
    const std::string bytes = platform::ToEightBitText(ReportText());

    // Write-then-rename: a failure leaves any old file as it was. Writing
    // straight into the target is never allowed, even where no temporary file
    // can be made beside it.
    input::WriteFileSafely(QFile::encodeName(path).toStdString(), bytes);
}

void ResultsWindow::clearResults() {
    report_->clear();
}

void ResultsWindow::returnToWorksheet() {
    hide();
    if (worksheet_ != nullptr)
        worksheet_->show();
}

void ResultsWindow::exitProgram() {
    platform::ExitOnConfirmation(this);
}

void ResultsWindow::print() {
    platform::RunCommand(this, [this] { results::PrintOnDefaultPrinter(ReportText()); });
}

void ResultsWindow::printSelection() {
    platform::RunCommand(this, [this] {
        const QTextCursor cursor = report_->textCursor();
        if (!cursor.hasSelection()) {
            platform::ThePlatform().ShowWarning(
                this, QStringLiteral("You have not selected any text."), QStringLiteral("Warning"));
            return;
        }
        // The selection runs from its first character to its last, whichever
        // way it was made; its line breaks come as U+2029.
        results::PrintOnDefaultPrinter(WithCrLf(cursor.selectedText()));
    });
}

void ResultsWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!centred_) {
        centred_ = true;
        platform::CentreOnScreen(this);
    }
    // Compute brings the program to the front of the desktop with its report.
    raise();
    activateWindow();
}

void ResultsWindow::closeEvent(QCloseEvent* event) {
    // The window has no close box; the desktop's own close shortcut must not
    // leave the program with no window on screen. "Exit" is the way out.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace results
