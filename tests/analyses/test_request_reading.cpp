// SPDX-License-Identifier: BSD-3-Clause
// Reading a request by an analysis's declaration: every kind of input, the
// defaults, and each way a text is refused, named by its input.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "analyses/dissociation_analysis.h"
#include "analyses/draw_options.h"
#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "input/field_reading.h"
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

Texts GoodFields() {
    return {{"mean_x", "100"}, {"sd_x", "15"}, {"mean_y", "100"}, {"sd_y", "15"},
            {"r", ".6"},       {"n", "20"},    {"case_x", "70"},  {"case_y", "95"}};
}

// The page's rules with the decimal comma: its texts may write the comma for
// the point, read as the point and kept with it for the report; a refusal
// quotes a text that is not a number as typed and writes numbers with the
// comma. The desktop's rules write numbers with the comma too, but its texts
// take the point alone.
TEST(RequestReading, TheDecimalSeparatorOfTheTextsAndOfTheMessages) {
    const analyses::TextRules page(input::FieldSource::Worksheet, ',', true);
    const analyses::TextRules desktop(input::FieldSource::Worksheet, ',', false);
    const analyses::TextRules point(input::FieldSource::Worksheet);
    const std::string sdX = "Standard deviation for the normative sample on Test X:";
    const std::string n = "Sample size of the normative sample:";
    const std::string r = "Correlation between Tests X and Y in normative sample:";
    const struct {
        const char* row;
        const analyses::TextRules* rules;
        const char* input;
        const char* text;
        std::string message; // empty: accepted
        const char* kept;    // the accepted text the report quotes
        double value;
    } cases[] = {
        {"page: comma read as the point", &page, "r", "0,6", "", "0,6", 0.6},
        {"page: the point read, echoed with the comma", &page, "r", "0.6", "", "0,6", 0.6},
        {"page: blanks as the worksheet takes them", &page, "sd_x", "1 5", "", "1 5", 15},
        {"page: range refusal writes the comma", &page, "sd_x", "0",
         "INPUT ERROR\n(  " + sdX + "  0,000  )\nStandard deviations must have a positive value.",
         "", 0},
        {"page: fraction of a sample size", &page, "n", "2,5",
         "INPUT ERROR\n(  " + n +
             "  2,500  )\nThe value for sample size must be an integer greater than 2.",
         "", 0},
        {"page: correlation of 1", &page, "r", "1,0",
         "INPUT ERROR\n(  " + r + "  1,000  )\nThe correlation must lie between  -1.0 and 1.0. ",
         "", 0},
        {"page: two commas quoted as typed", &page, "sd_x", "1,2,3",
         "INPUT ERROR\n(  " + sdX + "  1,2,3  )\n\nEnter numeric data only.", "", 0},
        {"page: empty field", &page, "sd_x", "",
         "INPUT ERROR\n\n(  " + sdX + "  )\n\nData has not been entered in this field.", "", 0},
        {"desktop: the point echoed as typed", &desktop, "r", "0.6", "", "0.6", 0.6},
        {"desktop: a comma is no number there", &desktop, "sd_x", "1,5",
         "INPUT ERROR\n(  " + sdX + "  1,5  )\n\nEnter numeric data only.", "", 0},
        {"desktop: range refusal writes the comma", &desktop, "sd_x", "-2",
         "INPUT ERROR\n(  " + sdX + "  -2,000  )\nStandard deviations must have a positive value.",
         "", 0},
        {"point: a comma is no number", &point, "r", "0,6",
         "INPUT ERROR\n(  " + r + "  0,6  )\n\nEnter numeric data only.", "", 0},
        {"point: range refusal writes the point", &point, "sd_x", "0",
         "INPUT ERROR\n(  " + sdX + "  0.000  )\nStandard deviations must have a positive value.",
         "", 0},
    };
    const analyses::Analysis& dissociation = analyses::DissociationAnalysis();
    for (const auto& c : cases) {
        Texts texts = GoodFields();
        texts[c.input] = c.text;
        const analyses::RequestReading reading =
            analyses::ReadRequest(dissociation, texts, {}, *c.rules);
        // One input alone (the page's check as a field is left) says the same.
        const std::optional<analyses::Refusal> alone =
            analyses::CheckInput(dissociation, c.input, c.text, *c.rules);
        if (c.message.empty()) {
            ASSERT_TRUE(reading.Ok()) << c.row << ": " << reading.Refused->Message;
            EXPECT_FALSE(alone.has_value()) << c.row;
            EXPECT_EQ(reading.Read.Input(c.input).Text, c.kept) << c.row;
            EXPECT_EQ(reading.Read.Input(c.input).Number(), c.value) << c.row;
            continue;
        }
        ASSERT_FALSE(reading.Ok()) << c.row;
        EXPECT_EQ(reading.Refused->Input, c.input) << c.row;
        EXPECT_EQ(reading.Refused->Message, c.message) << c.row;
        EXPECT_FALSE(reading.Refused->MessageNamesInput) << c.row;
        ASSERT_TRUE(alone.has_value()) << c.row;
        EXPECT_EQ(alone->Message, c.message) << c.row;
        EXPECT_EQ(alone->Index, reading.Refused->Index) << c.row;
    }
}

