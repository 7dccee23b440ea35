// SPDX-License-Identifier: BSD-3-Clause
#include "results/chart_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "chart/chart_painter.h"
#include "chart/chart_svg.h"
#include "input/safe_file.h"
#include "platform/platform.h"
#include "platform/program_texts.h"

namespace results {

namespace {

// The types "Save as..." writes, in the order its dialog offers them.
struct ChartFileType {
    const char* Filter;
    chart::ChartFormat Format;
    const char* Suffix;
};
constexpr ChartFileType kChartFileTypes[] = {
    {"PNG image (*.png)", chart::ChartFormat::Png, "png"},
    {"SVG drawing (*.svg)", chart::ChartFormat::Svg, "svg"},
    {"PDF document (*.pdf)", chart::ChartFormat::Pdf, "pdf"},
};

QString ChartFilters() {
    QStringList filters;
    for (const ChartFileType& type : kChartFileTypes)
        filters << QLatin1String(type.Filter);
    return filters.join(QStringLiteral(";;"));
}

// The type of the filter chosen; a dialog that names none leaves it to the
// name's suffix, and a name without a known one is a PNG image.
const ChartFileType& ChosenType(const platform::SaveChoice& choice) {
    for (const ChartFileType& type : kChartFileTypes)
        if (choice.Filter == QLatin1String(type.Filter))
            return type;
    chart::ChartFormat named = chart::ChartFormat::Png;
    chart::FormatForPath(choice.Path, named);
    for (const ChartFileType& type : kChartFileTypes)
        if (type.Format == named)
            return type;
    return kChartFileTypes[0];
}

// The chosen name with the type's suffix: added to a name without a known
// one, put in place of another type's ("chart.svg" saved as PNG is
// chart.png), kept as typed (in its letter case) when it is the type's.
QString WithSuffix(const QString& path, const ChartFileType& type) {
    chart::ChartFormat named = chart::ChartFormat::Png;
    const QString suffix = QLatin1Char('.') + QLatin1String(type.Suffix);
    if (!chart::FormatForPath(path, named))
        return path + suffix;
    if (named == type.Format)
        return path;
    return path.left(path.size() - QFileInfo(path).suffix().size() - 1) + suffix;
}

} // namespace

// Shows one chart layout on screen and writes that same layout to a file. ChartWindow keeps no
// layout of its own: it passes the one it is given to the canvas, and both painting and saving
// read the canvas's copy, so the saved chart is the one on display. Saving asks for a name, takes
// the format from its suffix and hands the finished bytes to the file writer.
ChartCanvas::ChartCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chartCanvas"));
    setMinimumSize(static_cast<int>(chart::kWidth * 0.8), static_cast<int>(chart::kHeight * 0.8));
    // Qt no longer erases the background with this set, so paintEvent must cover the whole widget
    // itself; its white fill does that.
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
    : QWidget(parent, Qt::Window), saveName_(QStringLiteral("chart.png")),
      saveFilter_(QLatin1String(kChartFileTypes[0].Filter)) {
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
        const platform::SaveChoice choice = platform::AskWhereToSave(
            this, QStringLiteral("Save chart as"), saveName_, ChartFilters(), saveFilter_);
        if (choice.Path.isEmpty())
            return; // cancelled: nothing is written
        // The type the user chose in the filter, whatever the name says.
        const ChartFileType& type = ChosenType(choice);
        const QFileInfo file(WithSuffix(choice.Path, type));
        saveName_ = file.fileName();
        saveFilter_ = QLatin1String(type.Filter);
        const chart::ChartFormat format = type.Format;
        const std::string path = QFile::encodeName(file.absoluteFilePath()).toStdString();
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
