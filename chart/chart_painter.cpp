// SPDX-License-Identifier: BSD-3-Clause
#include "chart/chart_painter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>

#include <algorithm>

#include "chart/chart_svg.h"

namespace chart {

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// stroke; Solid breaks out to the final return.
Qt::PenStyle PenStyleFor(Stroke stroke) {
    switch (stroke) {
    case Stroke::Dashed:
        return Qt::DashLine;
    case Stroke::Dotted:
        return Qt::DotLine;
    case Stroke::Solid:
        break;
    }
    return Qt::SolidLine;
}

// Widths are in layout units and grow with the painter's scale. Qt measures dash lengths in pen
// widths, so a thicker line also gets longer dashes. The flat cap ends a line exactly at its end
// points.
QPen PenFor(double width, Stroke stroke) {
    QPen pen(Qt::black);
    pen.setWidthF(width);
    pen.setStyle(PenStyleFor(stroke));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QFont FontFor(const Text& text) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Pixel size, not point size: a point size would be converted by the device's resolution and
    // no longer match the layout's units. Qt takes a whole number above zero here, so 12.5 becomes
    // 13 and anything under 1 becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(text.Size + 0.5)));
    font.setBold(text.Bold);
    return font;
}

void DrawText(QPainter& painter, const Text& text) {
    const QFont font = FontFor(text);
    const QString content = QString::fromStdString(Utf8Content(text.Content));
    const double width = QFontMetricsF(font).horizontalAdvance(content);
    double offset = 0;
    if (text.Align == Anchor::Middle)
        offset = -width / 2;
    else if (text.Align == Anchor::End)
        offset = -width;
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Moving to the anchor before turning makes the offset run along the text's own direction. A
    // centred text 80 units wide starts at -40 and an end-aligned one at -80, whether level or
    // vertical.
    painter.translate(text.At.X, text.At.Y);
    if (text.Vertical)
        painter.rotate(-90);
    painter.drawText(QPointF(offset, 0), content);
    painter.restore();
}

} // namespace

void PaintChart(QPainter& painter, const ChartLayout& layout, const QRectF& target) {
    // The tighter side decides the scale. A target of 1800 x 1200 gives min(2, 2.14) = 2, so the
    // picture is 1120 high with 40 left free above and below.
    const double scale = std::min(target.width() / kWidth, target.height() / kHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(target.center().x() - kWidth * scale / 2,
                      target.center().y() - kHeight * scale / 2);
    painter.scale(scale, scale);
    // Whitens the frame only; the margins around it in the target keep what was there.
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), Qt::white);

    for (const Band& band : layout.Bands)
        painter.fillRect(QRectF(band.Left, band.Top, band.Width, band.Height),
                         QColor(band.Grey, band.Grey, band.Grey));
    for (const Line& line : layout.Lines) {
        painter.setPen(PenFor(line.Width, line.Style));
        painter.drawLine(QPointF(line.From.X, line.From.Y), QPointF(line.To.X, line.To.Y));
    }
    // Without this a brush set by the caller would fill the ellipses and hide the lines under
    // them.
    painter.setBrush(Qt::NoBrush);
    for (const Ellipse& ellipse : layout.Ellipses) {
        painter.save();
        painter.setPen(PenFor(ellipse.Width, ellipse.Style));
        painter.translate(ellipse.Centre.X, ellipse.Centre.Y);
        painter.rotate(-ellipse.AngleDegrees); // the page's y axis points down
        painter.drawEllipse(QPointF(0, 0), ellipse.RadiusAlong, ellipse.RadiusAcross);
        painter.restore();
    }
    for (const Marker& marker : layout.Markers) {
        painter.setPen(PenFor(1.5, Stroke::Solid));
        // An open marker is filled with white, so lines and outlines drawn earlier do not show
        // through it.
        painter.setBrush(marker.Filled ? QBrush(Qt::black) : QBrush(Qt::white));
        painter.drawEllipse(QPointF(marker.Centre.X, marker.Centre.Y), marker.Radius,
                            marker.Radius);
    }
    painter.setBrush(Qt::NoBrush);
    for (const Text& text : layout.Texts)
        DrawText(painter, text);
    painter.restore();
}

bool FormatForPath(const QString& path, ChartFormat& format) {
    // Only the part after the last dot counts: "a.svg.PNG" gives png. On false, format keeps its
    // old value.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        format = ChartFormat::Png;
    else if (suffix == QLatin1String("svg"))
        format = ChartFormat::Svg;
    else if (suffix == QLatin1String("pdf"))
        format = ChartFormat::Pdf;
    else
        return false;
    return true;
}

QByteArray RenderChart(const ChartLayout& layout, ChartFormat format) {
    if (format == ChartFormat::Svg) {
        const std::string svg = ChartSvg(layout);
        return QByteArray(svg.data(), static_cast<qsizetype>(svg.size()));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case ChartFormat::Png: {
        QImage image(static_cast<int>(2 * kWidth), static_cast<int>(2 * kHeight),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&image);
            PaintChart(painter, layout, QRectF(0, 0, image.width(), image.height()));
        }
        image.save(&buffer, "PNG");
        break;
    }
    case ChartFormat::Svg:
        break; // written above, without a painter
    case ChartFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        pdf.setTitle(QStringLiteral("The patient against the control sample"));
        // Declared after the writer, the painter is destroyed first, and both finish writing into
        // the buffer before bytes is returned.
        QPainter painter(&pdf);
        PaintChart(painter, layout, QRectF(painter.viewport()));
        break;
    }
    }
    return bytes;
}

} // namespace chart
