// SPDX-License-Identifier: BSD-3-Clause
#include "results/report_printer.h"

#include "platform/window_helpers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace results {

QString WithLineFeeds(QString text) {
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

QStringList StreamLines(const QString& text) {
    QStringList lines;
    QString current;
    for (const QChar c : text) {
        if (c == u'\n') {
            lines.append(current);
            current.clear();
        } else if (c != u'\r') {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

namespace {

// How many characters of line, from start on, fit into width: the most that
// do, but at least one character (two for a surrogate pair), and never half of
// a surrogate pair.
int CharactersThatFit(const QString& line, int start, double width,
                      const std::function<double(const QString&)>& textWidth) {
    const int remaining = line.size() - start;
    int lo = 1; // the answer is at least this
    int hi = remaining;
    if (textWidth(line.mid(start, remaining)) <= width)
        return remaining;
    // The prefix width grows with its length: find the longest prefix that fits.
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (textWidth(line.mid(start, mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    int count = lo;
    if (line.at(start + count - 1).isHighSurrogate() && count < remaining) {
        count += (count == 1) ? 1 : -1;
    }
    return count;
}

} // namespace

std::vector<PrintedPage> LayOutPages(const QStringList& lines, double pageWidth, double pageHeight,
                                     double lineHeight,
                                     const std::function<double(const QString&)>& textWidth) {
    std::vector<PrintedPage> pages(1);
    double y = 0;
    const auto place = [&](const QString& piece) {
        if (!pages.back().isEmpty() && y + lineHeight > pageHeight) {
            pages.emplace_back();
            y = 0;
        }
        pages.back().append(piece);
        y += lineHeight;
    };
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            place(line);
            continue;
        }
        for (int start = 0; start < line.size();) {
            const int count = CharactersThatFit(line, start, pageWidth, textWidth);
            place(line.mid(start, count));
            start += count;
        }
    }
    return pages;
}

QFont PrinterFont() {
    QFont font = platform::CourierFont();
    font.setPointSizeF(8); // in place of the screen's pixel size
    return font;
}

void PrintOnDefaultPrinter(const QString& text) {
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
        throw PrinterError("There is no default printer currently selected");
    }
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printer.setFullPage(false); // the origin is the printable area's top-left
    printer.setDocName(QString());
    QPainter painter;
    if (!printer.isValid() || !painter.begin(&printer)) {
        throw PrinterError("Printer selected is not valid");
    }
    painter.setFont(PrinterFont());
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(painter.font(), &printer);
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    const double lineHeight = metrics.lineSpacing();

    const std::vector<PrintedPage> pages = LayOutPages(
        StreamLines(WithLineFeeds(text) + u'\n'), area.width(), area.height(), lineHeight,
        [&metrics](const QString& s) { return metrics.horizontalAdvance(s); });

    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            printer.newPage();
        double y = 0;
        for (const QString& line : pages[p]) {
            painter.drawText(QPointF(0, y + metrics.ascent()), line);
            y += lineHeight;
        }
    }
    painter.end(); // ends the last page and hands the job to the printer
}

} // namespace results
