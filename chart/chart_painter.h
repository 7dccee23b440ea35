// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Draws a chart layout with QPainter: on any paint device (a window, an image,
// a PDF page), scaled to fit a target rectangle; and the PNG and PDF files of
// "Save as...". Qt Gui only, no widgets. The SVG document is chart_svg's plain
// C++, which draws the same picture.

#include <QByteArray>
#include <QRectF>
#include <QString>

#include "chart/chart_shapes.h"

class QPainter;

namespace chart {

// Draws `layout` into `target`, keeping its proportions, centred.
void PaintChart(QPainter& painter, const ChartLayout& layout, const QRectF& target);

enum class ChartFormat { Png, Svg, Pdf };

// The format a file name's suffix names (.png, .svg, .pdf, in any letter
// case); false for any other.
bool FormatForPath(const QString& path, ChartFormat& format);

// The whole file: a PNG at twice the layout's size or a PDF page in landscape;
// for Svg, ChartSvg's document.
QByteArray RenderChart(const ChartLayout& layout, ChartFormat format);

} // namespace chart
