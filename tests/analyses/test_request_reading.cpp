// SPDX-License-Identifier: BSD-3-Clause
// Reading a request by an analysis's declaration: every kind of input, the
// defaults, and each way a text is refused, named by its input.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "analyses/dissociation_analysis.h"
#include "analyses/request_reading.h"
#include "sample_profile_analysis.h"

namespace {

using Texts = std::map<std::string, std::string>;

const analyses::Analysis& Profile() {
    static const analyses::Analysis analysis = analyses_test::SampleProfileAnalysis();
    return analysis;
}

Texts GoodProfile() {
    return {{"k", "3"},
            {"scores", " 10; 12.5 ;-3"},
            {"corr", "1;0.5;0.2;0.5;1;0.4;0.2;0.4;1"},
            {"heading", ""}};
}

TEST(RequestReading, ReadsEveryKindAndTakesDefaultsForBlanks) {
    const analyses::RequestReading reading =
        analyses::ReadInputs(Profile(), GoodProfile(), input::FieldSource::Table);
    ASSERT_TRUE(reading.Ok()) << reading.Refused->Message;
    const analyses::Request& r = reading.Read;
    EXPECT_EQ(r.Input("k").Number(), 3);
    EXPECT_EQ(r.Input("scores").Numbers, (std::vector<double>{10, 12.5, -3}));
    EXPECT_EQ(r.Input("corr").Numbers.size(), 9u);
    EXPECT_EQ(r.Input("corr").Numbers[5], 0.4);
    EXPECT_EQ(r.Input("heading").Word, "short"); // the default, for a blank cell
    EXPECT_EQ(r.Input("scores").Text, " 10; 12.5 ;-3");

    Texts upper = GoodProfile();
    upper["heading"] = " LONG ";
    EXPECT_EQ(analyses::ReadInputs(Profile(), upper, input::FieldSource::Table)
                  .Read.Input("heading")
                  .Word,
              "long");

    // A singular matrix is the analysis's to refuse in its own words, also
    // one whose smallest eigenvalue comes out a rounding error below 0.
    for (const char* corr : {"1;1;0.5;1;1;0.5;0.5;0.5;1", "1;0.96;0.60;0.96;1;0.80;0.60;0.80;1"}) {
        Texts singular = GoodProfile();
        singular["corr"] = corr;
        EXPECT_TRUE(analyses::ReadInputs(Profile(), singular, input::FieldSource::Table).Ok())
            << corr;
    }
}

TEST(RequestReading, RefusesWhatItCannotReadNamingTheInput) {
    const struct {
        const char* row;
        const char* input;
        const char* text;
        const char* message;
    } cases[] = {
        {"k missing", "k", "", "no value was given"},
        {"k not whole", "k", "2.5", "'2.5' is not a whole number"},
        {"k negative", "k", "-3", "'-3' is not a whole number"},
        {"k beyond its limit", "k", "9", "the value must be from 2 to 4, not 9"},
        {"list too short", "scores", "1;2", "needs 3 numbers separated by ';', not 2"},
        {"list too long", "scores", "1;2;3;4", "needs 3 numbers separated by ';', not 4"},
        {"list element not a number", "scores", "1;x;3", "'x' is not a number (number 2)"},
        {"list element empty", "scores", "1;;3", "number 2 is empty"},
        {"list element with a blank inside", "scores", "1 2;3;4",
         "'1 2' is not a number (number 1)"},
        {"list element a lone minus", "scores", "1;-;4", "'-' is not a number (number 2)"},
        {"matrix of the wrong size", "corr", "1;0.5;0.5;1",
         "needs 9 numbers separated by ';' (a 3 x 3 matrix row by row), not 4"},
        {"matrix element out of range", "corr", "1;1.5;0.2;1.5;1;0.4;0.2;0.4;1",
         "row 1, column 2 must be from -1 to 1, not 1.5"},
        {"matrix diagonal not 1", "corr", "1;0.5;0.2;0.5;0.9;0.4;0.2;0.4;1",
         "row 2, column 2 is on the diagonal and must be 1, not 0.9"},
        {"matrix not symmetric", "corr", "1;0.5;0.2;0.5;1;0.4;0.3;0.4;1",
         "the matrix is not symmetric: row 3, column 1 holds 0.3 but row 1, column 3 holds 0.2"},
        {"matrix not positive definite", "corr", "1;0.9;0.9;0.9;1;0.2;0.9;0.2;1",
         "the correlation matrix is not positive definite, so these correlations cannot all "
         "hold at once in one sample: check that each value stands in its own row and column "
         "with its right sign, and that all of them come from the same sample"},
        {"choice not offered", "heading", "medium",
         "the heading must be short or long, not \"medium\""},
    };
    for (const auto& c : cases) {
        Texts texts = GoodProfile();
        texts[c.input] = c.text;
        const analyses::RequestReading reading =
            analyses::ReadInputs(Profile(), texts, input::FieldSource::Table);
        ASSERT_FALSE(reading.Ok()) << c.row;
        EXPECT_EQ(reading.Refused->Input, c.input) << c.row;
        EXPECT_EQ(reading.Refused->Message, c.message) << c.row;
    }
}

TEST(RequestReading, TheFirstAnalysisKeepsTheWorksheetsChecksAndMessages) {
    Texts texts = {{"mean_x", "100"}, {"sd_x", "15"}, {"mean_y", "100"}, {"sd_y", "15"},
                   {"r", ".6"},       {"n", "20"},    {"case_x", "70"},  {"case_y", "95"}};
    const analyses::Analysis& dissociation = analyses::DissociationAnalysis();
    const analyses::RequestReading good =
        analyses::ReadInputs(dissociation, texts, input::FieldSource::Table);
    ASSERT_TRUE(good.Ok());
    EXPECT_EQ(good.Read.Input("test").Word, "rsdt");
    EXPECT_EQ(good.Read.Input("r").Text, ".6"); // the report quotes the text as typed

    texts["sd_x"] = "0";
    const analyses::RequestReading zero =
        analyses::ReadInputs(dissociation, texts, input::FieldSource::Table);
    ASSERT_FALSE(zero.Ok());
    EXPECT_EQ(zero.Refused->Input, "sd_x");
    EXPECT_EQ(zero.Refused->Index, 2);
    EXPECT_NE(zero.Refused->Message.find("Standard deviations must have a positive value."),
              std::string::npos);

    // A table's loose number names its column in the message, as the batch
    // command always wrote it; a form's field takes the same text.
    texts["sd_x"] = "1 5";
    const analyses::RequestReading loose =
        analyses::ReadInputs(dissociation, texts, input::FieldSource::Table);
    ASSERT_FALSE(loose.Ok());
    EXPECT_TRUE(loose.Refused->MessageNamesInput);
    EXPECT_EQ(loose.Refused->Message, "sd_x: '1 5' is not a number");
    EXPECT_TRUE(analyses::ReadInputs(dissociation, texts, input::FieldSource::Worksheet).Ok());

    texts["sd_x"] = "15";
    texts["test"] = "xyz";
    const analyses::RequestReading badTest =
        analyses::ReadInputs(dissociation, texts, input::FieldSource::Table);
    ASSERT_FALSE(badTest.Ok());
    EXPECT_EQ(badTest.Refused->Message, "the test must be rsdt or udt, not \"xyz\"");
}

TEST(RequestReading, OptionsTakeTheirDefaultsAndTheirLimits) {
    const analyses::Analysis& dissociation = analyses::DissociationAnalysis();
    std::map<std::string, analyses::InputValue> options;
    ASSERT_FALSE(analyses::ReadOptions(dissociation, {}, options).has_value());
    EXPECT_EQ(options["bayes"].Word, "off");
    EXPECT_EQ(options["iterations"].Number(), 1000000);
    ASSERT_FALSE(analyses::ReadOptions(dissociation, {{"seed", "18446744073709551615"}}, options));
    EXPECT_EQ(options["seed"].Text, "18446744073709551615");

    const auto refused = analyses::ReadOptions(dissociation, {{"iterations", "0"}}, options);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Input, "iterations");
    EXPECT_EQ(refused->Message, "the value must be from 1 to 10000000, not 0");
    EXPECT_TRUE(analyses::ReadOptions(dissociation, {{"seed", "18446744073709551616"}}, options));
}

} // namespace
