// SPDX-License-Identifier: BSD-3-Clause
#include "chart/chart_svg.h"

#include <algorithm>
#include <cmath>

#include "distrib/number_format.h"

namespace chart {

namespace {

// The family the Qt drawing asks for first, then families every system has.
constexpr const char* kFontFamily = "DejaVu Sans, Arial, Helvetica, sans-serif";

// A coordinate or length: three decimals (a thousandth of a unit is far below a
// pixel), a point as separator, no trailing zeros, never "-0".
std::string Number(double value) {
    if (!std::isfinite(value))
        value = 0; // a layout never holds one; the document must stay valid
    std::string text = distrib::FormatFixed(value, 3, '.');
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    if (text == "-0")
        text = "0";
    return text;
}

std::string Grey(int level) {
    static const char kHex[] = "0123456789abcdef";
    const int g = std::clamp(level, 0, 255);
    const char pair[] = {kHex[g / 16], kHex[g % 16]};
    return "#" + std::string(pair, 2) + std::string(pair, 2) + std::string(pair, 2);
}

// Text content and attribute values: the five characters XML reserves, escaped.
std::string Escaped(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Qt's dash patterns, in units of the pen's width, with flat caps: a dash of 4
// and a gap of 2; a dot of 1 and a gap of 2.
std::string StrokeAttributes(double width, Stroke style) {
    std::string out = " fill=\"none\" stroke=\"#000000\" stroke-width=\"" + Number(width) + "\"";
    if (style == Stroke::Dashed)
        out += " stroke-dasharray=\"" + Number(4 * width) + "," + Number(2 * width) + "\"";
    else if (style == Stroke::Dotted)
        out += " stroke-dasharray=\"" + Number(width) + "," + Number(2 * width) + "\"";
    return out;
}

std::string TextElement(const Text& text) {
    // Qt asks for a whole pixel size, at least 1.
    const int size = std::max(1, static_cast<int>(text.Size + 0.5));
    std::string out = "<text x=\"" + Number(text.At.X) + "\" y=\"" + Number(text.At.Y) +
                      "\" font-family=\"" + kFontFamily + "\" font-size=\"" + std::to_string(size) +
                      "\"";
    if (text.Bold)
        out += " font-weight=\"bold\"";
    if (text.Align == Anchor::Middle)
        out += " text-anchor=\"middle\"";
    else if (text.Align == Anchor::End)
        out += " text-anchor=\"end\"";
    if (text.Vertical)
        out += " transform=\"rotate(-90 " + Number(text.At.X) + " " + Number(text.At.Y) + ")\"";
    out += " fill=\"#000000\">" + Escaped(Utf8Content(text.Content)) + "</text>\n";
    return out;
}

} // namespace

std::string ChartSvg(const ChartLayout& layout) {
    const std::string width = Number(kWidth);
    const std::string height = Number(kHeight);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
                      "\" xml:space=\"preserve\">\n" +
                      "<title>The patient against the control sample</title>\n" +
                      "<rect x=\"0\" y=\"0\" width=\"" + width + "\" height=\"" + height +
                      "\" fill=\"#ffffff\"/>\n";
    // The order of the Qt drawing: bands, lines, ellipses, markers, texts.
    for (const Band& band : layout.Bands)
        out += "<rect x=\"" + Number(band.Left) + "\" y=\"" + Number(band.Top) + "\" width=\"" +
               Number(band.Width) + "\" height=\"" + Number(band.Height) + "\" fill=\"" +
               Grey(band.Grey) + "\"/>\n";
    for (const Line& line : layout.Lines)
        out += "<line x1=\"" + Number(line.From.X) + "\" y1=\"" + Number(line.From.Y) + "\" x2=\"" +
               Number(line.To.X) + "\" y2=\"" + Number(line.To.Y) + "\"" +
               StrokeAttributes(line.Width, line.Style) + "/>\n";
    for (const Ellipse& ellipse : layout.Ellipses) {
        const std::string cx = Number(ellipse.Centre.X);
        const std::string cy = Number(ellipse.Centre.Y);
        // Counter-clockwise on the page, whose y axis points down.
        out += "<ellipse cx=\"" + cx + "\" cy=\"" + cy + "\" rx=\"" + Number(ellipse.RadiusAlong) +
               "\" ry=\"" + Number(ellipse.RadiusAcross) + "\" transform=\"rotate(" +
               Number(-ellipse.AngleDegrees) + " " + cx + " " + cy + ")\"" +
               StrokeAttributes(ellipse.Width, ellipse.Style) + "/>\n";
    }
    for (const Marker& marker : layout.Markers)
        out += "<circle cx=\"" + Number(marker.Centre.X) + "\" cy=\"" + Number(marker.Centre.Y) +
               "\" r=\"" + Number(marker.Radius) + "\" fill=\"" +
               (marker.Filled ? "#000000" : "#ffffff") +
               "\" stroke=\"#000000\" stroke-width=\"1.5\"/>\n";
    for (const Text& text : layout.Texts)
        out += TextElement(text);
    out += "</svg>\n";
    return out;
}

} // namespace chart
