#pragma once
// Draws a chart layout with Qt: on any QPainter (a window, an image, a PDF
// page, an SVG document), scaled to fit a target rectangle; and the three file
// formats of "Save as...". Qt Gui and Qt SVG only, no widgets, so the batch
// command draws with the same code.

#include <QByteArray>
#include <QRectF>
#include <QString>

#include "chart/chart_layout.h"

class QPainter;

namespace chart {

// Draws `layout` into `target`, keeping its proportions, centred.
void PaintChart(QPainter& painter, const ChartLayout& layout, const QRectF& target);

enum class ChartFormat { Png, Svg, Pdf };

// The format a file name's suffix names (.png, .svg, .pdf, in any letter
// case); false for any other.
bool FormatForPath(const QString& path, ChartFormat& format);

// The whole file: a PNG at twice the layout's size, an SVG document, or a PDF
// page in landscape.
QByteArray RenderChart(const ChartLayout& layout, ChartFormat format);

} // namespace chart
