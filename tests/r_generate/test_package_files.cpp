// SPDX-License-Identifier: BSD-3-Clause
// The package's files as written: one function and one help page for every
// analysis (the tests' own among them), nothing written for a declaration R
// cannot take, the real command's exit statuses, and, where Rscript is
// installed, R's own reading of every file.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyses/registry.h"
#include "r-generate/package_files.h"
#include "r-generate/r_code.h"
#include "r-generate/rd_page.h"
#include "sample_profile_analysis.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using r_generate_test::ReadFile;
using r_generate_test::RunShell;
using r_generate_test::ScratchFolder;

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    if (fs::is_directory(folder))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(RPackageFiles, OneFunctionAndOnePagePerAnalysis) {
    ScratchFolder package("files");
    const std::vector<const analyses::Analysis*>& all = analyses::AllAnalyses();
    ASSERT_NE(analyses::FindAnalysis("sample-profile"), nullptr);
    const std::vector<std::string> written =
        r_generate::WritePackageFiles(package.Path().string(), all);
    EXPECT_EQ(written.size(), all.size() + 1);
    const std::string functions = ReadFile(package.Path() / "R" / "analyses.R");
    std::set<std::string> pages;
    for (const analyses::Analysis* analysis : all) {
        const std::string name = r_generate::FunctionName(*analysis);
        EXPECT_EQ(Count(functions, "\n" + name + " <- function("), 1u) << name;
        EXPECT_EQ(Count(functions, "<- function("), all.size());
        pages.insert(name + ".Rd");
        EXPECT_EQ(ReadFile(package.Path() / "man" / (name + ".Rd")), r_generate::RdPage(*analysis));
    }
    EXPECT_EQ(FilesIn(package.Path() / "man"), pages);
    EXPECT_EQ(pages.count("vk_sample_profile.Rd"), 1u);
    EXPECT_EQ(FilesIn(package.Path() / "R"), std::set<std::string>{"analyses.R"});
}

TEST(RPackageFiles, ADeclarationRCannotTakeWritesNothing) {
    ScratchFolder package("refused");
    analyses::Analysis bad = analyses_test::SampleProfileAnalysis();
    bad.Name = "refused";
    bad.Options.front().Name = "threads";
    const std::vector<const analyses::Analysis*> list = {analyses::AllAnalyses().front(), &bad};
    EXPECT_THROW(r_generate::WritePackageFiles(package.Path().string(), list),
                 std::invalid_argument);
    EXPECT_TRUE(FilesIn(package.Path()).empty());
}

TEST(RPackageFiles, WritingAgainReplacesTheFiles) {
    ScratchFolder package("again");
    fs::create_directories(package.Path() / "R");
    r_generate_test::WriteFile(package.Path() / "R" / "analyses.R", "stale\n");
    const std::vector<const analyses::Analysis*> one = {analyses::AllAnalyses().front()};
    r_generate::WritePackageFiles(package.Path().string(), one);
    EXPECT_EQ(ReadFile(package.Path() / "R" / "analyses.R"), r_generate::FunctionsFile(one));
}

TEST(RGenerateCommand, ExitStatuses) {
    ScratchFolder scratch("command");
    const std::string exe = std::string("'") + VESKARN_R_GENERATE_EXE + "'";
    const auto usage = RunShell(exe);
    EXPECT_EQ(usage.Status, 2);
    EXPECT_NE(usage.Output.find("Usage: veskarn-r-generate PACKAGE_DIR"), std::string::npos);
    EXPECT_EQ(RunShell(exe + " a b").Status, 2);
    EXPECT_EQ(RunShell(exe + " --help").Status, 0);

    const fs::path package = scratch.Path() / "veskarn";
    const auto written = RunShell(exe + " '" + package.string() + "'");
    EXPECT_EQ(written.Status, 0) << written.Output;
    EXPECT_EQ(written.Output, "");
    // The program's own analyses: the tests' one is not among them.
    std::set<std::string> pages;
    for (const analyses::Analysis* analysis : analyses::AllAnalyses())
        if (analysis->Name != "sample-profile")
            pages.insert(r_generate::FunctionName(*analysis) + ".Rd");
    EXPECT_EQ(FilesIn(package / "man"), pages);

    // A package folder beneath a file cannot be made.
    r_generate_test::WriteFile(scratch.Path() / "file", "");
    const auto refused = RunShell(exe + " '" + (scratch.Path() / "file" / "pkg").string() + "'");
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Output.rfind("veskarn-r-generate: ", 0), 0u) << refused.Output;
}

