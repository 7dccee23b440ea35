// SPDX-License-Identifier: BSD-3-Clause
// Printing when the system has no default printer, and "Print Selection"
// with nothing selected. The test points the print system at a scheduler
// socket where nothing listens, so it sees no printers at all whatever the
// machine has set up.

#include <QtTest>

#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTextCursor>

#include "results/results_window.h"
#include "support_fake_platform.h"

class TestPrintingNoPrinter : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void printCommandsShowNoDefaultPrinter_data();
    void printCommandsShowNoDefaultPrinter();
    void printSelectionWithNothingSelectedWarnsAndPrintsNothing();
};

void TestPrintingNoPrinter::initTestCase() {
    QVERIFY2(QPrinterInfo::defaultPrinter().isNull(),
             "the test was meant to see no printer, but a default printer is visible");
}

void TestPrintingNoPrinter::printCommandsShowNoDefaultPrinter_data() {
    QTest::addColumn<bool>("selectionOnly");
    QTest::newRow("Print All") << false;
    QTest::newRow("Print Selection with a selection") << true;
}

void TestPrintingNoPrinter::printCommandsShowNoDefaultPrinter() {
    QFETCH(bool, selectionOnly);
    FakePlatform platform;
    results::ResultsWindow window;
    window.AppendReportLines({" first line", " second line"});
    auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("report"));
    QVERIFY(memo);
    const QString before = window.ReportText();

    if (selectionOnly) {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(3);
        cursor.setPosition(15, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        window.printSelection();
    } else {
        window.print();
    }

    QCOMPARE(platform.errors,
             QStringList{QStringLiteral("There is no default printer currently selected.")});
    QVERIFY(platform.warnings.isEmpty());
    QCOMPARE(window.ReportText(), before);
}

void TestPrintingNoPrinter::printSelectionWithNothingSelectedWarnsAndPrintsNothing() {
    FakePlatform platform;
    results::ResultsWindow window;
    window.AppendReportLines({" first line"});
    auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("report"));
    QVERIFY(memo);
    memo->moveCursor(QTextCursor::Start);

    window.printSelection();

    QCOMPARE(platform.warnings, QStringList{QStringLiteral("You have not selected any text.")});
    QCOMPARE(platform.warningTitles, QStringList{QStringLiteral("Warning")});
    // Had a job been started, the missing printer would have shown an error.
    QVERIFY(platform.errors.isEmpty());
}

int main(int argc, char** argv) {
    // Before anything asks the print system: no scheduler, no user or
    // environment choice of printer.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("CUPS_SERVER", QFile::encodeName(home.filePath(QStringLiteral("no-cupsd.sock"))));
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");

    QApplication app(argc, argv);
    TestPrintingNoPrinter test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_printing_no_printer.moc"
