// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A chart layout as a standalone SVG 1.1 document, in plain C++ so that every
// front end (the window's "Save as...", the batch command, the web page) writes
// the same bytes. The document draws what chart_painter draws: black strokes
// and grey bands on white, text in a generic sans-serif family, nothing but
// presentation attributes (no style sheet, no fonts or images fetched), so it
// reads the same in any viewer and in black and white.

#include <string>

#include "chart/chart_shapes.h"

namespace chart {

// The whole document, UTF-8; the same bytes for the same layout, whatever the
// process locale.
std::string ChartSvg(const ChartLayout& layout);

} // namespace chart
