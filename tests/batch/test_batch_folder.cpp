// SPDX-License-Identifier: BSD-3-Clause
// The real veskarn-batch executable against what an adversarial user tries:
// output paths that name the input, a read-only file, a device; files in
// other encodings; rows that lost their columns; missing-value marks. Every
// case compares every file of its folder before and after, byte for byte and
// with its permissions: nothing is lost and nothing is written but OUTPUT.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support_safety.h"

namespace fs = std::filesystem;

namespace {

using batch_test::ReadFile;
using batch_test::WriteFile;
using batch_test::safety::BatchSafety;
using batch_test::safety::Entry;
using batch_test::safety::kHeader;
using batch_test::safety::kRowOne;
using batch_test::safety::RunResult;
using batch_test::safety::Snapshot;
using batch_test::safety::Take;

const char* const kRowTwo = "P2,50,10,20,5,0.5,30,25,19\n";

std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string text;
    for (const char c : ascii) {
        if (bigEndian)
            text += '\0';
        text += c;
        if (!bigEndian)
            text += '\0';
    }
    return text;
}

std::string Utf32LittleEndian(const std::string& ascii) {
    std::string text;
    for (const char c : ascii)
        text += std::string(1, c) + std::string(3, '\0');
    return text;
}

// One case: the folder before, the command, and what must come of it.
struct Case {
    std::string Name;
    std::function<void(const fs::path&)> Prepare;
    std::vector<std::string> Args;
    std::string StdinFile; // a file of the work folder, or empty
    int Status = 0;
    std::string Message;    // a part of the one error line, or empty for none
    std::string Output;     // the entry that may change ("" for none)
    std::string OutputText; // what it must then hold
};

