// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The chart of the most recent Compute in a window of its own, its caption
// (what the chart shows, as its analysis declares it) under it, with
// "Save as..." for PNG, SVG and PDF, the type the one chosen in the dialog's
// filter. The report text is not touched.

#include <QString>
#include <QWidget>

#include "chart/chart_shapes.h"

class QLabel;
class QPaintEvent;
class QPushButton;

namespace results {

// The drawing area: the layout scaled to the widget.
class ChartCanvas : public QWidget {
    Q_OBJECT

  public:
    explicit ChartCanvas(QWidget* parent = nullptr);
    void SetLayout(const chart::ChartLayout& layout);
    const chart::ChartLayout& Layout() const { return layout_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    chart::ChartLayout layout_;
};

class ChartWindow : public QWidget {
    Q_OBJECT

  public:
    explicit ChartWindow(QWidget* parent = nullptr);

    // The chart, and the sentence under it that says what it shows (also the
    // drawing's accessible description).
    void SetChart(const chart::ChartLayout& layout, const QString& caption);
    void SetLayout(const chart::ChartLayout& layout);
    const chart::ChartLayout& Layout() const { return canvas_->Layout(); }
    QString Caption() const;

  public slots:
    void saveChart();

  private:
    ChartCanvas* canvas_ = nullptr;
    QLabel* caption_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    // What the save dialog offers next: a file name (in the platform's
    // folder) and the filter chosen last.
    QString saveName_;
    QString saveFilter_;
};

} // namespace results
