// SPDX-License-Identifier: BSD-3-Clause
// Nothing the batch command is given is passed over unsaid or echoed in a
// form that hides it: a misspelt column, a file that is no CSV text, a path
// that cannot be used, each with what is really wrong; a long or control-
// laden cell shortened and escaped wherever it is echoed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/message_text.h"
#include "support_command.h"

namespace {

namespace fs = std::filesystem;
using batch_test::command::BatchCommand;
using batch_test::command::kFirstExample;
using batch_test::command::Row;
using batch_test::command::RunResult;

const std::string kHeader = "mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y";

std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(BatchCommand, FilesThatCannotBeReadAsTheyAreAreRefusedSayingWhy) {
    struct Case {
        const char* name;
        std::string file;  // the input's bytes, or "" for the folder dir_/folder
        std::string error; // in the one line of the error stream
    };
    std::string random;
    for (int i = 0; i < 4096; ++i)
        random += static_cast<char>((i * 2654435761u) >> 13);
    const std::vector<Case> cases = {
        {"a misspelt optional column",
         kHeader + ",tset\n" + Row(kFirstExample).substr(0, 28) + ",udt\n",
         "line 1: the column \"tset\" is not an input of dissociation; did you mean \"test\"?"},
        {"a misspelt required column", "maen_x,sd_x,mean_y,sd_y,r,n,case_x,case_y\n",
         "did you mean \"mean_x\"?"},
        {"a folder", "", "it is a folder, not a file"},
        {"lines ending in CR alone", kHeader + "\r" + Row(kFirstExample).substr(0, 28) + "\r",
         "the file's lines end in CR alone"},
        {"bytes that are no text", random, "the file is not text (a byte 0x"},
        {"a spreadsheet's own file", std::string("PK\x03\x04\x14\0\0\0", 8), "a ZIP archive"},
        {"UTF-16 still named", std::string("m\0e\0a\0n\0_\0x\0,\0", 14), "the file is UTF-16"},
    };
    for (const Case& c : cases) {
        const fs::path path = dir_ / (c.file.empty() ? "folder" : "input.csv");
        if (c.file.empty())
            fs::create_directories(path);
        else
            batch_test::WriteFile(path, c.file);
        const RunResult result = Run("'" + path.string() + "'");
        EXPECT_EQ(result.Status, 2) << c.name;
        EXPECT_NE(result.Err.find(c.error), std::string::npos) << c.name << ": " << result.Err;
        EXPECT_EQ(Lines(result.Err), 1u) << c.name << ": " << result.Err;
        EXPECT_EQ(result.Out, "") << c.name;
    }
}

TEST_F(BatchCommand, AColumnOfTheFilesOwnIsPassedOverWithAWarning) {
    const std::string row = Row(kFirstExample);
    const RunResult plain = Run("--format csv", kHeader + "\n" + row);
    const RunResult extra =
        Run("--format csv", kHeader + ",status,z\n" + row.substr(0, row.size() - 1) + ",ok,1\n");
    EXPECT_EQ(extra.Status, 0);
    EXPECT_EQ(extra.Out, plain.Out);
    EXPECT_EQ(extra.Err, "veskarn-batch: line 1: warning: the columns \"status\", \"z\" are no "
                         "inputs of dissociation and are passed over\n");
}

TEST_F(BatchCommand, PathsThatCannotBeUsedNameTheirFault) {
    struct Case {
        const char* name;
        std::string args;
        std::string error;
    };
    batch_test::WriteFile(dir_ / "in.csv", kHeader + "\n" + Row(kFirstExample));
    batch_test::WriteFile(dir_ / "a-file", "");
    fs::create_directories(dir_ / "a-folder");
    const std::string in = " '" + (dir_ / "in.csv").string() + "'";
    const auto at = [&](const std::string& name) { return "'" + (dir_ / name).string() + "'"; };
    const std::vector<Case> cases = {
        {"output into a missing folder", "-o " + at("none/out.txt") + in,
         "there is no folder \"" + (dir_ / "none").string() + "\""},
        {"output two missing folders deep", "-o " + at("none/deeper/out.txt") + in,
         "there is no folder \"" + (dir_ / "none").string() + "\""},
        {"output is a folder", "-o " + at("a-folder") + in, "it is a folder, not a file"},
        {"output is the current folder", "-o ." + in, "cannot write .: it is a folder, not a file"},
        {"output under a file", "-o " + at("a-file/out.txt") + in,
         "\"" + (dir_ / "a-file").string() + "\" is not a folder"},
        {"input not there", at("nope.csv"), "there is no such file"},
        {"input in a missing folder", at("none/in.csv"), "there is no folder"},
        {"charts folder is a file", "--charts " + at("a-file") + in, "it is a file, not a folder"},
        {"charts folder in a missing one", "--charts " + at("none/charts") + in,
         "there is no folder"},
    };
    for (const Case& c : cases) {
        const RunResult result = Run(c.args);
        EXPECT_EQ(result.Status, 2) << c.name;
        EXPECT_NE(result.Err.find(c.error), std::string::npos) << c.name << ": " << result.Err;
        EXPECT_EQ(Lines(result.Err), 1u) << c.name << ": " << result.Err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "none"));
}

