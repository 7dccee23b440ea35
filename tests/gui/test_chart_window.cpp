// SPDX-License-Identifier: BSD-3-Clause
// The chart in the results window: "Chart..." after a Compute opens the
// picture of the most recent one, which follows the next Compute, and
// "Save as..." writes PNG, SVG and PDF; the report text does not change.
// Under the picture stands its analysis's caption, which follows the analysis
// of the most recent Compute.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

#include "analyses/registry.h"
#include "chart/chart_shapes.h"
#include "chart/chart_svg.h"
#include "results/chart_window.h"
#include "results/results_window.h"
#include "support_analysis_form.h"
#include "support_program.h"

class TestChartWindow : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chartOfTheMostRecentCompute();
    void captionOfTheChartsAnalysis();
    void saveAsEachFormat_data();
    void saveAsEachFormat();

  private:
    QAction* ChartAction() const;
    bool ChartShows(const QString& text) const;
    QString ShownCaption() const;

    std::unique_ptr<ProgramUnderTest> program_;
};

void TestChartWindow::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
}

void TestChartWindow::init() {
    program_ = std::make_unique<ProgramUnderTest>();
    program_->Start();
}

void TestChartWindow::cleanup() {
    program_.reset();
}

QAction* TestChartWindow::ChartAction() const {
    return program_->Results()->findChild<QAction*>(QStringLiteral("chartAction"));
}

bool TestChartWindow::ChartShows(const QString& text) const {
    const results::ChartWindow* window = program_->Results()->Chart();
    if (window == nullptr)
        return false;
    for (const chart::Text& t : window->Layout().Texts) {
        if (QString::fromLatin1(t.Content.c_str()) == text)
            return true;
    }
    return false;
}

QString TestChartWindow::ShownCaption() const {
    const results::ChartWindow* window = program_->Results()->Chart();
    if (window == nullptr)
        return {};
    const auto* label = window->findChild<QLabel*>(QStringLiteral("chartCaption"));
    const auto* canvas = window->findChild<QWidget*>(QStringLiteral("chartCanvas"));
    if (label == nullptr || canvas == nullptr || !label->isVisible() ||
        canvas->accessibleDescription() != label->text())
        return {};
    return label->text();
}

void TestChartWindow::chartOfTheMostRecentCompute() {
    QVERIFY(ChartAction() != nullptr);
    QVERIFY(!ChartAction()->isEnabled()); // nothing computed yet

    program_->FillValidFields(); // 100 15 95 12 .6 20 70 95
    program_->ClickCompute();
    QVERIFY(ChartAction()->isEnabled());
    const QString reportBefore = program_->Results()->ReportText();
    ChartAction()->trigger();
    results::ChartWindow* window = program_->Results()->Chart();
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(ChartShows(QStringLiteral("z = -2.000")));
    // The chart's numbers are the report's.
    QVERIFY(reportBefore.contains(QStringLiteral("z score = -2.000")));

    // The next Compute (another patient) redraws the open chart.
    program_->Results()->returnToWorksheet();
    program_->Worksheet()->Field(6)->setText(QStringLiteral("55"));
    program_->ClickCompute();
    QVERIFY(ChartShows(QStringLiteral("z = -3.000")));
    QVERIFY(!ChartShows(QStringLiteral("z = -2.000")));
    QVERIFY(program_->Results()->ReportText().startsWith(reportBefore));
    QVERIFY(program_->Platform()->errors.isEmpty());
}

void TestChartWindow::captionOfTheChartsAnalysis() {
    program_->FillValidFields();
    program_->ClickCompute();
    ChartAction()->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(program_->Results()->Chart()));
    // The sentence the page showed before the analyses declared it.
    QCOMPARE(ShownCaption(),
             QStringLiteral("Where the patient stands on each test against the controls, the pair "
                            "of scores against the controls' 50% and 95% ellipses, and the "
                            "difference test's verdict."));

    // Another analysis's Compute brings its own caption to the open chart.
    results::AnalysisForm* form = OpenAnalysisForm(*program_, "profile");
    SetFields(form, {{"cutoff", ""},
                     {"k", "2"},
                     {"n", "25"},
                     {"means", "41.6;21.4"},
                     {"sds", "11.2;4.9"},
                     {"corr", "1;0.62;0.62;1"},
                     {"scores", "22;19"}});
    ClickCompute(form);
    const analyses::Analysis* profile = analyses::FindAnalysis("profile");
    QVERIFY(profile != nullptr && !profile->ChartCaption.empty());
    QCOMPARE(ShownCaption(), QString::fromStdString(profile->ChartCaption));
    QVERIFY(program_->Platform()->errors.isEmpty());
}

