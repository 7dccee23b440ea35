// SPDX-License-Identifier: BSD-3-Clause
// The chart of a Compute, read from the drawing's own data: where the
// patient's points stand, the ellipses' axes from r, every printed number
// equal to the report's text, every text inside the page and clear of the
// patient's points; then the plain SVG document and the QPainter files, parsed
// back.

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/analysis_run.h"
#include "analysis/report.h"
#include "chart/chart_layout.h"
#include "chart/chart_painter.h"
#include "chart/chart_svg.h"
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

// Inputs on a z scale (means 0, SDs 1), for the corners of the picture.
Example MakeZExample(double zx, double zy, double r, analysis::DifferenceTest test) {
    Example e;
    e.Inputs = analysis::AnalysisInputs{0, 1, 0, 1, r, 20, zx, zy, test};
    e.Report.FieldTexts = {
        "0", "1", "0", "1", std::to_string(r), "20", std::to_string(zx), std::to_string(zy)};
    return e;
}

// The room a text takes on the page, estimated here on its own terms: 0.6 of
// the size per character, 0.8 of it above the baseline and 0.25 below.
struct Area {
    double Left, Top, Right, Bottom;
};

std::size_t Characters(const std::string& text) {
    const std::string utf8 = chart::Utf8Content(text);
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

Area TextArea(const chart::Text& t) {
    const double width = 0.6 * t.Size * static_cast<double>(Characters(t.Content));
    const double start = t.Align == chart::Anchor::Start
                             ? 0
                             : (t.Align == chart::Anchor::Middle ? -width / 2 : -width);
    if (t.Vertical) // read upwards: the letters' tops face the left
        return {t.At.X - 0.8 * t.Size, t.At.Y - start - width, t.At.X + 0.25 * t.Size,
                t.At.Y - start};
    return {t.At.X + start, t.At.Y - 0.8 * t.Size, t.At.X + start + width, t.At.Y + 0.25 * t.Size};
}

bool Overlap(const Area& a, const Area& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

std::string Describe(const chart::Text& t) {
    const Area a = TextArea(t);
    return "'" + t.Content + "' at [" + std::to_string(a.Left) + ", " + std::to_string(a.Top) +
           ", " + std::to_string(a.Right) + ", " + std::to_string(a.Bottom) + "]";
}

struct LayoutCase {
    const char* Name;
    Example Input;
};

std::vector<LayoutCase> LayoutCases() {
    using analysis::DifferenceTest;
    std::vector<LayoutCase> cases;
    for (const DifferenceTest test : {DifferenceTest::Rsdt, DifferenceTest::Udt}) {
        cases.push_back({"first example", MakeExample(false, test)});
        cases.push_back({"third example", MakeExample(true, test)});
        for (const double r : {-0.95, 0.0, 0.6, 0.95}) {
            for (const auto& [zx, zy] :
                 std::vector<std::pair<double, double>>{{10, 10},
                                                        {10, -10},
                                                        {-10, 10},
                                                        {-10, -10},
                                                        {0, 10},
                                                        {10, 0},
                                                        {0, 0},
                                                        // on the ellipses' labels for r = 0.6 and
                                                        // 0.95, and near the identity line's label
                                                        {1.1, -1.1},
                                                        {0.4, -0.4},
                                                        {0.8, -0.8},
                                                        {2.7, 2.6},
                                                        {-2.6, -2.7}}) {
                cases.push_back({"extreme", MakeZExample(zx, zy, r, test)});
            }
        }
    }
    Example noted = MakeExample(false, DifferenceTest::Rsdt);
    noted.Report.NotesLines = {std::string(200, 'W'), "\xC3\xA9t\xC3\xA9 \xE9t\xE9"};
    cases.push_back({"long notes", noted});
    return cases;
}

// Every text inside the page, none over another, and no label over the
// patient's points (drawn with a 1.5-unit outline; 3 units of air around them).
TEST_F(Chart, TextsStayInsideThePageAndClearOfThePatient) {
    for (const LayoutCase& c : LayoutCases()) {
        const analysis::AnalysisInputs& in = c.Input.Inputs;
        SCOPED_TRACE(std::string(c.Name) + ": z " + std::to_string(in.CaseX) + ", " +
                     std::to_string(in.CaseY) + ", r " + std::to_string(in.CorrelationXY) +
                     (in.Test == analysis::DifferenceTest::Udt ? ", udt" : ", rsdt"));
        const Drawn d = Draw(c.Input);
        ASSERT_EQ(d.Layout.Markers.size(), 3u);
        for (const chart::Text& text : d.Layout.Texts) {
            const Area a = TextArea(text);
            EXPECT_TRUE(a.Left >= 0 && a.Top >= 0 && a.Right <= chart::kWidth &&
                        a.Bottom <= chart::kHeight)
                << Describe(text);
            for (const chart::Marker& m : d.Layout.Markers) {
                const double clear = m.Radius + 0.75 + 3;
                const Area marker{m.Centre.X - clear, m.Centre.Y - clear, m.Centre.X + clear,
                                  m.Centre.Y + clear};
                EXPECT_FALSE(Overlap(a, marker))
                    << Describe(text) << " on the marker at " << m.Centre.X << ", " << m.Centre.Y;
            }
        }
        for (std::size_t i = 0; i < d.Layout.Texts.size(); ++i) {
            for (std::size_t j = i + 1; j < d.Layout.Texts.size(); ++j) {
                EXPECT_FALSE(Overlap(TextArea(d.Layout.Texts[i]), TextArea(d.Layout.Texts[j])))
                    << Describe(d.Layout.Texts[i]) << " and " << Describe(d.Layout.Texts[j]);
            }
        }
    }
}

// Notes too long for one line are cut at a character's end, with "...".
TEST_F(Chart, LongNotesAreShortened) {
    Example e = MakeExample(false, analysis::DifferenceTest::Rsdt);
    e.Report.NotesLines = {std::string(100, 'a'), std::string(60, '\xE9')}; // Latin-1
    const Drawn d = Draw(e);
    const auto notes = std::find_if(d.Layout.Texts.begin(), d.Layout.Texts.end(),
                                    [](const chart::Text& t) { return t.Content[0] == 'a'; });
    ASSERT_NE(notes, d.Layout.Texts.end());
    const std::string& shown = notes->Content;
    ASSERT_GT(shown.size(), 110u);
    EXPECT_EQ(shown.substr(0, 103), std::string(100, 'a') + " / ");
    EXPECT_EQ(shown.substr(shown.size() - 5), "\xC3\xA9...");
    EXPECT_EQ(chart::Utf8Content(shown), shown); // whole characters only
}

TEST(ChartText, Utf8Content) {
    const std::pair<std::string, std::string> rows[] = {
        {"plain", "plain"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}, // UTF-8 stays
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},         // Latin-1 becomes UTF-8
        {"\xE2\x82\xAC and \xF0\x9F\x98\x80", "\xE2\x82\xAC and \xF0\x9F\x98\x80"},
        {"\xC3", "\xC3\x83"},                                     // a cut sequence
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                         // an overlong form
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},             // a surrogate
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"}, // beyond U+10FFFF
        {"a\x01"
         "b\x1F",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"}, // forbidden in XML
        {std::string("a\0b", 3), "a\xEF\xBF\xBD"
                                 "b"},
        {"\xEF\xBF\xBE", "\xEF\xBF\xBD"}, // U+FFFE
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(chart::Utf8Content(in), out) << in;
}

// The attributes of every element of an SVG document, by element name.
struct SvgElement {
    std::string Name;
    QXmlStreamAttributes Attributes;
    QString Text; // a text element's characters

    std::string Attribute(const char* name) const {
        return Attributes.value(QLatin1String(name)).toString().toStdString();
    }
};

std::vector<SvgElement> ParseSvg(const std::string& svg, QString& error) {
    std::vector<SvgElement> elements;
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    bool inText = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            elements.push_back({xml.name().toString().toStdString(), xml.attributes(), {}});
            inText = elements.back().Name == "text";
        } else if (xml.isEndElement()) {
            inText = false;
        } else if (xml.isCharacters() && inText) {
            elements.back().Text += xml.text();
        }
    }
    error = xml.hasError() ? xml.errorString() : QString();
    return elements;
}

