// SPDX-License-Identifier: BSD-3-Clause
// The chart kit's helpers that every chart relies on: a fitted text never
// overruns its width nor cuts a character in two, a tick step is a round
// 1-2-5 step that keeps within its count of steps and is the smallest that
// does, and the title band fits the title and notes within the page's margins.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/chart_kit.h"

namespace {

// Whether `s` is valid UTF-8 (the fitting cuts at a character's end).
bool ValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (lead >= 0x80 && lead < 0xC2)
            return false;
        if (i + length > s.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

double EstimatedWidth(const std::string& content, double size) {
    const chart::Box box =
        chart::EstimatedBox({content, {0, 0}, chart::Anchor::Start, size, false, false});
    return box.Right - box.Left;
}

TEST(ChartKit, AFittedTextStaysWithinItsWidthAndEndsAtACharacter) {
    const struct {
        const char* name;
        std::string text;
        double width;
        double size;
    } cases[] = {
        {"fits as it is", "Task 1 allowing for covariates", 860, 18},
        {"long plain text", std::string(300, 'W'), 860, 12},
        {"two-byte characters", std::string(200, 'a') + std::string(60, '\xC3') + "\xA9", 400, 12},
        {"three-byte characters at the cut",
         std::string(150, 'b') + "\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94", 700, 11},
        {"Latin-1 bytes", std::string(120, '\xE9'), 500, 12},
        {"just wider than its width", std::string(116, 'x'), 116 * 0.62 * 12 - 0.01, 12},
        {"exactly its width", std::string(116, 'x'), 116 * 0.62 * 12, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fitted = chart::FittedText(c.text, c.width, c.size);
        EXPECT_TRUE(ValidUtf8(fitted));
        EXPECT_LE(EstimatedWidth(fitted, c.size), c.width);
        const std::string whole = chart::Utf8Content(c.text);
        if (EstimatedWidth(whole, c.size) <= c.width) {
            EXPECT_EQ(fitted, whole);
        } else {
            ASSERT_GE(fitted.size(), 3u);
            EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
            const std::string kept = fitted.substr(0, fitted.size() - 3);
            EXPECT_EQ(whole.compare(0, kept.size(), kept), 0) << "the start is kept";
            // One more character would not have fitted.
            std::size_t next = kept.size() + 1;
            while (next < whole.size() && (static_cast<unsigned char>(whole[next]) & 0xC0) == 0x80)
                ++next;
            EXPECT_GT(EstimatedWidth(whole.substr(0, next) + "...", c.size), c.width);
        }
    }
}

TEST(ChartKit, TheTickStepIsTheSmallestRoundStepWithinItsCount) {
    const struct {
        double range;
        int most;
        double step;
    } cases[] = {
        {7, 10, 1},     {10, 10, 1},    {10.5, 10, 2}, {26, 12, 5},       {13, 12, 2},
        {0.37, 6, 0.1}, {0.3, 6, 0.05}, {1e5, 8, 2e4}, {3.6e-3, 6, 1e-3}, {99, 8, 20},
        {1, 8, 0.2},    {16, 8, 2},     {17, 8, 5},    {40, 8, 5},        {41, 8, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.range) + " in at most " + std::to_string(c.most));
        const double step = chart::TickStep(c.range, c.most);
        EXPECT_NEAR(step, c.step, 1e-12 * c.step);
        EXPECT_LE(c.range / step, c.most * (1 + 1e-12));
        // A 1, 2 or 5 times a power of ten.
        const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        const double mantissa = step / power;
        EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                    std::fabs(mantissa - 5) < 1e-9)
            << step;
    }
}

// A range a chart should never hand it still ends the search.
TEST(ChartKit, TheTickStepOfAnEmptyOrUnboundedRangeIsOneUnit) {
    for (const double range : {0.0, -3.0, std::nan(""), HUGE_VAL})
        EXPECT_EQ(chart::TickStep(range, 8), 1) << range;
    EXPECT_EQ(chart::TickStep(10, 0), 1);
}

TEST(ChartKit, BoxesOverlapOnlyWhenNearerThanTheClearance) {
    const chart::Box a{0, 0, 10, 10};
    const chart::Box touching{10, 0, 20, 10};
    const chart::Box apart{12, 0, 20, 10};
    EXPECT_FALSE(chart::Overlap(a, touching));
    EXPECT_FALSE(chart::Overlap(touching, a));
    EXPECT_TRUE(chart::Overlap(a, touching, 0.5));
    EXPECT_FALSE(chart::Overlap(a, apart, 2));
    EXPECT_TRUE(chart::Overlap(a, apart, 2.5));
    EXPECT_TRUE(chart::Overlap(a, {2, 2, 4, 4})); // one inside the other
}

// Both lines centred within the page's margins as the fitting counts them (at
// the mean advance, the bold title too).
TEST(ChartKit, TheTitleBandFitsTitleAndNotesWithinTheMargins) {
    chart::ChartLayout layout;
    chart::AddTitleAndNotes(layout, std::string(100, 'T'),
                            {std::string(90, 'n'), "\xC3\xA9t\xC3\xA9", std::string(80, 'm')},
                            {32, 15, 56, 12, " / "});
    ASSERT_EQ(layout.Texts.size(), 2u);
    for (chart::Text text : layout.Texts) {
        text.Bold = false;
        const chart::Box box = chart::EstimatedBox(text);
        EXPECT_GE(box.Left, chart::kPageMargin) << text.Content;
        EXPECT_LE(box.Right, chart::kWidth - chart::kPageMargin) << text.Content;
        EXPECT_EQ(text.Align, chart::Anchor::Middle);
    }
    EXPECT_TRUE(layout.Texts[0].Bold);
    EXPECT_EQ(layout.Texts[0].At.Y, 32);
    EXPECT_EQ(layout.Texts[1].At.Y, 56);
    EXPECT_EQ(layout.Texts[1].Content.substr(0, 101),
              std::string(90, 'n') + " / \xC3\xA9t\xC3\xA9 / ");

    chart::ChartLayout plain;
    chart::AddTitleAndNotes(plain, "The title", {});
    ASSERT_EQ(plain.Texts.size(), 1u);
    EXPECT_EQ(plain.Texts[0].Content, "The title");
}

} // namespace
