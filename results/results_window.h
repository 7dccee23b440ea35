// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The results window: collects the reports that Compute appends, and saves,
// clears and prints them. Created hidden at start-up; Compute shows it.

#include <QMainWindow>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "chart/chart_shapes.h"

class QAction;
class QCloseEvent;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

namespace results {

class ChartWindow;

class ResultsWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit ResultsWindow(QWidget* parent = nullptr);

    // The window that "Return to Worksheet" shows. Not owned.
    void SetWorksheet(QWidget* worksheet);

    // True when the report box holds at least one line (any text at all).
    bool HasLines() const;

    // Appends one line per entry (UTF-8 text).
    void AppendReportLines(const std::vector<std::string>& lines);

    // The report box's text in the window's line model: each line that was appended
    // or typed, separated and (where the user or a report ended it) ended by
    // CR LF. This is exactly what Save Output writes, before the 8-bit
    // conversion.
    QString ReportText() const;

    // The chart of the most recent Compute, which "Chart..." shows (and an
    // open chart window follows), with `caption` under it: what it shows (the
    // analysis's ChartCaption).
    void SetLatestChart(const chart::ChartLayout& layout, const std::string& caption = {});
    // A Compute's outcome, as every window that computes shows it: the window
    // shown under the program's title, the report appended (after the
    // separator line when the window already holds text), and its chart made
    // the latest, or none offered when it draws none.
    void ShowOutcome(const std::vector<std::string>& reportLines,
                     const std::optional<chart::ChartLayout>& chart,
                     const std::string& chartCaption = {});

    // After a Compute that draws no chart: "Chart..." is off and an open chart
    // window closes, so that no older patient's chart stands beside the report.
    void ClearLatestChart();
    ChartWindow* Chart() const { return chartWindow_; }

  public slots:
    void saveOutput();
    void clearResults();
    void returnToWorksheet();
    void exitProgram();
    void print();
    void printSelection();
    void showChart();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void SaveReportTo(const QString& path);

    QFrame* reportPanel_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    QFrame* buttonPanel_ = nullptr;
    QPushButton* saveOutputButton_ = nullptr;
    QPushButton* clearResultsButton_ = nullptr;
    QPushButton* returnButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* printSelectionAction_ = nullptr;
    QAction* chartAction_ = nullptr;
    ChartWindow* chartWindow_ = nullptr;
    std::optional<chart::ChartLayout> latestChart_;
    QString latestCaption_;

    QWidget* worksheet_ = nullptr;
    QString saveName_; // the file name the save dialog offers next (in the platform's folder)
    bool centred_ = false;
};

} // namespace results