std::vector<const SvgElement*> Named(const std::vector<SvgElement>& all, const char* name) {
    std::vector<const SvgElement*> found;
    for (const SvgElement& e : all) {
        if (e.Name == name)
            found.push_back(&e);
    }
    return found;
}

TEST_F(Chart, SvgIsOneStandaloneDocumentOfTheLayout) {
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.Name);
        Example input = c.Input;
        input.Report.NotesLines.push_back("<b>\"A&B\"</b> 'x' ]]> &amp;");
        const Drawn d = Draw(input);
        const std::string svg = chart::ChartSvg(d.Layout);
        EXPECT_EQ(chart::ChartSvg(d.Layout), svg); // the same bytes every time
        QString error;
        const std::vector<SvgElement> all = ParseSvg(svg, error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all[0].Name, "svg");
        EXPECT_EQ(all[0].Attribute("viewBox"), "0 0 900 560");
        EXPECT_EQ(all[0].Attribute("version"), "1.1");
        EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(svg)).isValid());

        // Presentation attributes only, nothing fetched, numbers with a point.
        const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        for (const SvgElement& e : all) {
            for (const char* banned : {"style", "image", "use", "script", "foreignObject"})
                EXPECT_NE(e.Name, banned);
            for (const QXmlStreamAttribute& a : e.Attributes) {
                const std::string name = a.name().toString().toStdString();
                const std::string value = a.value().toString().toStdString();
                EXPECT_NE(name, "style") << e.Name;
                EXPECT_NE(name, "class") << e.Name;
                EXPECT_EQ(name.find("href"), std::string::npos) << e.Name;
                EXPECT_EQ(value.find("url("), std::string::npos) << e.Name;
                for (const char* coordinate : {"x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r",
                                               "rx", "ry", "width", "height", "stroke-width"}) {
                    if (name == coordinate) {
                        EXPECT_TRUE(number.match(a.value()).hasMatch()) << name << "=" << value;
                    }
                }
            }
        }
        EXPECT_EQ(svg.find("@import"), std::string::npos);
        EXPECT_NE(svg.find("font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\""),
                  std::string::npos);

        // Every text of the layout, in order, with its anchor and its turn.
        const std::vector<const SvgElement*> texts = Named(all, "text");
        ASSERT_EQ(texts.size(), d.Layout.Texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const chart::Text& t = d.Layout.Texts[i];
            EXPECT_EQ(texts[i]->Text.toStdString(), chart::Utf8Content(t.Content));
            EXPECT_EQ(texts[i]->Attribute("text-anchor"), t.Align == chart::Anchor::Middle
                                                              ? "middle"
                                                          : t.Align == chart::Anchor::End ? "end"
                                                                                          : "");
            EXPECT_EQ(texts[i]->Attribute("font-weight"), t.Bold ? "bold" : "");
            EXPECT_EQ(texts[i]->Attribute("transform").rfind("rotate(-90 ", 0) == 0, t.Vertical);
        }
        EXPECT_EQ(svg.find("<b>"), std::string::npos);

        // The shapes of the QPainter drawing, black on white and grey.
        EXPECT_EQ(Named(all, "line").size(), d.Layout.Lines.size());
        EXPECT_EQ(Named(all, "rect").size(), d.Layout.Bands.size() + 1); // the white page
        const std::vector<const SvgElement*> ellipses = Named(all, "ellipse");
        ASSERT_EQ(ellipses.size(), 2u);
        EXPECT_EQ(ellipses[0]->Attribute("stroke-dasharray"), "");    // 95%: solid
        EXPECT_EQ(ellipses[1]->Attribute("stroke-dasharray"), "4,2"); // 50%: dashed
        EXPECT_EQ(ellipses[0]->Attribute("transform").rfind("rotate(-45 ", 0), 0u);
        const std::vector<const SvgElement*> markers = Named(all, "circle");
        ASSERT_EQ(markers.size(), 3u);
        for (const SvgElement* m : markers)
            EXPECT_EQ(m->Attribute("fill"), "#000000");
    }
}

