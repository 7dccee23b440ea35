// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Plain-text printing of the results: the text goes to the system's default
// printer as a stream of lines from the top-left corner of the printable area,
// with no margin, header, footer or page number. A line wider than the
// printable area continues on the next line, broken between characters; a line
// that does not fit above the bottom of the printable area starts a new page.

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace results {

// The printer could not be used.
class PrinterError : public std::runtime_error {
  public:
    explicit PrinterError(const std::string& message) : std::runtime_error(message) {}
};

// Qt's text widgets hand out paragraph (U+2029) and line (U+2028) separators
// where the user sees line breaks; this turns both into line feeds and leaves
// every other character as it is.
QString WithLineFeeds(QString text);

// The lines a text stream prints for a text: a line feed ends a line, a
// carriage return is dropped (CR LF is one line end), and what follows the last
// line feed is a line only when it is not empty. So "a\nb\n" prints two lines,
// "a\nb" too, "\n" one blank line and "" nothing.
QStringList StreamLines(const QString& text);

// One printed page: its lines, top to bottom.
using PrintedPage = QStringList;

// Lays lines out on pages of the given printable size, in device units.
// A line whose width (as textWidth measures it) exceeds pageWidth is broken
// between characters, each piece as long as fits (at least one character, so
// that a glyph wider than the page still moves on). A line that would reach
// below pageHeight starts a new page; a page always takes at least one line.
// No lines give one empty page, since a started job prints at least one.
std::vector<PrintedPage> LayOutPages(const QStringList& lines, double pageWidth, double pageHeight,
                                     double lineHeight,
                                     const std::function<double(const QString&)>& textWidth);

// Prints the text and one more line break as one job on the default printer:
// the font is the report box's family (a Courier-style typewriter face) at 8 points,
// scaled to the printer's resolution; no dialog, empty document name.
// Throws PrinterError "There is no default printer currently selected" when
// the system has none and "Printer selected is not valid" when it cannot be
// opened; no job is started then.
void PrintOnDefaultPrinter(const QString& text);

// The printing font: the report box's "Courier New" (or a metric-compatible
// face such as Liberation Mono where the system lacks it), 8 points.
QFont PrinterFont();

} // namespace results