TEST_F(BatchSafety, NothingLostNothingWrittenButOutput) {
    const std::string series = std::string(kHeader) + kRowOne + kRowTwo;
    const std::string report = Expected(series);
    const std::string table = Expected(series, {"--format", "csv"});
    const std::string tableOfOne = Expected(std::string(kHeader) + kRowOne, {"--format", "csv"});
    const auto file = [](const std::string& name, const std::string& text, mode_t mode = 0644) {
        return [=](const fs::path& folder) {
            WriteFile(folder / name, text);
            ::chmod((folder / name).c_str(), mode);
        };
    };
    const auto both = [](std::function<void(const fs::path&)> a,
                         std::function<void(const fs::path&)> b) {
        return [=](const fs::path& folder) {
            a(folder);
            b(folder);
        };
    };
    const std::string utf16Message = "the file is UTF-16; save it as UTF-8 (or plain) CSV";

    std::vector<Case> cases = {
        {"an input named like the old staging file",
         file("s.csv.part", series),
         {"-o", "s.csv", "s.csv.part"},
         "",
         0,
         "",
         "s.csv",
         report},
        {"the output is the input",
         file("s.csv", series),
         {"-o", "s.csv", "s.csv"},
         "",
         2,
         "cannot write s.csv: it is the input file",
         "",
         ""},
        {"the output is the input by another path",
         both(file("s.csv", series), [](const fs::path& f) { fs::create_directory(f / "sub"); }),
         {"-o", "./sub/../s.csv", "s.csv"},
         "",
         2,
         "it is the input file",
         "",
         ""},
        {"the output is a link to the input",
         both(file("s.csv", series),
              [](const fs::path& f) { fs::create_symlink("s.csv", f / "out.csv"); }),
         {"-o", "out.csv", "s.csv"},
         "",
         2,
         "it is the input file",
         "",
         ""},
        {"the output is a hard link of the input",
         both(file("s.csv", series),
              [](const fs::path& f) { fs::create_hard_link(f / "s.csv", f / "same.csv"); }),
         {"-o", "same.csv", "s.csv"},
         "",
         2,
         "it is the input file",
         "",
         ""},
        {"the output is the standard input",
         file("s.csv", series),
         {"-o", "s.csv"},
         "s.csv",
         2,
         "it is the input file",
         "",
         ""},
        {"a read-only output",
         both(file("s.csv", series), file("out.txt", "old\n", 0444)),
         {"-o", "out.txt", "s.csv"},
         "",
         2,
         "cannot write out.txt: the file is read-only",
         "",
         ""},
        {"a replaced output keeps its permissions",
         both(file("s.csv", series), file("out.txt", "old\n", 0640)),
         {"-o", "out.txt", "s.csv"},
         "",
         0,
         "",
         "out.txt",
         report},
        {"a link as output: its file is written, the link stays",
         both(both(file("s.csv", series), file("results.txt", "old\n")),
              [](const fs::path& f) { fs::create_symlink("results.txt", f / "latest.txt"); }),
         {"-o", "latest.txt", "s.csv"},
         "",
         0,
         "",
         "results.txt",
         report},
        {"a UTF-8 byte-order mark before the header",
         file("s.csv", "\xEF\xBB\xBF" + series),
         {"--format", "csv", "-o", "t.csv", "s.csv"},
         "",
         0,
         "",
         "t.csv",
         table},
        {"a UTF-8 byte-order mark before a row without header",
         file("s.csv", std::string("\xEF\xBB\xBF") + "100,15,100,15,.6,20,70,95\n"),
         {"-o", "t.txt", "s.csv"},
         "",
         0,
         "",
         "t.txt",
         Expected("100,15,100,15,.6,20,70,95\n")},
        {"UTF-16 with a byte-order mark",
         file("s.csv", "\xFF\xFE" + Utf16(series, false)),
         {"-o", "t.txt", "s.csv"},
         "",
         2,
         "s.csv: " + utf16Message,
         "",
         ""},
        {"UTF-16 big-endian without a mark",
         file("s.csv", Utf16(series, true)),
         {"-o", "t.txt", "s.csv"},
         "",
         2,
         utf16Message,
         "",
         ""},
        {"UTF-16 on standard input",
         file("s.csv", Utf16(series, false)),
         {"-o", "t.txt"},
         "s.csv",
         2,
         "standard input: " + utf16Message,
         "",
         ""},
        {"UTF-32",
         file("s.csv", std::string("\xFF\xFE\0\0", 4) + Utf32LittleEndian(series)),
         {"-o", "t.txt", "s.csv"},
         "",
         2,
         "the file is UTF-32; save it as UTF-8 (or plain) CSV",
         "",
         ""},
        {"a decimal comma without quotes",
         file("s.csv", std::string(kHeader) + kRowOne + "P2,50,10,20,5,0,5,30,25,19\n"),
         {"--format", "csv", "-o", "t.csv", "s.csv"},
         "",
         1,
         "veskarn-batch: line 3: 10 fields, the header has 9",
         "t.csv",
         tableOfOne},
        {"a field short of the header",
         file("s.csv", std::string(kHeader) + kRowOne + "P2,50,10,20,5,0.5,30,25\n"),
         {"--format", "csv", "-o", "t.csv", "s.csv"},
         "",
         1,
         "line 3: 8 fields, the header has 9",
         "t.csv",
         tableOfOne},
        {"a row of nine fields without a header",
         file("s.csv", "100,15,100,15,.6,20,70,95,1\n"),
         {"s.csv"},
         "",
         1,
         "line 1: 9 fields, a file without a header has 8",
         "",
         ""},
    };
    for (const char* mark : {"-", ".", "-.", "1 2"}) {
        cases.push_back(
            {std::string("a value of '") + mark + "'",
             file("s.csv",
                  std::string(kHeader) + kRowOne + "P2,50,10,20,5,0.5,30," + mark + ",19\n"),
             {"--format", "csv", "-o", "t.csv", "s.csv"},
             "",
             1,
             std::string("veskarn-batch: line 3: case_x: '") + mark + "' is not a number",
             "t.csv",
             tableOfOne});
    }
    // A mark is refused as what it is before any range check ("-" is not a
    // standard deviation of 0), and a cell of blanks is an empty cell.
    cases.push_back({"a value of '-' as a standard deviation",
                     file("s.csv", std::string(kHeader) + kRowOne + "P2,50,-,20,5,0.5,30,25,19\n"),
                     {"--format", "csv", "-o", "t.csv", "s.csv"},
                     "",
                     1,
                     "veskarn-batch: line 3: sd_x: '-' is not a number",
                     "t.csv",
                     tableOfOne});
    cases.push_back(
        {"a cell of blanks",
         file("s.csv", std::string(kHeader) + kRowOne + "P2,50,10,20,5,0.5,30,   ,19\n"),
         {"--format", "csv", "-o", "t.csv", "s.csv"},
         "",
         1,
         "veskarn-batch: line 3, column case_x: INPUT ERROR (  Individual's test score "
         "on Test X:  ) Data has not been entered in this field.",
         "t.csv",
         tableOfOne});
    if (::geteuid() == 0) {
        // What /dev/null is; as root a rename over it would replace it.
        cases.push_back(
            {"a device as output",
             both(file("s.csv", series),
                  [](const fs::path& f) {
                      ASSERT_EQ(::mknod((f / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                  }),
             {"-o", "null", "s.csv"},
             "",
             0,
             "",
             "",
             ""});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(Work());
        fs::create_directories(Work());
        c.Prepare(Work());
        const Snapshot before = Take(Work());
        const RunResult result = Run(c.Args, c.StdinFile);
        EXPECT_EQ(result.Status, c.Status) << result.Err;
        if (c.Message.empty()) {
            EXPECT_EQ(result.Err, "");
        } else {
            EXPECT_NE(result.Err.find(c.Message), std::string::npos) << result.Err;
            EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
        }

        Snapshot expected = before;
        if (!c.Output.empty()) {
            Entry& output = expected[c.Output];
            if (output.Kind == '?') {
                output.Kind = 'f';
                output.Mode = 0666 & ~[] {
                    const mode_t mask = ::umask(0);
                    ::umask(mask);
                    return mask;
                }();
            }
            output.Content = c.OutputText;
        }
        const Snapshot after = Take(Work());
        EXPECT_EQ(after.size(), expected.size());
        for (const auto& [name, entry] : expected) {
            const auto found = after.find(name);
            if (found == after.end()) {
                ADD_FAILURE() << name << " is gone";
            } else {
                EXPECT_EQ(found->second, entry) << name;
            }
        }
        for (const auto& [name, entry] : after) {
            EXPECT_TRUE(expected.count(name)) << "written: " << name << " " << entry;
        }
    }
}

} // namespace
