#pragma once
// The results window: collects the reports that Compute appends, and saves,
// clears and prints them. Created hidden at start-up; Compute shows it.

#include <QMainWindow>
#include <QString>

#include <string>
#include <vector>

class QAction;
class QCloseEvent;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

class TfrmTemplateResults : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmTemplateResults(QWidget* parent = nullptr);

    // The window that "Return to Worksheet" shows. Not owned.
    void SetWorksheet(QWidget* worksheet);

    // True when the memo holds at least one line (any text at all).
    bool HasLines() const;

    // Appends one memo line per entry, each taken as 8-bit (Latin-1) text.
    void AppendReportLines(const std::vector<std::string>& lines);

    // The memo's text in the window's line model: each line that was appended
    // or typed, separated and (where the user or a report ended it) ended by
    // CR LF. This is exactly what Save Output writes, before the 8-bit
    // conversion.
    QString MemoText() const;

public slots:
    void cmdSaveOutputClick();
    void cmdClearResultsClick();
    void cmdReturnClick();
    void cmdExitClick();
    void mnuPrintClick();
    void mnuPrintSelectionClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SaveMemoTo(const QString& path);
    void PrintText(const QString& text);

    QFrame* Panel1 = nullptr;
    QPlainTextEdit* memoResults = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* cmdSaveOutput = nullptr;
    QPushButton* cmdClearResults = nullptr;
    QPushButton* cmdReturn = nullptr;
    QPushButton* cmdExit = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintSelection = nullptr;

    QWidget* worksheet_ = nullptr;
    QString saveDialogPath_;  // what the save dialog offers next
    bool centred_ = false;
};
