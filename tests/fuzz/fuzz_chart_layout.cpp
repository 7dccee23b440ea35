// SPDX-License-Identifier: BSD-3-Clause
// Fuzz target: every analysis's chart, laid out for requests made by its
// declaration over the whole accepted domain (see declared_inputs.h), with
// names and notes of any length: no coordinate or size of any shape is
// infinite or not a number, and every text's box lies inside the page.
//
// Input: as fuzz_analysis_compute's, then the notes: up to three lines of the
// remaining bytes, separated by 0x0A.

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "analyses/request_reading.h"
#include "chart/chart_shapes.h"
#include "declared_inputs.h"
#include "distrib/errors.h"
#include "fuzz_support.h"

namespace {

// A box's edges may touch the page's; this much beyond them is rounding.
constexpr double kEdgeNoise = 1e-6;

void CheckFinite(std::initializer_list<double> values) {
    for (const double v : values)
        FUZZ_CHECK(std::isfinite(v));
}

void CheckLayout(const chart::ChartLayout& layout) {
    for (const chart::Band& b : layout.Bands)
        CheckFinite({b.Left, b.Top, b.Width, b.Height});
    for (const chart::Line& l : layout.Lines)
        CheckFinite({l.From.X, l.From.Y, l.To.X, l.To.Y, l.Width});
    for (const chart::Ellipse& e : layout.Ellipses)
        CheckFinite({e.Centre.X, e.Centre.Y, e.RadiusAlong, e.RadiusAcross, e.AngleDegrees});
    for (const chart::Marker& m : layout.Markers)
        CheckFinite({m.Centre.X, m.Centre.Y, m.Radius});
    for (const chart::Text& t : layout.Texts) {
        CheckFinite({t.At.X, t.At.Y, t.Size});
        const chart::Box box = chart::EstimatedBox(t);
        if (!(box.Left >= -kEdgeNoise && box.Right <= chart::kWidth + kEdgeNoise &&
              box.Top >= -kEdgeNoise && box.Bottom <= chart::kHeight + kEdgeNoise))
            std::fprintf(stderr, "text \"%s\" at %g, %g: box %g %g %g %g\n", t.Content.c_str(),
                         t.At.X, t.At.Y, box.Left, box.Top, box.Right, box.Bottom);
        FUZZ_CHECK(box.Left >= -kEdgeNoise && box.Right <= chart::kWidth + kEdgeNoise);
        FUZZ_CHECK(box.Top >= -kEdgeNoise && box.Bottom <= chart::kHeight + kEdgeNoise);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in(data, size);
    const fuzz::DeclaredTexts texts = fuzz::MakeDeclaredTexts(in);
    analyses::TextRules rules;
    rules.Source = input::FieldSource::Table;
    analyses::RequestReading reading =
        analyses::ReadRequest(*texts.Analysis, texts.Inputs, texts.Options, rules);
    if (!reading.Ok())
        return 0;
    std::vector<std::string> notes(1);
    while (in.Remaining() > 0 && notes.size() <= 3) {
        const char c = static_cast<char>(in.Byte());
        if (c == '\n')
            notes.emplace_back();
        else
            notes.back() += c;
    }
    if (notes.back().empty())
        notes.pop_back();
    reading.Read.Report.NotesLines = notes;
    reading.Read.WithChart = true;
    const std::optional<analyses::Outcome> computed = fuzz::RunUnlessRefused(reading.Read);
    if (!computed)
        return 0;
    const analyses::Outcome& outcome = *computed;
    if (outcome.Chart)
        CheckLayout(*outcome.Chart);
    return 0;
}
