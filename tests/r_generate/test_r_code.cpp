// SPDX-License-Identifier: BSD-3-Clause
// The R source rendered from the declarations: literals as R reads them, the
// arguments in declared order with their defaults, names R cannot take
// refused, and the call that hands every argument on.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "analyses/registry.h"
#include "r-generate/r_code.h"
#include "sample_profile_analysis.h"
#include "support.h"

namespace {

using analyses::InputKind;
using analyses::InputSpec;
using r_generate_test::Between;
using r_generate_test::OneLine;

TEST(RLiterals, NumbersAsRReadsThem) {
    const struct {
        const char* text;
        InputKind kind;
        const char* literal;
    } cases[] = {
        {"1e6", InputKind::Number, "1000000"},
        {"1000000", InputKind::WholeNumber, "1000000"},
        {"0.05", InputKind::Number, "0.05"},
        {" 2.50 ", InputKind::Number, "2.5"},
        {"-3", InputKind::Number, "-3"},
        {"-0", InputKind::Number, "0"},
        {"1.5e-7", InputKind::Correlation, "1.5e-07"},
        {"1e20", InputKind::Number, "1e+20"},
        {"0.1", InputKind::Number, "0.1"},
        // A count past what a double holds keeps its digits.
        {"18446744073709551615", InputKind::WholeNumber, "18446744073709551615"},
        {"007", InputKind::WholeNumber, "7"},
        {"0", InputKind::WholeNumber, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r_generate::NumberLiteral(c.text, c.kind), c.literal) << c.text;
    for (const char* bad : {"", "abc", "1;2", "inf", "nan", "1,5", "2x"})
        EXPECT_THROW(r_generate::NumberLiteral(bad, InputKind::Number), std::invalid_argument)
            << bad;
}

TEST(RLiterals, ValuesByKind) {
    const auto spec = [](InputKind kind, std::vector<std::string> choices = {}) {
        InputSpec s;
        s.Name = "x";
        s.Kind = kind;
        s.Choices = std::move(choices);
        return s;
    };
    const struct {
        InputSpec spec;
        const char* text;
        const char* literal;
    } cases[] = {
        {spec(InputKind::NumberList), "10;12.5;-3", "c(10, 12.5, -3)"},
        {spec(InputKind::NumberList), "74", "74"},
        {spec(InputKind::CorrelationMatrix), "1; 0.5;0.5 ;1",
         "matrix(c(1, 0.5, 0.5, 1), 2, 2, byrow = TRUE)"},
        {spec(InputKind::CorrelationMatrix), "1", "matrix(c(1), 1, 1, byrow = TRUE)"},
        {spec(InputKind::TextList), "Memory; Naming", "c(\"Memory\", \"Naming\")"},
        {spec(InputKind::TextList), "Memory", "\"Memory\""},
        {spec(InputKind::Choice, {"off", "on"}), "on", "TRUE"},
        {spec(InputKind::Choice, {"off", "on"}), "Off", "FALSE"},
        {spec(InputKind::Choice, {"rsdt", "udt"}), " UDT ", "\"udt\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r_generate::ValueLiteral(c.spec, c.text), c.literal) << c.text;
    EXPECT_THROW(r_generate::ValueLiteral(spec(InputKind::CorrelationMatrix), "1;0.5;1"),
                 std::invalid_argument);
    EXPECT_THROW(r_generate::ValueLiteral(spec(InputKind::NumberList), "1;;2"),
                 std::invalid_argument);
    EXPECT_THROW(r_generate::ValueLiteral(spec(InputKind::Choice, {"off", "on"}), "yes"),
                 std::invalid_argument);
}

TEST(RLiterals, StringsEscapedAndAscii) {
    EXPECT_EQ(r_generate::StringLiteral("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(r_generate::StringLiteral("line\nnext\ttab"), "\"line\\nnext\\ttab\"");
    // é and an emoji: R's own escapes keep the file ASCII.
    EXPECT_EQ(r_generate::StringLiteral("caf\xc3\xa9 \xf0\x9f\x98\x80"),
              "\"caf\\u{e9} \\U{1f600}\"");
}

// The formals of the generated function, each as "name" or "name = default".
std::vector<std::string> FormalsOf(const analyses::Analysis& analysis) {
    const std::string source = r_generate::FunctionSource(analysis);
    const std::string formals = OneLine(Between(source, "function(", ") {\n"));
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= formals.size()) {
        std::size_t end = formals.find(", ", start);
        if (end == std::string::npos)
            end = formals.size();
        pieces.push_back(formals.substr(start, end - start));
        start = end + 2;
    }
    return pieces;
}

std::vector<std::string> ArgumentNames(const analyses::Analysis& analysis) {
    std::vector<std::string> names;
    for (const std::string& formal : FormalsOf(analysis))
        names.push_back(formal.substr(0, formal.find(' ')));
    return names;
}

TEST(RFunctions, ArgumentsInTheFieldsHabits) {
    using Names = std::vector<std::string>;
    // The patient's scores and the controls' summary first, by the names R
    // users of these analyses know; the rest in declared order.
    EXPECT_EQ(ArgumentNames(*analyses::FindAnalysis("dissociation")),
              (Names{"case", "controls", "sd", "sample_size", "test", "r", "bayes", "prior",
                     "iterations", "seed", "na.rm", "threads"}));
    EXPECT_EQ(ArgumentNames(*analyses::FindAnalysis("profile")),
              (Names{"case", "controls", "sd", "sample_size", "k", "corr", "cutoff", "test_names",
                     "iterations", "seed", "na.rm", "threads"}));
    // Without the controls' means, every input in its declared place, the
    // number of controls as sample_size.
    for (const char* name : {"regression", "power", "sample-profile"}) {
        const analyses::Analysis& analysis = *analyses::FindAnalysis(name);
        SCOPED_TRACE(name);
        Names declared;
        for (const InputSpec& spec : analysis.Inputs)
            declared.push_back(spec.Role == analyses::SampleRole::ControlCount ? "sample_size"
                                                                               : spec.Name);
        for (const InputSpec& spec : analysis.Options)
            declared.push_back(spec.Name);
        declared.push_back("threads");
        EXPECT_EQ(ArgumentNames(analysis), declared);
    }
}

TEST(RFunctions, DefaultsAsRLiterals) {
    const struct {
        const char* analysis;
        const char* formal;
    } cases[] = {
        {"dissociation", "test = \"rsdt\""}, // a choice's default
        {"dissociation", "case"},            // required, no default
        {"dissociation", "controls"},
        {"dissociation", "sd = NULL"},          // left out with the controls' own scores
        {"dissociation", "sample_size = NULL"}, // which give it, and the correlation
        {"dissociation", "r = NULL"},
        {"dissociation", "na.rm = FALSE"},
        {"dissociation", "bayes = FALSE"}, // a flag
        {"dissociation", "iterations = 1000000"},
        {"dissociation", "seed = 1"},
        {"covariates", "test = NULL"},       // a blank choice: the analysis chooses
        {"covariates", "task_names = NULL"}, // optional, no default
        {"covariates", "k"},                 // required: case holds k + m scores
        {"profile", "k = NULL"},             // the length of case
        {"regression", "form"},
        {"regression", "sample_size"}, // required, renamed
        {"regression", "k = 1"},       // optional with a default
        {"power", "alpha = 0.05"},     // required with a default
        {"power", "find = \"auto\""},
        {"power", "posterior_draws = 1000"},
        {"sample-profile", "heading = \"short\""},
        {"sample-profile", "shift = 0"},
        {"sample-profile", "corr"},
    };
    for (const auto& c : cases) {
        const analyses::Analysis* analysis = analyses::FindAnalysis(c.analysis);
        ASSERT_NE(analysis, nullptr) << c.analysis;
        const std::vector<std::string> formals = FormalsOf(*analysis);
        EXPECT_NE(std::find(formals.begin(), formals.end(), c.formal), formals.end())
            << c.analysis << ": " << c.formal << " among "
            << OneLine(r_generate::UsageText(*analysis));
    }
}

TEST(RFunctions, HandsEveryInputAndOptionOnByItsDeclaredName) {
    for (const analyses::Analysis* analysis : analyses::AllAnalyses()) {
        SCOPED_TRACE(analysis->Name);
        const std::string source = r_generate::FunctionSource(*analysis);
        EXPECT_EQ(source.rfind(r_generate::FunctionName(*analysis) + " <- function(", 0), 0u);
        EXPECT_NE(source.find("veskarn_compute(\"" + analysis->Name + "\",\n"), std::string::npos);
        const r_generate::SampleInputs sample = r_generate::SampleInputsOf(*analysis);
        // Each input once: by its argument in the inputs' list, or among what
        // veskarn_sample() gathers or computes.
        const std::string inputs = OneLine(Between(source, "inputs = ", "\n    options"));
        const std::string gathered =
            sample.Gathered() ? OneLine(Between(source, "veskarn_sample(", "\n  veskarn_compute"))
                              : std::string();
        for (const InputSpec& spec : analysis->Inputs) {
            const bool inSample =
                gathered.find(" " + spec.Name + " = ") != std::string::npos ||
                gathered.find("(" + spec.Name + " = ") != std::string::npos ||
                gathered.find("count = \"" + spec.Name + "\"") != std::string::npos;
            const bool inList = inputs.find("(" + spec.Name + " = ") != std::string::npos ||
                                inputs.find(" " + spec.Name + " = ") != std::string::npos;
            EXPECT_NE(inSample, inList) << spec.Name;
        }
        std::string options;
        for (const InputSpec& spec : analysis->Options)
            options += (options.empty() ? "" : ", ") + spec.Name + " = " + spec.Name;
        EXPECT_EQ(OneLine(Between(source, "options = list(", "),\n")), options);
        EXPECT_NE(source.find("threads = threads"), std::string::npos);
        // Lines R's checks read without complaint.
        std::size_t start = 0;
        while (start < source.size()) {
            const std::size_t end = source.find('\n', start);
            EXPECT_LE(end - start, 80u) << source.substr(start, end - start);
            start = end + 1;
        }
    }
}

TEST(RFunctions, NamesRCannotTakeAreRefused) {
    // Each name in the place of the sample's first input.
    for (const char* name : {"threads", "case", "sample_size", "na.rm", "function", "TRUE", "in",
                             "2x", "a-b", "_x", "...", "..1", ".2x", "a b", ""}) {
        analyses::Analysis analysis = analyses_test::SampleProfileAnalysis();
        analysis.Inputs.front().Name = name;
        EXPECT_THROW(r_generate::Arguments(analysis), std::invalid_argument) << name;
    }
    // An option named as an input would be one argument twice.
    analyses::Analysis twice = analyses_test::SampleProfileAnalysis();
    twice.Options.front().Name = "k";
    EXPECT_THROW(r_generate::Arguments(twice), std::invalid_argument);
    // Names R takes as they are.
    for (const char* name : {"x", ".hidden", "case_x2", "T2", "a.b"}) {
        analyses::Analysis analysis = analyses_test::SampleProfileAnalysis();
        analysis.Inputs.front().Name = name;
        EXPECT_NO_THROW(r_generate::Arguments(analysis)) << name;
    }
}

TEST(RFunctions, FunctionAndClassNamesTakeUnderscores) {
    const analyses::Analysis* sample = analyses::FindAnalysis("sample-profile");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(r_generate::FunctionName(*sample), "vk_sample_profile");
    EXPECT_EQ(r_generate::ClassName(*sample), "veskarn_sample_profile");
}

} // namespace