// R's reading of the files, every warning on its output.
constexpr const char* kCheckScript = R"R(options(warn = 1)
args <- commandArgs(TRUE)
functions <- args[1]
invisible(parse(functions))
e <- new.env()
sys.source(functions, envir = e)
# A stand-in for the package's compute: the examples run against it.
assign("veskarn_sample", function(case, controls, sd, sample_size, na.rm, ...)
  list(case = case, controls = controls), envir = e)
assign("veskarn_compute", function(analysis, inputs, options, threads, arguments = NULL)
  structure(list(analysis = analysis, inputs = inputs, options = options, threads = threads),
            class = "stand_in"), envir = e)
assign("as.data.frame.stand_in", function(x, ...) data.frame(), envir = e)
assign("print.stand_in", function(x, ...) invisible(x), envir = e)
for (name in sort(ls(e, pattern = "^vk_")))
  cat("formals", name, paste(names(formals(get(name, e))), collapse = ","), "\n")
for (page in args[-1]) {
  problems <- tools::checkRd(page)
  if (length(problems)) { cat("checkRd", page, "\n"); print(problems) }
  invisible(tools::Rd2txt(page, out = tempfile()))
  example <- tempfile(fileext = ".R")
  tools::Rd2ex(page, example, commentDontrun = TRUE, commentDonttest = FALSE)
  result <- sys.source(example, envir = e)
  cat("example", basename(page), get("result", e)$analysis, "\n")
}
)R";

TEST(RChecks, ReadsEveryFileWithoutAWarning) {
    if (!r_generate_test::HaveRscript())
        GTEST_SKIP() << "Rscript is not on the PATH";
    ScratchFolder package("rcheck");
    std::vector<const analyses::Analysis*> all = analyses::AllAnalyses();
    const analyses::Analysis odd = [] {
        // The sample with Rd's characters in its texts (see test_rd_pages).
        analyses::Analysis a = analyses_test::SampleProfileAnalysis();
        a.Name = "odd-texts";
        a.Title = "Scores {raw} at 100% \\ sure";
        a.Summary = "Means in {braces}, 50% of them; a \\backslash and a } alone.";
        a.Inputs[0].Caption = "Tests {k}%:";
        a.Inputs[3].Choices = {"short", "50%", "a\"b\\c", "caf\xc3\xa9"};
        a.Inputs[3].ChoiceCaptions = {"Short {one}", "Half % of it", "Odd \\ word", "Caf\xc3\xa9"};
        a.Inputs[3].Example = "a\"b\\c";
        a.Outputs[0].Meaning = "the mean {of all} in % and \xc3\xa9";
        return a;
    }();
    all.push_back(&odd);
    r_generate::WritePackageFiles(package.Path().string(), all);
    r_generate_test::WriteFile(package.Path() / "check.R", kCheckScript);
    std::string command = "Rscript --vanilla '" + (package.Path() / "check.R").string() + "' '" +
                          (package.Path() / "R" / "analyses.R").string() + "'";
    for (const analyses::Analysis* analysis : all)
        command += " '" + (package.Path() / r_generate::RdFile(*analysis)).string() + "'";
    const auto ran = RunShell(command);
    ASSERT_EQ(ran.Status, 0) << ran.Output;

    std::string expected;
    std::vector<const analyses::Analysis*> byName = all;
    std::sort(byName.begin(), byName.end(), [](const auto* a, const auto* b) {
        return r_generate::FunctionName(*a) < r_generate::FunctionName(*b);
    });
    for (const analyses::Analysis* analysis : byName) {
        std::string names;
        for (const r_generate::Argument& argument : r_generate::Arguments(*analysis))
            names += (names.empty() ? "" : ",") + argument.Name;
        expected += "formals " + r_generate::FunctionName(*analysis) + " " + names + " \n";
    }
    for (const analyses::Analysis* analysis : all)
        expected +=
            "example " + r_generate::FunctionName(*analysis) + ".Rd " + analysis->Name + " \n";
    // Any warning, checkRd's finding or error would stand among these lines.
    EXPECT_EQ(ran.Output, expected);
}

} // namespace
