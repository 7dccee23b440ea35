// SPDX-License-Identifier: BSD-3-Clause
// Prints a report for real on the default printer and reads it back.
// The default printer must be a cups-pdf queue (scripts/start-test-printer.sh
// sets one up; scripts/test.sh runs it before the tests). Without one this test
// fails: a silently skipped print test would prove nothing.

#include <QtTest>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTextCursor>

#include "results/report_printer.h"
#include "results/results_window.h"
#include "support_fake_platform.h"

#include <unistd.h>

namespace {

// The folder cups-pdf writes into, from its configuration ("Out", with
// ${HOME} and ${USER} standing for the printing user's).
QString CupsPdfOutputFolder() {
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    QString out = QStringLiteral("${HOME}/PDF");
    if (conf.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QRegularExpression outLine(QStringLiteral("^\\s*Out\\s+(\\S.*?)\\s*$"));
        while (!conf.atEnd()) {
            const auto match = outLine.match(QString::fromLocal8Bit(conf.readLine()));
            if (match.hasMatch())
                out = match.captured(1);
        }
    }
    const QString user =
        qEnvironmentVariable("USER", getuid() == 0 ? QStringLiteral("root") : QString());
    out.replace(QStringLiteral("${HOME}"), QDir::homePath());
    out.replace(QStringLiteral("${USER}"), user);
    return out;
}

// The PDFs in a folder, each with its time of change and size: cups-pdf names
// its files after the job's title, so an untitled job may reuse a name.
QSet<QString> PdfsIn(const QString& folder) {
    QSet<QString> found;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
    for (const QFileInfo& file : files) {
        found.insert(QStringLiteral("%1|%2|%3")
                         .arg(file.fileName())
                         .arg(file.lastModified().toMSecsSinceEpoch())
                         .arg(file.size()));
    }
    return found;
}

// Waits (at most 60 s) for a PDF that was not there before to appear and be
// complete (unchanged over one poll, and pdftotext reads it), and returns its
// text with page layout.
QString WaitForNewPdfText(const QString& folder, const QSet<QString>& before, QString* pdfPath) {
    QElapsedTimer clock;
    clock.start();
    QSet<QString> previousPoll;
    while (clock.elapsed() < 60000) {
        const QSet<QString> now = PdfsIn(folder);
        for (const QString& entry : now) {
            if (before.contains(entry) || !previousPoll.contains(entry))
                continue;
            const QString path = QDir(folder).filePath(entry.section(u'|', 0, 0));
            QProcess pdftotext;
            pdftotext.start(QStringLiteral("pdftotext"),
                            {QStringLiteral("-layout"), path, QStringLiteral("-")});
            if (pdftotext.waitForFinished(30000) &&
                pdftotext.exitStatus() == QProcess::NormalExit && pdftotext.exitCode() == 0) {
                *pdfPath = path;
                return QString::fromUtf8(pdftotext.readAllStandardOutput());
            }
        }
        previousPoll = now;
        QTest::qWait(250);
    }
    return QString();
}

// The printed pages as pdftotext shows them: pages split at form feeds, lines
// with the layout's leading and trailing blanks removed, blank lines dropped.
QList<QStringList> PagesOf(const QString& text) {
    QStringList pageTexts = text.split(u'\f');
    if (!pageTexts.isEmpty() && pageTexts.last().trimmed().isEmpty())
        pageTexts.removeLast();
    QList<QStringList> pages;
    for (const QString& pageText : pageTexts) {
        QStringList lines;
        for (const QString& line : pageText.split(u'\n')) {
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        }
        pages << lines;
    }
    return pages;
}

} // namespace

class TestPrintingCups : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void printAllGivesTwoPagesWithWrappedLongLine();
    void printSelectionPrintsTheSelectedCharactersFromTheLeftEdge();

  private:
    QString outputFolder_;
};

void TestPrintingCups::initTestCase() {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    QVERIFY2(!printer.isNull(),
             "No default printer: run scripts/start-test-printer.sh (as root) before this test");
    outputFolder_ = CupsPdfOutputFolder();
    QVERIFY2(QFileInfo(outputFolder_).isDir(),
             qPrintable("cups-pdf's output folder does not exist: " + outputFolder_));
    qInfo("default printer %s, PDFs in %s", qPrintable(printer.printerName()),
          qPrintable(outputFolder_));
}

