// SPDX-License-Identifier: BSD-3-Clause
// The help pages rendered from the declarations: the usage the function's
// formals give, one item per argument in order, the choices' captions, the
// variants and sections, the table's columns, the example call, and the
// characters Rd gives a meaning escaped wherever a declaration's text goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "analyses/registry.h"
#include "r-generate/r_code.h"
#include "r-generate/rd_page.h"
#include "sample_profile_analysis.h"
#include "support.h"

namespace {

using r_generate_test::Between;
using r_generate_test::FromRdCode;
using r_generate_test::OneLine;

const analyses::Analysis& Named(const char* name) {
    const analyses::Analysis* analysis = analyses::FindAnalysis(name);
    if (analysis == nullptr)
        throw std::runtime_error(std::string("no analysis ") + name);
    return *analysis;
}

TEST(RdPages, UsageIsTheFunctionsFormals) {
    for (const analyses::Analysis* analysis : analyses::AllAnalyses()) {
        SCOPED_TRACE(analysis->Name);
        const std::string name = r_generate::FunctionName(*analysis);
        const std::string page = r_generate::RdPage(*analysis);
        const std::string usage = FromRdCode(Between(page, "\\usage{\n" + name + "(", ")\n}\n"));
        const std::string formals =
            Between(r_generate::FunctionSource(*analysis), name + " <- function(", ") {\n");
        ASSERT_FALSE(formals.empty());
        EXPECT_EQ(OneLine(usage), OneLine(formals));
        EXPECT_NE(page.find("\\name{" + name + "}\n\\alias{" + name + "}\n"), std::string::npos);
        EXPECT_NE(page.find("\\title{" + r_generate::RdText(analysis->Title) + "}\n"),
                  std::string::npos);
        EXPECT_NE(page.find("\\description{\n" + r_generate::RdText(analysis->Summary) + "\n}"),
                  std::string::npos);
    }
}

TEST(RdPages, OneItemPerArgumentInOrder) {
    for (const analyses::Analysis* analysis : analyses::AllAnalyses()) {
        SCOPED_TRACE(analysis->Name);
        const std::string arguments =
            Between(r_generate::RdPage(*analysis), "\\arguments{\n", "\n}\n");
        // Each line that opens an item: "  \item{NAME}{".
        std::vector<std::string> items;
        const std::string open = "  \\item{";
        for (std::size_t at = 0; at < arguments.size();) {
            const std::size_t end = std::min(arguments.find('\n', at), arguments.size());
            const std::string line = arguments.substr(at, end - at);
            const std::size_t close = line.find("}{");
            if (line.rfind(open, 0) == 0 && close != std::string::npos)
                items.push_back(line.substr(open.size(), close - open.size()));
            at = end + 1;
        }
        std::vector<std::string> names;
        for (const r_generate::Argument& argument : r_generate::Arguments(*analysis))
            names.push_back(argument.Name);
        EXPECT_EQ(items, names);
    }
}

TEST(RdPages, WhatADeclarationSaysAboutEachArgument) {
    const struct {
        const char* analysis;
        const char* text;
    } cases[] = {
        // The caption as a label, the meaning, what it takes, the default.
        {"dissociation",
         "\\item{r}{\\emph{Correlation between Tests X and Y in normative sample}: the "
         "correlation between the tests in the controls. A correlation strictly between -1 and "
         "1."},
        // The gathered arguments by the inputs they hold, in order.
        {"dissociation",
         "\\item{sd}{The controls' standard deviations: a numeric vector of length \\code{2}, "
         "\\code{sd_x} (the controls' standard deviation on Test X), then \\code{sd_y} (the "
         "controls' standard deviation on Test Y), each greater than 0."},
        {"covariates", "\\item{case}{The patient's scores: a numeric vector of length "
                       "\\code{k + m}, \\code{case_tasks} (the patient's scores on the k "
                       "tasks), then \\code{case_covs} (the patient's values of the m "
                       "covariates).}"},
        {"dissociation", "Or the controls' own scores, when \\code{sd} is left out: a data frame "
                         "or matrix with one row per control"},
        {"dissociation", "\\item{sample_size}{\\emph{Sample size of the normative sample}: "
                         "the number of controls. A whole number from 3 to 2147483647. Left out "
                         "(\\code{NULL}) when \\code{controls} holds the controls' own scores, "
                         "which give it. The table's column \\code{n}.}"},
        {"profile", "Left out (\\code{NULL}), the length of \\code{case}."},
        {"power", "\\item{sample_size}{\\emph{Number of controls (n)}:"},
        {"dissociation", "\\code{\"rsdt\"}: Revised standardized difference test; "
                         "\\code{\"udt\"}: Unstandardized difference test. Default "
                         "\\code{\"rsdt\"}."},
        {"dissociation", "\\code{TRUE} or \\code{FALSE}. Default \\code{FALSE}."},
        {"dissociation", "Default \\code{1000000}. Matters only when \\code{bayes} is "
                         "\\code{TRUE}."},
        // The blank of a choice the analysis makes itself.
        {"power", "\\code{NULL} (the default): Whichever is given."},
        {"power", "\\code{\"bayes-deficit\"}: Bayesian test for a deficit;"},
        // The variants that use an argument.
        {"power", "\\item{m}{\\emph{Number of covariates (m)}: the number of covariates "
                  "(covariates). A whole number from 1 to 100. Optional: left out when "
                  "\\code{NULL} (the default). Used when \\code{test} is \\code{\"covariates\"}.}"},
        {"power", "Used when \\code{effect_from} is \\code{NULL} or \\code{\"delta\"} and "
                  "\\code{test} is \\code{\"deficit\"}, \\code{\"bayes-deficit\"} or "
                  "\\code{\"covariates\"} and \\code{find} is \\code{\"auto\"}."},
        {"regression", "Used when \\code{form} is \\code{\"retest\"}."},
        // Lists and matrices by their size.
        {"covariates", "A correlation matrix of \\code{k + m} rows and columns"},
        {"regression", "A numeric vector of length \\code{k}."},
        {"profile", "A character vector of length \\code{k}."},
        {"sample-profile", "A correlation matrix of \\code{k} rows and columns"},
    };
    for (const auto& c : cases)
        EXPECT_NE(r_generate::RdPage(Named(c.analysis)).find(c.text), std::string::npos)
            << c.analysis << ": " << c.text;
    // A list's limits, for each of its numbers.
    analyses::Analysis positive = analyses_test::SampleProfileAnalysis();
    positive.Inputs[1].Minimum = 0;
    positive.Inputs[1].MinimumIncluded = false;
    EXPECT_NE(r_generate::RdPage(positive).find(
                  "A numeric vector of length \\code{k}, each greater than 0."),
              std::string::npos);
}

TEST(RdPages, SectionsVariantsAndColumns) {
    const struct {
        const char* analysis;
        const char* text;
        bool present;
    } cases[] = {
        {"dissociation",
         "\\item{The controls or norms}{\\code{controls}, \\code{sd}, \\code{r}, "
         "\\code{sample_size}.}",
         true},
        {"dissociation", "\\item{The patient}{\\code{case}.}", true},
        {"dissociation",
         "\\item{Options}{\\code{bayes}, \\code{prior}, \\code{iterations}, "
         "\\code{seed}.}",
         true},
        // Every variant of the dissociation uses the same arguments.
        {"dissociation", "The arguments each variant uses", false},
        {"regression",
         "\\item{\\code{form = \"retest\"}}{\\code{form}, \\code{k}, \\code{sample_size}, "
         "\\code{x_means}, "
         "\\code{x_sds}, \\code{y_mean}, \\code{y_sd}, \\code{corr}, \\code{retest_r}, "
         "\\code{case_x}, \\code{case_y}.}",
         true},
        {"covariates", "\\item{\\code{test = NULL}}{", true},
        {"covariates", "; options \\code{iterations}, \\code{seed}.}", true},
        {"power", "\\item{\\code{test = \"deficit\", find = \"effect\"}}{", true},
        // No sections and no variants: no details.
        {"sample-profile", "\\details{", false},
        // The table's columns with their meaning, those of an option marked.
        {"dissociation", "An object of class \\code{veskarn_dissociation}", true},
        {"dissociation", "\\item{\\code{z_x}}{the patient's score on Test X as a z score.}", true},
        {"dissociation",
         "\\item{\\code{bayes_verdict}}{the dissociation on the Bayesian p values (empty when "
         "not available) (only when \\code{bayes} is \\code{TRUE}).}",
         true},
        {"sample-profile", "An object of class \\code{veskarn_sample_profile}", true},
        // The chart where the declaration says what it shows.
        {"dissociation",
         "\\code{chart(result, file)} writes its chart as SVG: Where the patient stands on each "
         "test",
         true},
        {"sample-profile", "chart(result, file)", false},
        {"sample-profile", "\\item{\\code{smallest_r}}{the smallest correlation.}", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r_generate::RdPage(Named(c.analysis)).find(c.text) != std::string::npos,
                  c.present)
            << c.analysis << ": " << c.text;
}

TEST(RdPages, ExampleFromTheTemplatesFirstRow) {
    const struct {
        const char* analysis;
        const char* call;
        bool slow;
    } cases[] = {
        {"sample-profile",
         "result <- vk_sample_profile(k = 3, scores = c(10, 12.5, -3),\n"
         "  corr = matrix(c(1, 0.5, 0.2, 0.5, 1, 0.4, 0.2, 0.4, 1), 3, 3, byrow = TRUE),\n"
         "  heading = \"long\")",
         false},
        // The Bayesian options are off: the iterations do not count.
        {"dissociation",
         "result <- vk_dissociation(case = c(70, 95), controls = c(100, 100),\n"
         "  sd = c(15, 15), sample_size = 20, test = \"rsdt\", r = 0.6)",
         false},
        // Only the inputs of the first row's variant, blank ones left out.
        {"regression",
         "result <- vk_regression(form = \"equation\", k = 2, sample_size = 230,\n"
         "  intercept = 12.3, slopes = c(-0.18, 1.35), see = 6.2, x_means = c(55.4, 12.1),\n"
         "  x_sds = c(16.8, 3.3),\n"
         "  x_corr = matrix(c(1, -0.27, -0.27, 1), 2, 2, byrow = TRUE), case_x = c(63, 9),\n"
         "  case_y = 6)",
         false},
        // A million simulated profiles for the base rates; the number of
        // tests goes without saying.
        {"profile",
         "result <- vk_profile(case = c(30, 4, 12), controls = c(45.2, 9.8, 13.1),\n"
         "  sd = c(8.4, 2.9, 1.7), sample_size = 40,\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.analysis);
        const analyses::Analysis& analysis = Named(c.analysis);
        EXPECT_EQ(r_generate::ExampleCall(analysis).rfind(c.call, 0), 0u)
            << r_generate::ExampleCall(analysis);
        const std::string examples =
            Between(r_generate::RdPage(analysis), "\\examples{\n", "\n}\n");
        EXPECT_EQ(examples.rfind("\\donttest{\n", 0) == 0, c.slow) << examples;
        EXPECT_NE(examples.find("\nresult\nas.data.frame(result)"), std::string::npos);
    }
}

TEST(RdPages, ChoiceCaptionsBeginWithALetter) {
    // Every \code{"word"} followed by ": " and the caption's first letter.
    const std::string open = "\\code{\"";
    for (const analyses::Analysis* analysis : analyses::AllAnalyses()) {
        const std::string page = r_generate::RdPage(*analysis);
        for (std::size_t at = page.find(open); at != std::string::npos;
             at = page.find(open, at + 1)) {
            const std::size_t quote = page.find('"', at + open.size());
            if (quote == std::string::npos || page.compare(quote, 4, "\"}: ") != 0 ||
                quote + 4 >= page.size())
                continue;
            EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(page[quote + 4])))
                << analysis->Name << ": " << page.substr(at, quote + 5 - at);
        }
    }
}

// The sample with Rd's own characters in every text a page takes from it.
analyses::Analysis WithRdCharacters() {
    analyses::Analysis a = analyses_test::SampleProfileAnalysis();
    a.Title = "Scores {raw} at 100% \\ sure";
    a.Summary = "Means in {braces}, 50% of them; a \\backslash and a } alone.";
    a.Inputs[0].Caption = "Tests {k}%:";
    a.Inputs[0].Meaning = "the number of tests, 100% {whole}";
    a.Inputs[3].Choices = {"short", "50%", "a\"b\\c"};
    a.Inputs[3].ChoiceCaptions = {"Short {one}", "Half % of it", "Odd \\ word"};
    a.Inputs[3].Example = "50%";
    a.Outputs[0].Meaning = "the mean {of all} in %";
    return a;
}

TEST(RdPages, RdCharactersEscapedInEveryText) {
    const std::string page = r_generate::RdPage(WithRdCharacters());
    for (const char* text :
         {"\\title{Scores \\{raw\\} at 100\\% \\\\ sure}",
          "Means in \\{braces\\}, 50\\% of them; a \\\\backslash and a \\} alone.",
          "\\emph{Tests \\{k\\}\\%}: the number of tests, 100\\% \\{whole\\}.",
          "\\code{\"50\\%\"}: Half \\% of it", "\\code{\"a\\\\\"b\\\\\\\\c\"}: Odd \\\\ word",
          "the mean \\{of all\\} in \\%.", "heading = \"50\\%\")"})
        EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    // Past the comment line, every % is escaped.
    const std::string body = page.substr(page.find('\n') + 1);
    for (std::size_t at = body.find('%'); at != std::string::npos; at = body.find('%', at + 1)) {
        std::size_t slashes = 0;
        while (slashes < at && body[at - 1 - slashes] == '\\')
            ++slashes;
        EXPECT_EQ(slashes % 2, 1u) << body.substr(at < 30 ? 0 : at - 30, 40);
    }
}

TEST(RdPages, UsageAndExampleLinesWithinWidth) {
    for (const analyses::Analysis* analysis : analyses::AllAnalyses()) {
        for (const std::string& text :
             {r_generate::UsageText(*analysis), r_generate::ExampleCall(*analysis)}) {
            std::size_t start = 0;
            while (start < text.size()) {
                std::size_t end = text.find('\n', start);
                if (end == std::string::npos)
                    end = text.size();
                EXPECT_LE(end - start, 90u)
                    << analysis->Name << ": " << text.substr(start, end - start);
                start = end + 1;
            }
        }
    }
}

} // namespace