TEST_F(BatchCommand, EchoedCellsAreShortAndShowTheirControlCharacters) {
    const std::string tail = ",15,100,15,0.6,20,70,95\n";
    const std::string huge = "1" + std::string(1000000, '0');
    const RunResult longCell = Run("", kHeader + "\n" + huge + tail);
    EXPECT_EQ(longCell.Status, 1);
    EXPECT_LT(longCell.Err.size(), 400u);
    EXPECT_NE(longCell.Err.find("100000000000000000000000...00000000 (1000001 characters)"),
              std::string::npos)
        << longCell.Err;
    // The refusal in the report's place is shortened alike.
    EXPECT_LT(longCell.Out.size(), 400u);

    const RunResult control = Run("", kHeader + "\n100\x1B[31m\x01" + tail);
    EXPECT_EQ(control.Status, 1);
    EXPECT_NE(control.Err.find("100\\x1B[31m\\x01"), std::string::npos) << control.Err;
    EXPECT_EQ(control.Err.find('\x1B'), std::string::npos);
    EXPECT_EQ(control.Out.find('\x1B'), std::string::npos);

    const RunResult notes =
        Run("--notes \"$(printf 'a\\033[31mb\\tc')\"", kHeader + "\n" + Row(kFirstExample));
    EXPECT_EQ(notes.Status, 0);
    EXPECT_NE(notes.Out.find("a\\x1B[31mb\tc"), std::string::npos);
    EXPECT_EQ(notes.Out.find('\x1B'), std::string::npos);
}

TEST(MessageText, ALongCellKeepsItsEndsAndWholeCharacters) {
    EXPECT_EQ(batch::Shortened(std::string(64, 'x')), std::string(64, 'x'));
    // 'é' is two bytes: neither cut falls inside one.
    std::string accented;
    for (int i = 0; i < 40; ++i)
        accented += "\xC3\xA9";
    const std::string shortened = batch::Shortened(accented);
    EXPECT_EQ(shortened, accented.substr(0, 24) + "..." + accented.substr(72) + " (40 characters)");
    EXPECT_EQ(
        batch::EchoedSafely("'" + accented + "' is not a number (number 2)", {"1;" + accented}),
        "'" + shortened + "' is not a number (number 2)");
}

TEST(MessageText, OnlyANameOneSlipAwayIsGuessed) {
    const std::vector<std::string> known = {"id", "k", "n", "test", "means", "case_x", "case_y"};
    struct Case {
        const char* name;
        const char* nearest;
    };
    const Case cases[] = {
        {"tset", "test"},    {"tes", "test"},
        {"mean", "means"},   {"casex", "case_x"},
        {"cse_y", "case_y"}, {"z", ""},
        {"kk", ""},          {"status", ""},
        {"tst_x", ""},       {"cases_xy", "case_x"},
        {"draws", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(batch::NearestName(c.name, known), c.nearest) << c.name;
}

} // namespace
