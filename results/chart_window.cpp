// SPDX-License-Identifier: BSD-3-Clause
#include "results/chart_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "chart/chart_painter.h"
#include "chart/chart_svg.h"
#include "input/safe_file.h"
#include "platform/platform.h"
#include "platform/program_texts.h"

namespace results {

ChartCanvas::ChartCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chartCanvas"));
    setMinimumSize(static_cast<int>(chart::kWidth * 0.8), static_cast<int>(chart::kHeight * 0.8));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartCanvas::SetLayout(const chart::ChartLayout& layout) {
    layout_ = layout;
    update();
}

void ChartCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    chart::PaintChart(painter, layout_, QRectF(rect()));
}

ChartWindow::ChartWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), saveDialogPath_(QStringLiteral("chart.png")) {
    setObjectName(QStringLiteral("chartWindow"));
    setWindowTitle(QStringLiteral("Chart: ") + platform::ProgramTitle());

    canvas_ = new ChartCanvas(this);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("chartCaption"));
    caption_->setWordWrap(true);
    caption_->setTextFormat(Qt::PlainText);
    caption_->hide(); // until a chart brings its caption
    saveButton_ = new QPushButton(QStringLiteral("Save as..."), this);
    saveButton_->setObjectName(QStringLiteral("saveChartButton"));
    closeButton_ = new QPushButton(QStringLiteral("Close"), this);
    closeButton_->setObjectName(QStringLiteral("closeChartButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    buttons->addWidget(closeButton_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(canvas_, 1);
    column->addWidget(caption_);
    column->addLayout(buttons);

    connect(saveButton_, &QPushButton::clicked, this, &ChartWindow::saveChart);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    resize(static_cast<int>(chart::kWidth), static_cast<int>(chart::kHeight) + 80);
}

void ChartWindow::SetChart(const chart::ChartLayout& layout, const QString& caption) {
    canvas_->SetLayout(layout);
    caption_->setText(caption);
    caption_->setVisible(!caption.isEmpty());
    canvas_->setAccessibleDescription(caption);
}

void ChartWindow::SetLayout(const chart::ChartLayout& layout) {
    canvas_->SetLayout(layout);
}

QString ChartWindow::Caption() const {
    return caption_->text();
}

void ChartWindow::saveChart() {
    platform::RunCommand(this, [this] {
        QString chosen = platform::ThePlatform().GetSaveFileName(
            this, QStringLiteral("Save chart as"), saveDialogPath_,
            QStringLiteral("PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)"));
        if (chosen.isEmpty())
            return; // cancelled: nothing is written
        chart::ChartFormat format = chart::ChartFormat::Png;
        if (!chart::FormatForPath(chosen, format))
            chosen += QStringLiteral(".png"); // a name without a known suffix: a PNG image
        saveDialogPath_ = QFileInfo(chosen).absoluteFilePath();
        const std::string path = QFile::encodeName(saveDialogPath_).toStdString();
        if (format == chart::ChartFormat::Svg) {
            // The same document as the batch command's and the web page's.
            input::WriteFileSafely(path, chart::ChartSvg(canvas_->Layout()));
            return;
        }
        const QByteArray bytes = chart::RenderChart(canvas_->Layout(), format);
        input::WriteFileSafely(
            path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    });
}

} // namespace results
