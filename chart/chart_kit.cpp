// SPDX-License-Identifier: BSD-3-Clause
#include "chart/chart_kit.h"

#include <cmath>

namespace chart {

std::string FittedText(const std::string& text, double width, double size) {
    std::string utf8 = Utf8Content(text);
    const auto fits = [&](const std::string& s) {
        return static_cast<double>(CharacterCount(s)) * kCharWidth * size <= width;
    };
    if (fits(utf8))
        return utf8;
    while (!utf8.empty() && !fits(utf8 + "...")) {
        // The last character: its continuation bytes, then its first.
        while ((static_cast<unsigned char>(utf8.back()) & 0xC0) == 0x80 && utf8.size() > 1)
            utf8.pop_back();
        utf8.pop_back();
    }
    return utf8 + "...";
}

double TickStep(double range, int most) {
    // From a tenth of the range's power of ten up: at most 100 steps there.
    double step = std::pow(10.0, std::floor(std::log10(range)) - 1);
    for (;;) {
        for (const double factor : {1.0, 2.0, 5.0}) {
            if (range / (step * factor) <= most)
                return step * factor;
        }
        step *= 10;
    }
}

bool Overlap(const Box& a, const Box& b, double clearance) {
    return a.Left < b.Right + clearance && b.Left < a.Right + clearance &&
           a.Top < b.Bottom + clearance && b.Top < a.Bottom + clearance;
}

bool Inside(const Box& inner, const Box& outer) {
    return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top &&
           inner.Bottom <= outer.Bottom;
}

void AddTitleAndNotes(ChartLayout& layout, const std::string& title,
                      const std::vector<std::string>& notesLines, const TitleBand& band) {
    const double width = kWidth - 2 * kPageMargin;
    layout.Texts.push_back({FittedText(title, width, band.TitleSize),
                            {kWidth / 2, band.TitleY},
                            Anchor::Middle,
                            band.TitleSize,
                            true,
                            false});
    if (notesLines.empty())
        return;
    std::string notes;
    for (const std::string& line : notesLines)
        notes += (notes.empty() ? "" : band.Joiner) + line;
    layout.Texts.push_back({FittedText(notes, width, band.NotesSize),
                            {kWidth / 2, band.NotesY},
                            Anchor::Middle,
                            band.NotesSize,
                            false,
                            false});
}

} // namespace chart
