// SPDX-License-Identifier: BSD-3-Clause
#include "chart/chart_shapes.h"

#include <algorithm>

namespace chart {

namespace {

void AppendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the valid UTF-8 sequence starting at `at`, 0 when there is none,
// with its code point in `c`.
std::size_t Utf8Sequence(const std::string& s, std::size_t at, char32_t& c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (at + length > s.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    return length;
}

} // namespace

std::string Utf8Content(const std::string& content) {
    std::string out;
    out.reserve(content.size());
    for (std::size_t at = 0; at < content.size();) {
        char32_t c = 0;
        std::size_t length = Utf8Sequence(content, at, c);
        if (length == 0) {
            c = static_cast<unsigned char>(content[at]); // Latin-1
            length = 1;
        }
        const bool forbidden =
            (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
        AppendCodePoint(out, forbidden ? char32_t{0xFFFD} : c);
        at += length;
    }
    return out;
}

Box EstimatedBox(const Text& text) {
    const std::string utf8 = Utf8Content(text.Content);
    const auto percents = static_cast<double>(std::count(utf8.begin(), utf8.end(), '%'));
    const double width = text.Size * ((text.Bold ? kBoldCharWidth : kCharWidth) *
                                          (static_cast<double>(CharacterCount(utf8)) - percents) +
                                      kPercentWidth * percents);
    // Along the baseline, from the anchor point.
    const double start =
        text.Align == Anchor::Start ? 0 : (text.Align == Anchor::Middle ? -width / 2 : -width);
    const double above = kAscent * text.Size;
    const double below = kDescent * text.Size;
    if (text.Vertical) // turned counter-clockwise: the baseline runs up, the tops face left
        return {text.At.X - above, text.At.Y - start - width, text.At.X + below, text.At.Y - start};
    return {text.At.X + start, text.At.Y - above, text.At.X + start + width, text.At.Y + below};
}

std::size_t CharacterCount(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace chart
