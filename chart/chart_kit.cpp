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

std::string FittedWithin(const std::string& text, double width, double room, double size,
                         bool bold) {
    const auto estimated = [&](const std::string& s) {
        Text t;
        t.Content = s;
        t.Size = size;
        t.Bold = bold;
        const Box box = EstimatedBox(t);
        return box.Right - box.Left;
    };
    std::string fitted = FittedText(text, width, size);
    if (estimated(fitted) <= room)
        return fitted;
    std::string utf8 = Utf8Content(text);
    while (!utf8.empty() && estimated(utf8 + "...") > room) {
        while ((static_cast<unsigned char>(utf8.back()) & 0xC0) == 0x80 && utf8.size() > 1)
            utf8.pop_back();
        utf8.pop_back();
    }
    return utf8 + "...";
}

namespace {

// The exact powers of ten a chart's ranges meet, written as literals.
constexpr double kPowersOfTen[] = {
    1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8,
    1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,  1e6,
    1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19, 1e20};

// A tenth of the largest power of ten not above `range`. Found in the table
// rather than by log10, so that a range of exactly 10, 100 or 0.1 steps the
// same way whatever the last bit of this processor's log10 and pow.
double TenthOfPowerBelow(double range) {
    constexpr int count = static_cast<int>(sizeof kPowersOfTen / sizeof kPowersOfTen[0]);
    if (!(range >= kPowersOfTen[1] && range < kPowersOfTen[count - 1]))
        return std::pow(10.0, std::floor(std::log10(range)) - 1);
    int k = 1;
    while (kPowersOfTen[k + 1] <= range)
        ++k;
    return kPowersOfTen[k - 1];
}

} // namespace

double TickStep(double range, int most) {
    // An empty or unbounded range has no steps to count: one unit, rather
    // than a search that never ends.
    if (!(range > 0) || !std::isfinite(range) || most < 1)
        return 1;
    // From a tenth of the range's power of ten up: at most 100 steps there.
    double step = TenthOfPowerBelow(range);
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
    layout.Texts.push_back({FittedWithin(title, width, kWidth, band.TitleSize, true),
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
    layout.Texts.push_back({FittedWithin(notes, width, kWidth, band.NotesSize, false),
                            {kWidth / 2, band.NotesY},
                            Anchor::Middle,
                            band.NotesSize,
                            false,
                            false});
}

} // namespace chart
