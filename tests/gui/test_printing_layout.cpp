// SPDX-License-Identifier: BSD-3-Clause
// The printed page layout without a printer: which lines a text stream
// prints, where long lines break and where pages end.

#include <QtTest>

#include "results/report_printer.h"

using results::PrintedPage;

namespace {

// Every character 10 units wide, 'W' 20, so that breaks show the measure is used.
double TestWidth(const QString& s) {
    double width = 0;
    // The loop walks UTF-16 units, so a character stored as a surrogate pair measures 20, the same
    // as two plain ones.
    for (const QChar c : s)
        width += (c == u'W') ? 20 : 10;
    return width;
}

using Pages = QList<QStringList>;

// Runs the layout with a line height of 10, so a page height of 30 holds three lines. The pages
// come back as a QList of string lists, the type of the expected column, so that QCOMPARE can
// compare them directly.
Pages LayOut(const QStringList& lines, double pageWidth, double pageHeight) {
    const std::vector<PrintedPage> pages =
        results::LayOutPages(lines, pageWidth, pageHeight, 10, TestWidth);
    return Pages(pages.begin(), pages.end());
}

} // namespace

// Checks the three text steps of printing one by one: cutting a stream into lines, turning a
// selection's separators into line feeds, and laying lines out on pages. The two table-driven
// tests take their rows from the _data slot of the same name, and widths come from TestWidth, so
// no font or printer decides a result.
class TestPrintingLayout : public QObject {
    Q_OBJECT

  private slots:
    void streamLines_data();
    void streamLines();
    void lineSeparatorsBecomeLineFeeds();
    void pages_data();
    void pages();
};

void TestPrintingLayout::streamLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("nothing prints nothing") << QString() << QStringList{};
    // A line break ends a line and does not separate two, so this gives one empty line, not two.
    QTest::newRow("a lone line break prints one blank line") << "\r\n" << QStringList{""};
    QTest::newRow("CR LF ends each line") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("an unended last line still prints") << "a\r\nb" << QStringList{"a", "b"};
    // The first two breaks end "a" and "b"; the third ends a line with nothing in it.
    QTest::newRow("the extra line break after memo text is a blank line")
        << "a\r\nb\r\n\r\n"
        << QStringList{"a", "b", ""};
    QTest::newRow("bare line feeds end lines too") << "a\n\nb\n" << QStringList{"a", "", "b"};
    QTest::newRow("blanks are kept") << " a  \r\n" << QStringList{" a  "};
}

void TestPrintingLayout::streamLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(results::StreamLines(text), lines);
}

void TestPrintingLayout::lineSeparatorsBecomeLineFeeds() {
    // Qt's selected text marks a new paragraph with U+2029 and a soft break with U+2028, not with
    // "\n". Both must become line feeds, while the no-break space (0xA0) has to come through
    // unchanged.
    const QString selection = QStringLiteral("ne 2") + QChar(QChar::ParagraphSeparator) +
                              QStringLiteral("li") + QChar(QChar::LineSeparator) +
                              QStringLiteral("x") + QChar(0xA0);
    QCOMPARE(results::WithLineFeeds(selection), QStringLiteral("ne 2\nli\nx") + QChar(0xA0));
}

void TestPrintingLayout::pages_data() {
    // Pages 50 units wide (five plain characters) and 30 high (three lines).
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<double>("pageWidth");
    QTest::addColumn<double>("pageHeight");
    QTest::addColumn<Pages>("expected");

    QTest::newRow("no lines: one empty page") << QStringList{} << 50.0 << 30.0 << Pages{{}};
    QTest::newRow("a line exactly as wide as the page stays whole")
        << QStringList{"abcde"} << 50.0 << 30.0 << Pages{{"abcde"}};
    QTest::newRow("a long line breaks between characters, each piece as long as fits")
        << QStringList{"abcdefghijkl"} << 50.0 << 30.0 << Pages{{"abcde", "fghij", "kl"}};
    // Two W fill 40 of the 50 units and a third would make 60, so "WW" breaks off. "Waa" is 40
    // wide, and so is "aWa", which stays whole.
    QTest::newRow("breaks follow the measured width, not the character count")
        << QStringList{"WWWaa", "aWa"} << 50.0 << 30.0 << Pages{{"WW", "Waa", "aWa"}};
    QTest::newRow("the line that would pass the bottom starts the next page")
        << QStringList{"1", "2", "3", "4"} << 50.0 << 30.0 << Pages{{"1", "2", "3"}, {"4"}};
    QTest::newRow("a broken line continues at the top of the next page")
        << QStringList{"1", "2", "abcdefg"} << 50.0 << 30.0 << Pages{{"1", "2", "abcde"}, {"fg"}};
    QTest::newRow("blank lines take their place")
        << QStringList{"", "a", "", ""} << 50.0 << 30.0 << Pages{{"", "a", ""}, {""}};
    // Each piece takes at least one character even if it is too wide; otherwise the layout would
    // never get past "a".
    QTest::newRow("a character wider than the page still moves on")
        << QStringList{"abc"} << 5.0 << 30.0 << Pages{{"a", "b", "c"}};
    QTest::newRow("a page lower than a line still takes one line")
        << QStringList{"a", "b"} << 50.0 << 5.0 << Pages{{"a"}, {"b"}};
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one surrogate pair
    // "ab" and the first half of the pair would measure exactly 30 and fit, so a break by single
    // units would cut the pair here. Kept whole, the pair makes 40 and moves on, where it fills 30
    // together with "c".
    QTest::newRow("a surrogate pair is never split")
        << QStringList{"ab" + smile + "cd"} << 30.0 << 30.0 << Pages{{"ab", smile + "c", "d"}};
}

void TestPrintingLayout::pages() {
    QFETCH(QStringList, lines);
    QFETCH(double, pageWidth);
    QFETCH(double, pageHeight);
    QFETCH(Pages, expected);
    QCOMPARE(LayOut(lines, pageWidth, pageHeight), expected);
}

QTEST_APPLESS_MAIN(TestPrintingLayout)
#include "test_printing_layout.moc"