// Inputs read by their kind take the page's comma too, in every number of a
// list, and are quoted with the comma whichever the text wrote, as the
// report's numbers print; a choice's word is left as it is.
TEST(RequestReading, ThePagesCommaInListsAndMatrices) {
    const analyses::TextRules page(input::FieldSource::Worksheet, ',', true);
    Texts texts = GoodProfile();
    texts["scores"] = "10,5; 12 ;-3,25";
    texts["corr"] = "1;0,5;0,2;0,5;1;0,4;0,2;0,4;1";
    const analyses::RequestReading good = analyses::ReadInputs(Profile(), texts, page);
    ASSERT_TRUE(good.Ok()) << good.Refused->Message;
    EXPECT_EQ(good.Read.Input("scores").Numbers, (std::vector<double>{10.5, 12, -3.25}));
    EXPECT_EQ(good.Read.Input("scores").Text, "10,5; 12 ;-3,25");
    EXPECT_EQ(good.Read.Input("corr").Numbers[5], 0.4);

    texts["scores"] = "1;2,5x;3";
    const analyses::RequestReading bad = analyses::ReadInputs(Profile(), texts, page);
    ASSERT_FALSE(bad.Ok());
    EXPECT_EQ(bad.Refused->Message, "'2.5x' is not a number (number 2)");
    // The same text with the point alone: the comma is no number.
    texts["scores"] = "1;2,5;3";
    const analyses::RequestReading pointOnly =
        analyses::ReadInputs(Profile(), texts, input::FieldSource::Worksheet);
    ASSERT_FALSE(pointOnly.Ok());
    EXPECT_EQ(pointOnly.Refused->Message, "'2,5' is not a number (number 2)");
}

// A declared field check must be one the input layer has: a misspelt name
// would otherwise surface only when the input is read.
TEST(RequestReading, EveryDeclaredFieldCheckIsKnown) {
    for (const analyses::Analysis* analysis : analyses::AllAnalyses())
        for (const auto* specs : {&analysis->Inputs, &analysis->Options})
            for (const analyses::InputSpec& spec : *specs)
                if (!spec.FieldCheck.empty()) {
                    EXPECT_TRUE(input::FieldCheckNamed(spec.FieldCheck).has_value())
                        << analysis->Name << " " << spec.Name << ": " << spec.FieldCheck;
                }
    EXPECT_EQ(analyses::DissociationAnalysis().FindInput("n")->FieldCheck, "sample-size");
    EXPECT_EQ(analyses::DissociationAnalysis().FindInput("mean_x")->FieldCheck, "number");
    EXPECT_FALSE(analyses::CheckInput(analyses::DissociationAnalysis(), "nothing", "x",
                                      input::FieldSource::Worksheet));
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

// The draws' options as numbers: a text outside the analysis's own limit, or
// none, leaves the analysis its default rather than a wrapped or cut number.
TEST(RequestReading, DrawOptionsReadIterationsAndSeedWithinTheirLimits) {
    const struct {
        const char* row;
        const char* iterations;
        const char* seed;
        std::optional<std::uint64_t> wantIterations;
        std::optional<std::uint64_t> wantSeed;
    } cases[] = {
        {"both given", "5000", "42", 5000, 42},
        {"blanks around", " 5000 ", " 7", 5000, 7},
        {"the limit itself", "10000", "0", 10000, 0},
        {"beyond the limit", "10001", "18446744073709551615", std::nullopt, 18446744073709551615u},
        {"no iterations", "0", "18446744073709551616", std::nullopt, std::nullopt},
        {"not whole", "1.5", "-1", std::nullopt, std::nullopt},
        {"not given", nullptr, nullptr, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        analyses::Request request;
        if (c.iterations != nullptr)
            request.Options["iterations"].Text = c.iterations;
        if (c.seed != nullptr)
            request.Options["seed"].Text = c.seed;
        const analyses::DrawOptions draws = analyses::ReadDrawOptions(request, 10000);
        EXPECT_EQ(draws.Iterations, c.wantIterations) << c.row;
        EXPECT_EQ(draws.Seed, c.wantSeed) << c.row;
    }
}

} // namespace