namespace {
const char* const kPngFilter = "PNG image (*.png)";
const char* const kSvgFilter = "SVG drawing (*.svg)";
const char* const kPdfFilter = "PDF document (*.pdf)";
} // namespace

void TestChartWindow::saveAsEachFormat_data() {
    QTest::addColumn<QString>("answer"); // the name given in the save dialog
    QTest::addColumn<QString>("filter"); // the filter chosen there (empty: left as it opened)
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("format");
    QTest::newRow("PNG") << "chart.png" << kPngFilter << "chart.png"
                         << "png";
    QTest::newRow("SVG") << "chart.svg" << kSvgFilter << "chart.svg"
                         << "svg";
    QTest::newRow("PDF, the suffix's letter case kept") << "chart.PDF" << kPdfFilter << "chart.PDF"
                                                        << "pdf";
    QTest::newRow("no suffix, the filter as it opened: PNG") << "chart" << QString() << "chart.png"
                                                             << "png";
    QTest::newRow("no suffix under the PNG filter") << "chart" << kPngFilter << "chart.png"
                                                    << "png";
    QTest::newRow("no suffix under the SVG filter") << "chart" << kSvgFilter << "chart.svg"
                                                    << "svg";
    QTest::newRow("no suffix under the PDF filter") << "chart" << kPdfFilter << "chart.pdf"
                                                    << "pdf";
    QTest::newRow("an unknown suffix gets the filter's")
        << "chart.v2" << kPdfFilter << "chart.v2.pdf"
        << "pdf";
    // The filter wins over another type's suffix, which it replaces.
    QTest::newRow("an SVG name under the PNG filter") << "chart.svg" << kPngFilter << "chart.png"
                                                      << "png";
    QTest::newRow("a PNG name under the PDF filter") << "chart.png" << kPdfFilter << "chart.pdf"
                                                     << "pdf";
}

void TestChartWindow::saveAsEachFormat() {
    QFETCH(QString, answer);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QString, format);
    program_->FillValidFields();
    program_->ClickCompute();
    const QString report = program_->Results()->ReportText();
    ChartAction()->trigger();
    results::ChartWindow* window = program_->Results()->Chart();
    QVERIFY(window != nullptr);

    FakePlatform* fake = program_->Platform();
    fake->saveFileAnswer = program_->Directory()->filePath(answer);
    fake->saveFilterAnswer = filter;
    auto* save = window->findChild<QPushButton*>(QStringLiteral("saveChartButton"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(fake->saveDialogs, 1);
    QCOMPARE(fake->lastSaveFilter,
             QStringLiteral("PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)"));
    QCOMPARE(fake->lastSaveSelectedFilter, QLatin1String(kPngFilter));
    QVERIFY(fake->errors.isEmpty());
    const QByteArray bytes = ReadWholeFile(program_->Directory()->filePath(written));
    // Only the file of the type chosen is written.
    QCOMPARE(QDir(program_->Directory()->path()).entryList({QStringLiteral("chart*")}, QDir::Files),
             QStringList{written});
    if (format == QLatin1String("png")) {
        QVERIFY2(bytes.startsWith("\x89PNG\r\n\x1a\n"), bytes.left(8).toHex().constData());
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        QVERIFY(image.width() > 1000);
    } else if (format == QLatin1String("svg")) {
        QVERIFY2(bytes.startsWith("<?xml "), bytes.left(8).constData());
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY(!xml.hasError());
        QVERIFY(bytes.contains("z = -2.000"));
        // The plain writer's document, as the batch command writes it.
        QCOMPARE(bytes, QByteArray::fromStdString(chart::ChartSvg(window->Layout())));
    } else {
        QVERIFY2(bytes.startsWith("%PDF-"), bytes.left(8).constData());
    }
    QCOMPARE(program_->Results()->ReportText(), report);

    // The next Save as offers the name written, under the type chosen.
    fake->saveFileAnswer.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(fake->lastSaveInitialPath, program_->Directory()->filePath(written));
    const char* chosen = format == QLatin1String("png")   ? kPngFilter
                         : format == QLatin1String("svg") ? kSvgFilter
                                                          : kPdfFilter;
    QCOMPARE(fake->lastSaveSelectedFilter, QLatin1String(chosen));
}

QTEST_MAIN(TestChartWindow)
#include "test_chart_window.moc"
