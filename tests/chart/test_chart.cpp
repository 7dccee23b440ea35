// The chart of a Compute, read from the drawing's own data: where the
// patient's points stand, the ellipses' axes from r, and every printed number
// equal to the report's text; then the three file formats, parsed back.

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/analysis_run.h"
#include "analysis/report.h"
#include "chart/chart_layout.h"
#include "chart/chart_painter.h"
#include "distrib/number_settings.h"

namespace {

// The chart labels its axes with the two score fields' captions.
const char* const kCaptionX = "Individual's test score on Test X:";
const char* const kCaptionY = "Individual's test score on Test Y:";

// The first worked example (100 15 100 15 .6 20 70 95) or the third
// (50 10 20 5 .5 30 25 19), as Compute would hand them over.
struct Example {
    analysis::AnalysisInputs Inputs;
    analysis::ReportInput Report;
};

Example MakeExample(bool third, analysis::DifferenceTest test) {
    Example e;
    e.Inputs = third ? analysis::AnalysisInputs{50, 10, 20, 5, 0.5, 30, 25, 19, test}
                     : analysis::AnalysisInputs{100, 15, 100, 15, 0.6, 20, 70, 95, test};
    e.Report.FieldTexts =
        third ? std::array<std::string, 8>{"50", "10", "20", "5", ".5", "30", "25", "19"}
              : std::array<std::string, 8>{"100", "15", "100", "15", ".6", "20", "70", "95"};
    return e;
}

struct Drawn {
    analysis::AnalysisResults Results;
    chart::ChartLayout Layout;
    std::string Report; // all report lines, joined
};

Drawn Draw(const Example& e) {
    Drawn drawn;
    drawn.Results = analysis::RunAnalysis(e.Inputs);
    drawn.Layout = chart::LayOutChart(e.Inputs, drawn.Results, e.Report.NotesLines);
    for (const std::string& line : analysis::ComposeReport(e.Inputs, drawn.Results, e.Report))
        drawn.Report += line + "\n";
    return drawn;
}

bool HasText(const chart::ChartLayout& layout, const std::string& text) {
    for (const chart::Text& t : layout.Texts) {
        if (t.Content == text)
            return true;
    }
    return false;
}

class Chart : public ::testing::Test {
  protected:
    void SetUp() override { distrib::SetDecimalSeparator('.'); }
};

TEST_F(Chart, PatientPointsStandAtTheirZScores) {
    for (const bool third : {false, true}) {
        SCOPED_TRACE(third ? "third example" : "first example");
        const Drawn d = Draw(MakeExample(third, analysis::DifferenceTest::Udt));
        const analysis::AnalysisResults& r = d.Results;
        const chart::ChartLayout& c = d.Layout;
        // The pair, in z units from the controls' means (the page's y points down).
        EXPECT_NEAR((c.PatientPair.X - c.ControlMeans.X) / c.PairUnit, r.ZScoreX, 1e-12);
        EXPECT_NEAR((c.ControlMeans.Y - c.PatientPair.Y) / c.PairUnit, r.ZScoreY, 1e-12);
        // The two task rows share one z axis, whose 0 is the control mean's line.
        EXPECT_NEAR((c.PatientOnX.X - c.PatientOnY.X) / c.TaskUnit, r.ZScoreX - r.ZScoreY, 1e-12);
        bool meanLineFound = false;
        for (const chart::Line& line : c.Lines) {
            if (line.Width == 1.5 && line.From.X == line.To.X) {
                meanLineFound = true;
                EXPECT_NEAR((c.PatientOnX.X - line.From.X) / c.TaskUnit, r.ZScoreX, 1e-12);
            }
        }
        EXPECT_TRUE(meanLineFound);
        // The patient's three markers are the drawing's markers.
        ASSERT_EQ(c.Markers.size(), 3u);
        EXPECT_EQ(c.Markers[2].Centre.X, c.PatientPair.X);
    }
}

TEST_F(Chart, EllipsesFollowTheCorrelation) {
    for (const bool third : {false, true}) {
        const Example e = MakeExample(third, analysis::DifferenceTest::Rsdt);
        const double r = e.Inputs.CorrelationXY;
        const Drawn d = Draw(e);
        ASSERT_EQ(d.Layout.Ellipses.size(), 2u);
        const double coverage[2] = {0.95, 0.50};
        for (int k = 0; k < 2; ++k) {
            const chart::Ellipse& e = d.Layout.Ellipses[static_cast<std::size_t>(k)];
            const double c = -2 * std::log(1 - coverage[k]);
            EXPECT_EQ(e.AngleDegrees, 45); // along the identity line
            EXPECT_EQ(e.Centre.X, d.Layout.ControlMeans.X);
            EXPECT_EQ(e.Centre.Y, d.Layout.ControlMeans.Y);
            EXPECT_NEAR(e.RadiusAlong / d.Layout.PairUnit, std::sqrt(c * (1 + r)), 1e-12);
            EXPECT_NEAR(e.RadiusAcross / d.Layout.PairUnit, std::sqrt(c * (1 - r)), 1e-12);
            EXPECT_NEAR(e.RadiusAlong / e.RadiusAcross, std::sqrt((1 + r) / (1 - r)), 1e-12);
        }
        // The 95% ellipse is drawn solid, the 50% one dashed.
        EXPECT_EQ(d.Layout.Ellipses[0].Style, chart::Stroke::Solid);
        EXPECT_EQ(d.Layout.Ellipses[1].Style, chart::Stroke::Dashed);
    }
}

// Every number on the chart is printed as the report prints it.
TEST_F(Chart, LabelsAreTheReportsNumbers) {
    const Drawn rsdt = Draw(MakeExample(false, analysis::DifferenceTest::Rsdt));
    const std::vector<std::string> rsdtLabels = {
        "z = -2.000",
        "z = -0.333",
        "Controls below: 3.293011% (95% CI = 0.289469% to 11.067499% )",
        "Controls below: 37.425447% (95% CI = 21.771419% to 54.835841% )",
        "Revised Standardized Difference Test: t = 1.737, p(two-tailed)= 0.09854, df = 19",
        "Controls with a more extreme discrepancy: 4.926792%",
        "The patient does not fulfil the criteria for either a strong or classical dissociation",
        "Individual's test score on Test X",
        "Individual's test score on Test X (z)",
        "Individual's test score on Test Y (z)",
    };
    for (const std::string& label : rsdtLabels)
        EXPECT_TRUE(HasText(rsdt.Layout, label)) << label;
    const Drawn udt = Draw(MakeExample(true, analysis::DifferenceTest::Udt));
    const std::vector<std::string> udtLabels = {
        "z = -2.500",
        "z = -0.200",
        "Unstandardized difference test: t = -2.726, p(two-tailed)= 0.01075, df = 29",
        "Controls with a more extreme discrepancy: 0.537649% (95% CI = 0.018508% to 2.434407% )",
        "The patient's pattern of performance fulfils the criteria for a CLASSICAL dissociation",
    };
    for (const std::string& label : udtLabels)
        EXPECT_TRUE(HasText(udt.Layout, label)) << label;

    // And each of those texts, after its lead words, stands in the report.
    for (const Drawn* d : {&rsdt, &udt}) {
        for (const chart::Text& text : d->Layout.Texts) {
            for (const char* lead :
                 {"z = ", "Controls below: ", "Controls with a more extreme discrepancy: ",
                  "Revised Standardized Difference Test: ", "Unstandardized difference test: "}) {
                if (text.Content.rfind(lead, 0) != 0)
                    continue;
                const std::string number = text.Content.substr(std::string(lead).size());
                if (std::string(lead) == "z = ")
                    EXPECT_NE(d->Report.find("z score = " + number), std::string::npos) << number;
                else
                    EXPECT_NE(d->Report.find(number), std::string::npos) << number;
            }
        }
    }
}

TEST_F(Chart, NotesStandUnderTheTitle) {
    Example e = MakeExample(false, analysis::DifferenceTest::Rsdt);
    EXPECT_FALSE(HasText(Draw(e).Layout, "Patient AB / seen in May"));
    e.Report.NotesLines = {"Patient AB", "seen in May"};
    EXPECT_TRUE(HasText(Draw(e).Layout, "Patient AB / seen in May"));
}

TEST_F(Chart, FilesParseBack) {
    const Drawn d = Draw(MakeExample(false, analysis::DifferenceTest::Udt));

    const QByteArray svg = chart::RenderChart(d.Layout, chart::ChartFormat::Svg);
    QXmlStreamReader xml(svg);
    int texts = 0;
    QString allText;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            ++texts;
        if (xml.isCharacters())
            allText += xml.text();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(texts, static_cast<int>(d.Layout.Texts.size()));
    EXPECT_TRUE(allText.contains(QStringLiteral("3.293011% (95% CI = 0.289469% to 11.067499% )")));
    EXPECT_TRUE(QSvgRenderer(svg).isValid());

    const QByteArray png = chart::RenderChart(d.Layout, chart::ChartFormat::Png);
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    EXPECT_EQ(image.width(), 2 * static_cast<int>(chart::kWidth));
    EXPECT_EQ(image.height(), 2 * static_cast<int>(chart::kHeight));
    // The patient's point on task X is drawn in black.
    const QPoint onX(static_cast<int>(2 * d.Layout.PatientOnX.X),
                     static_cast<int>(2 * d.Layout.PatientOnX.Y));
    EXPECT_EQ(qGray(image.pixel(onX)), 0);

    const QByteArray pdf = chart::RenderChart(d.Layout, chart::ChartFormat::Pdf);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));

    chart::ChartFormat format = chart::ChartFormat::Png;
    EXPECT_TRUE(chart::FormatForPath(QStringLiteral("/tmp/a.SVG"), format));
    EXPECT_EQ(format, chart::ChartFormat::Svg);
    EXPECT_FALSE(chart::FormatForPath(QStringLiteral("/tmp/a.txt"), format));
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS(); // CTest's discovery: no platform needed
    // Text needs fonts, and fonts a GUI application (on the offscreen platform).
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