void TestPrintingCups::printAllGivesTwoPagesWithWrappedLongLine() {
    FakePlatform platform;

    // What the printer's page holds at 8 points, to size a report of a page and
    // a half with one line three times the printable width.
    QPrinter probe(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    probe.setFullPage(false);
    const QRectF area = probe.pageRect(QPrinter::DevicePixel);
    const QFontMetricsF metrics(results::PrinterFont(), &probe);
    const int linesPerPage = static_cast<int>(area.height() / metrics.lineSpacing());
    const int charsPerLine =
        static_cast<int>(area.width() / metrics.horizontalAdvance(QStringLiteral("M")));
    QVERIFY2(linesPerPage > 20 && charsPerLine > 40, "unexpected printable area");

    // Lines "Line 0001 abc..." numbered so that loss, repetition or reordering
    // shows; the long line counts up in tens so that each piece shows where it
    // was broken.
    std::vector<std::string> report;
    const int total = linesPerPage * 3 / 2;
    const int longAt = 10;
    QString longLine;
    for (int i = 0; longLine.size() < 3 * charsPerLine + 7; ++i) {
        longLine += QStringLiteral("%1").arg(i % 10) + QStringLiteral("-23456789");
    }
    QStringList expected;
    for (int i = 1; i <= total; ++i) {
        const QString line =
            (i == longAt)
                ? longLine
                : QStringLiteral("Line %1 of the printing test").arg(i, 4, 10, QChar(u'0'));
        expected << line;
        report.push_back(line.toStdString());
    }

    results::ResultsWindow window;
    window.AppendReportLines(report);

    const QSet<QString> before = PdfsIn(outputFolder_);
    window.print();
    QVERIFY2(platform.errors.isEmpty(), qPrintable(platform.errors.join(u'|')));

    QString pdf;
    const QString text = WaitForNewPdfText(outputFolder_, before, &pdf);
    QVERIFY2(!text.isEmpty(), qPrintable("no PDF appeared in " + outputFolder_ + " within 60 s"));
    qInfo("printed to %s", qPrintable(pdf));

    const QList<QStringList> pages = PagesOf(text);
    QCOMPARE(pages.size(), 2);

    // The long line, broken between characters into pieces as wide as the page
    // (all but the last), comes back whole when the pieces are joined.
    QStringList printed = pages[0] + pages[1];
    const int firstPiece = longAt - 1;
    QString joined;
    int pieces = 0;
    while (joined.size() < longLine.size() && firstPiece + pieces < printed.size()) {
        const QString piece = printed[firstPiece + pieces];
        QVERIFY2(piece.size() <= charsPerLine, qPrintable("piece wider than the page: " + piece));
        if (joined.size() + piece.size() < longLine.size()) {
            QVERIFY2(piece.size() > charsPerLine - 3, qPrintable("piece broken early: " + piece));
        }
        joined += piece;
        ++pieces;
    }
    QCOMPARE(joined, longLine);
    QCOMPARE(pieces, 4);

    // Every other line once, in order; the page ends where the next line would
    // reach below the printable area.
    for (int i = 0; i < pieces; ++i)
        printed.removeAt(firstPiece);
    printed.insert(firstPiece, longLine);
    QCOMPARE(printed, expected);
    QCOMPARE(pages[0].size(), linesPerPage);
    QVERIFY(pages[1].size() >= 2);
}

void TestPrintingCups::printSelectionPrintsTheSelectedCharactersFromTheLeftEdge() {
    FakePlatform platform;
    results::ResultsWindow window;
    window.AppendReportLines({" alpha line", " bravo line", "charlie line", " delta line"});
    auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("report"));
    QVERIFY(memo);

    // From "line" of the second line to "char" of the third, made backwards.
    const QString all = memo->toPlainText();
    const int from = all.indexOf(QStringLiteral("line"), all.indexOf(QStringLiteral("bravo")));
    const int to = all.indexOf(QStringLiteral("charlie")) + 4;
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(to);
    cursor.setPosition(from, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);

    const QSet<QString> before = PdfsIn(outputFolder_);
    window.printSelection();
    QVERIFY2(platform.errors.isEmpty(), qPrintable(platform.errors.join(u'|')));
    QVERIFY(platform.warnings.isEmpty());

    QString pdf;
    const QString text = WaitForNewPdfText(outputFolder_, before, &pdf);
    QVERIFY2(!text.isEmpty(), qPrintable("no PDF appeared in " + outputFolder_ + " within 60 s"));
    const QList<QStringList> pages = PagesOf(text);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0], (QStringList{QStringLiteral("line"), QStringLiteral("char")}));
    // Both printed lines start at the left edge of the printable area, though
    // in the memo "line" stood seven characters further right than "char".
    QProcess bbox;
    bbox.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(bbox.waitForFinished(30000));
    const QString words = QString::fromUtf8(bbox.readAllStandardOutput());
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>(\\w+)</word>"));
    QMap<QString, double> left;
    for (auto it = word.globalMatch(words); it.hasNext();) {
        const auto match = it.next();
        left[match.captured(2)] = match.captured(1).toDouble();
    }
    QVERIFY2(left.contains(QStringLiteral("line")) && left.contains(QStringLiteral("char")),
             qPrintable(words));
    QVERIFY2(qAbs(left[QStringLiteral("line")] - left[QStringLiteral("char")]) < 0.5,
             qPrintable(words));
}

QTEST_MAIN(TestPrintingCups)
#include "test_printing_cups.moc"