// Drawn by Qt's own SVG renderer, the document shows the patient's points in
// black and the bands in their greys on a white page.
TEST_F(Chart, SvgDrawsThePictureOfThePainter) {
    const Drawn d = Draw(MakeExample(false, analysis::DifferenceTest::Udt));
    QSvgRenderer renderer(QByteArray::fromStdString(chart::ChartSvg(d.Layout)));
    ASSERT_TRUE(renderer.isValid());
    QImage image(static_cast<int>(chart::kWidth), static_cast<int>(chart::kHeight),
                 QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    const auto grey = [&](double x, double y) {
        return qGray(image.pixel(static_cast<int>(x), static_cast<int>(y)));
    };
    for (const chart::Point& p : {d.Layout.PatientOnX, d.Layout.PatientOnY, d.Layout.PatientPair})
        EXPECT_EQ(grey(p.X, p.Y), 0);
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
    // The inner band (within 1 SD) just below its top edge, left of the mean line.
    const chart::Band& inner = d.Layout.Bands[1];
    EXPECT_NEAR(grey(inner.Left + 3, inner.Top + 3), inner.Grey, 1);
    const chart::Band& outer = d.Layout.Bands[0];
    EXPECT_NEAR(grey(outer.Left + 3, outer.Top + 3), outer.Grey, 1);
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
