// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the charts share beside their shapes: fitting a text to a width, the
// step of an axis's ticks, whether two boxes meet, and the band at the top of
// the page with the chart's title and the user's notes. Each is written once
// here, so that every chart shortens, ticks and places the same way.

#include <string>
#include <vector>

#include "chart/chart_shapes.h"

namespace chart {

// `text` as UTF-8 (Utf8Content), cut at a character's end with "..." when it
// is wider than `width` at `size`, counting every character at the mean
// advance of the text box estimate (kCharWidth). A per cent sign and bold
// type are not counted wider: every chart has always fitted its texts so, and
// its pictures stay as they were.
std::string FittedText(const std::string& text, double width, double size);

// `text` fitted as FittedText fits it to `width`, then, when its estimated
// box (EstimatedBox: bold type and per cent signs wider) would still be wider
// than `room`, cut at a character's end with "..." until that box fits: a
// text that FittedText kept within the page keeps its bytes, and none runs
// off it.
std::string FittedWithin(const std::string& text, double width, double room, double size,
                         bool bold);

// The tick step of an axis spanning `range` (> 0): the smallest 1, 2 or 5
// times a power of ten that puts at most `most` steps on it.
double TickStep(double range, int most);

// Whether two boxes come nearer each other than `clearance`.
bool Overlap(const Box& a, const Box& b, double clearance = 0);

// Whether `inner` lies within `outer`.
bool Inside(const Box& inner, const Box& outer);

// Where a chart's title and notes stand: centred across the page, the title
// bold, both fitted (FittedText) to the width within the page's margins; the
// notes' lines joined on one line by `Joiner`.
struct TitleBand {
    double TitleY = 30;
    double TitleSize = 18;
    double NotesY = 54;
    double NotesSize = 12;
    const char* Joiner = " / ";
};
inline constexpr double kPageMargin = 20;

// Adds the title and, when there are any, the notes to `layout`'s texts.
void AddTitleAndNotes(ChartLayout& layout, const std::string& title,
                      const std::vector<std::string>& notesLines, const TitleBand& band = {});

} // namespace chart
