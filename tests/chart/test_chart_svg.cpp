// SPDX-License-Identifier: BSD-3-Clause
// The chart's files parsed back: the plain SVG document and the QPainter files; main.

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/chart_painter.h"
#include "chart/chart_svg.h"
#include "chart/dissociation_chart.h"
#include "dissociation/analysis_run.h"
#include "support_chart.h"

namespace {

using chart_test::Chart;
using chart_test::Draw;
using chart_test::Drawn;
using chart_test::Example;
using chart_test::LayoutCase;
using chart_test::LayoutCases;
using chart_test::MakeExample;

TEST_F(Chart, FilesParseBack) {
    const Drawn d = Draw(MakeExample(false, dissociation::DifferenceTest::Udt));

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
    const QPoint onX(static_cast<int>(2 * d.Chart.PatientOnX.X),
                     static_cast<int>(2 * d.Chart.PatientOnX.Y));
    EXPECT_EQ(qGray(image.pixel(onX)), 0);

    const QByteArray pdf = chart::RenderChart(d.Layout, chart::ChartFormat::Pdf);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));

    chart::ChartFormat format = chart::ChartFormat::Png;
    EXPECT_TRUE(chart::FormatForPath(QStringLiteral("/tmp/a.SVG"), format));
    EXPECT_EQ(format, chart::ChartFormat::Svg);
    EXPECT_FALSE(chart::FormatForPath(QStringLiteral("/tmp/a.txt"), format));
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
    const Drawn d = Draw(MakeExample(false, dissociation::DifferenceTest::Udt));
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
    for (const chart::Point& p : {d.Chart.PatientOnX, d.Chart.PatientOnY, d.Chart.PatientPair})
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
