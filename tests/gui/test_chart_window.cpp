// SPDX-License-Identifier: BSD-3-Clause
// The chart in the results window: "Chart..." after a Compute opens the
// picture of the most recent one, which follows the next Compute, and
// "Save as..." writes PNG, SVG and PDF; the report text does not change.
// Under the picture stands its analysis's caption, which follows the analysis
// of the most recent Compute.

#include <QAction>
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

void TestChartWindow::saveAsEachFormat_data() {
    QTest::addColumn<QString>("answer"); // the name given in the save dialog
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("format");
    QTest::newRow("PNG") << "chart.png"
                         << "chart.png"
                         << "png";
    QTest::newRow("SVG") << "chart.svg"
                         << "chart.svg"
                         << "svg";
    QTest::newRow("PDF") << "chart.PDF"
                         << "chart.PDF"
                         << "pdf";
    QTest::newRow("no suffix: PNG") << "chart"
                                    << "chart.png"
                                    << "png";
}

void TestChartWindow::saveAsEachFormat() {
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(QString, format);
    program_->FillValidFields();
    program_->ClickCompute();
    const QString report = program_->Results()->ReportText();
    ChartAction()->trigger();
    results::ChartWindow* window = program_->Results()->Chart();
    QVERIFY(window != nullptr);

    program_->Platform()->saveFileAnswer = program_->Directory()->filePath(answer);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("saveChartButton")),
                      Qt::LeftButton);
    QCOMPARE(program_->Platform()->saveDialogs, 1);
    QVERIFY(program_->Platform()->lastSaveFilter.contains(QStringLiteral("*.svg")));
    QVERIFY(program_->Platform()->errors.isEmpty());
    const QByteArray bytes = ReadWholeFile(program_->Directory()->filePath(written));
    if (format == QLatin1String("png")) {
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        QVERIFY(image.width() > 1000);
    } else if (format == QLatin1String("svg")) {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY(!xml.hasError());
        QVERIFY(bytes.contains("z = -2.000"));
        // The plain writer's document, as the batch command writes it.
        QCOMPARE(bytes, QByteArray::fromStdString(chart::ChartSvg(window->Layout())));
    } else {
        QVERIFY(bytes.startsWith("%PDF-"));
    }
    QCOMPARE(program_->Results()->ReportText(), report);
}

QTEST_MAIN(TestChartWindow)
#include "test_chart_window.moc"
