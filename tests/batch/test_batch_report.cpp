// SPDX-License-Identifier: BSD-3-Clause
// Runs the real veskarn-batch executable on small CSV files: the reports as
// the results window would save them, the charts, refused rows, the number of
// jobs, exit statuses, help and the files it must leave alone.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch_job.h"
#include "batch/csv_reader.h"
#include "dissociation/analysis_run.h"
#include "dissociation/report.h"
#include "numerics/report_text.h"
#include "support_command.h"

namespace fs = std::filesystem;

namespace {

using batch_test::ReadFile;
using batch_test::WriteFile;
using batch_test::command::BatchCommand;
using batch_test::command::kFirstExample;
using batch_test::command::kFirstExampleUdt;
using batch_test::command::kThirdExample;
using batch_test::command::Patient;
using batch_test::command::Row;
using batch_test::command::RunResult;

// One Compute's report as the results window saves it (each line followed by
// CR LF), after another report when `afterAnother`.
std::string OneReport(const Patient& patient, const std::vector<std::string>& notes,
                      bool afterAnother) {
    dissociation::ReportInput report;
    std::vector<double> values;
    for (std::size_t i = 0; i < 8; ++i) {
        report.FieldTexts[i] = patient.Texts[i];
        values.push_back(std::stod(patient.Texts[i]));
    }
    const dissociation::AnalysisInputs inputs = {
        values[0], values[1], values[2],
        values[3], values[4], static_cast<std::int32_t>(values[5]),
        values[6], values[7], patient.Test};
    report.NotesLines = notes;
    report.SeparatorFirst = afterAnother;
    const dissociation::AnalysisResults results = dissociation::RunAnalysis(inputs);
    std::string text;
    for (const std::string& line : dissociation::ComposeReport(inputs, results, report))
        text += line + "\r\n";
    return text;
}

// What the results window holds after one Compute per patient, saved.
std::string WindowText(const std::vector<Patient>& patients,
                       const std::vector<std::string>& notes = {}) {
    std::string text;
    for (const Patient& patient : patients)
        text += OneReport(patient, notes, !text.empty());
    return text;
}

// The expected text comes from calling the analysis code directly, so this compares the command's
// way from CSV to bytes, not the correctness of the figures.
TEST_F(BatchCommand, ReportsAreTheBytesTheResultsWindowWouldSave) {
    // The last character of each row is cut off so that the test cell lands on the same line. The
    // cells try three things: a test that differs from the --test option, a name in capitals, and
    // an empty cell, for which --test udt has to decide.
    const std::string csv =
        "mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y,test\n" +
        Row(kFirstExample).substr(0, Row(kFirstExample).size() - 1) + ",rsdt\n" +
        Row(kFirstExampleUdt).substr(0, Row(kFirstExample).size() - 1) + ",UDT\n" +
        Row(kThirdExample).substr(0, Row(kThirdExample).size() - 1) + ",\n";
    // Two --notes options must come out as two note lines, in the order given.
    const RunResult result = Run("--test udt --notes 'first line' --notes 'second line'", csv);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out, WindowText({kFirstExample, kFirstExampleUdt, kThirdExample},
                                     {"first line", "second line"}));
}

// In a case series each report names its patient as the notes' first line:
// the bytes the worksheet saves with notes "Patient: P1" and the --notes lines.
// A row without an id (a blank one, or no id column) gives the window's bytes
// as they were.
TEST_F(BatchCommand, AReportNamesItsPatientAsTheNotesFirstLine) {
    const auto row = [](const std::string& id, const Patient& p, const char* test) {
        const std::string values = Row(p);
        return id + "," + values.substr(0, values.size() - 1) + "," + test + "\n";
    };
    const std::string header = "id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y,test\n";
    const std::string csv = header + row("P1", kFirstExample, "rsdt") +
                            row("  ", kThirdExample, "udt") + row(" P 3 ", kFirstExampleUdt, "udt");
    const RunResult result = Run("--notes 'first line' --notes 'second line'", csv);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    const std::vector<std::string> notes = {"first line", "second line"};
    const auto named = [&notes](const std::string& id) {
        std::vector<std::string> lines = {"Patient: " + id};
        lines.insert(lines.end(), notes.begin(), notes.end());
        return lines;
    };
    EXPECT_EQ(result.Out, OneReport(kFirstExample, named("P1"), false) +
                              OneReport(kThirdExample, notes, true) +
                              OneReport(kFirstExampleUdt, named("P 3"), true));
    // Without --notes the Patient line is the notes' only line.
    EXPECT_EQ(Run("", header + row("P1", kFirstExample, "rsdt")).Out,
              OneReport(kFirstExample, {"Patient: P1"}, false));
    // The table, and a file without an id column, keep their bytes.
    const RunResult table = Run("--format csv", csv);
    EXPECT_EQ(table.Out.find("Patient"), std::string::npos);
    EXPECT_EQ(table.Out.substr(0, table.Out.find('\n')).rfind("id,test,", 0), 0u);
    EXPECT_EQ(Run("", Row(kFirstExample)).Out, WindowText({kFirstExample}));
}

// A case series of every analysis: each report names its row's id as its
// notes' first line, exactly as that row's report with the Patient line typed
// among the notes; a refused row leaves its line, id and message (the error
// stream's) in its place between the separators; a blank id names no one.
TEST_F(BatchCommand, ACaseSeriesOfEveryAnalysisKeepsEachRowInItsPlace) {
    const std::string sep = std::string(numerics::kReportSeparator) + "\r\n";
    for (const char* analysis : {"dissociation", "covariates", "regression", "profile", "power"}) {
        SCOPED_TRACE(analysis);
        const std::string tmpl = Run(std::string("--template ") + analysis).Out;
        const std::string header = tmpl.substr(0, tmpl.find("\r\n")) + "\n";
        // The template's first example row (an analysis with variants has one
        // row per variant).
        const std::string rows = tmpl.substr(header.size() + 1);
        const std::string example = rows.substr(0, rows.find("\r\n") + 2);
        // The example's cells after its id; the first of them spoilt.
        const std::string cells =
            example.substr(example.find(',') + 1, example.size() - example.find(',') - 3);
        const std::string spoilt = "abc" + cells.substr(cells.find(','));
        const std::string csv = header + "A," + cells + "\n" + "B," + spoilt + "\n" + "," + cells +
                                "\n" + "P 4," + cells + "\n";
        const std::string run = std::string("--analysis ") + analysis;
        const RunResult series = Run(run + " --notes 'a note'", csv);
        EXPECT_EQ(series.Status, 1) << series.Err;
        const std::string errorLead = "veskarn-batch: line 3";
        ASSERT_EQ(series.Err.rfind(errorLead, 0), 0u) << series.Err;
        const std::string message =
            series.Err.substr(errorLead.size() + 2, series.Err.size() - errorLead.size() - 3);
        // Each report alone, from a row without an id and its notes typed.
        const auto alone = [&](const std::string& notes) {
            const RunResult one = Run(run + notes, header + "," + cells + "\n");
            EXPECT_EQ(one.Status, 0) << one.Err;
            return one.Out;
        };
        EXPECT_EQ(series.Out, alone(" --notes 'Patient: A' --notes 'a note'") + sep + "\r\n" +
                                  " Line 3 (B) was not computed: " + message + "\r\n" + sep +
                                  alone(" --notes 'a note'") + sep +
                                  alone(" --notes 'Patient: P 4' --notes 'a note'"));
        EXPECT_NE(series.Out.find(" User's Notes: Patient: A\r\n"), std::string::npos);
    }
}

// The notes hold at most 250 characters (a line break counting two): an id
// that would take them beyond is cut, at a character, with a warning; a line
// break inside a quoted id is a blank, as a notes line holds none.
TEST_F(BatchCommand, AnIdKeepsTheNotesWithinTheirRules) {
    const std::string header = "id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y\n";
    const std::string values = Row(kFirstExample).substr(0, Row(kFirstExample).size() - 1);
    const std::string notes(200, 'n');
    const struct {
        const char* row;
        std::string id;
        std::string notesArgs;
        std::vector<std::string> notesLines;
        bool warned;
    } cases[] = {
        {"fits", "P1", "--notes " + notes, {"Patient: P1", notes}, false},
        // 9 for "Patient: ", 2 for the break, 200: room for 39 characters.
        {"cut to the room left",
         std::string(50, 'x'),
         "--notes " + notes,
         {"Patient: " + std::string(39, 'x'), notes},
         true},
        {"cut at a character, not inside one",
         std::string(38, 'x') + "\xC3\xA9\xC3\xA9",
         "--notes " + notes,
         {"Patient: " + std::string(38, 'x') + "\xC3\xA9", notes},
         true},
        {"a character beyond U+FFFF counts two",
         std::string(38, 'x') + "\xF0\x9F\x98\x80",
         "--notes " + notes,
         {"Patient: " + std::string(38, 'x'), notes},
         true},
        {"line breaks made blanks", "\"P\r\n1\"", "", {"Patient: P 1"}, false},
        {"no room at all: the id stays whole",
         "P1",
         "--notes " + std::string(245, 'n'),
         {"Patient: P1", std::string(245, 'n')},
         false},
    };
    for (const auto& c : cases) {
        const RunResult result = Run(c.notesArgs, header + c.id + "," + values + "\n");
        EXPECT_EQ(result.Status, 0) << c.row;
        EXPECT_EQ(result.Out, WindowText({kFirstExample}, c.notesLines)) << c.row;
        EXPECT_EQ(result.Err, c.warned ? "veskarn-batch: line 2: warning: the id is cut to fit the "
                                         "report's notes (at most 250 characters)\n"
                                       : "")
            << c.row;
    }
}

TEST_F(BatchCommand, HeaderlessInputAndOutputFile) {
    const fs::path input = dir_ / "patients.csv";
    const fs::path output = dir_ / "reports.txt";
    WriteFile(input,
              "# control sample of study A\n\n" + Row(kFirstExample) + "\r\n" + Row(kThirdExample));
    const RunResult result = Run("-o '" + output.string() + "' '" + input.string() + "'");
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, "");
    const Patient third{kThirdExample.Texts, dissociation::DifferenceTest::Rsdt};
    EXPECT_EQ(ReadFile(output), WindowText({kFirstExample, third}));
}

// --charts: one SVG for every good row, none for a bad one, each named by
// the row's id made safe (or its line), and nothing written anywhere else.
TEST_F(BatchCommand, ChartsAreOneValidSvgPerGoodRow) {
    const std::string csv = "id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y,test\n"
                            "P1,100,15,100,15,.6,20,70,95,udt\n"
                            "../up,50,10,20,5,.5,30,25,19,udt\n"
                            "bad,100,0,100,15,.6,20,70,95,udt\n"
                            "P1,50,10,20,5,.5,30,25,19,rsdt\n"
                            ",50,10,20,5,.5,30,25,19,rsdt\n";
    const RunResult result = Run("--charts '" + (dir_ / "charts").string() + "'", csv);
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("line 4, column sd_x"), std::string::npos) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "charts"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"P1-line5.svg", "P1.svg", "_._up.svg", "line6.svg"}));
    std::vector<std::string> besideCharts;
    for (const auto& entry : fs::directory_iterator(dir_))
        besideCharts.push_back(entry.path().filename().string());
    std::sort(besideCharts.begin(), besideCharts.end());
    EXPECT_EQ(besideCharts,
              (std::vector<std::string>{"charts", "stderr.txt", "stdin.csv", "stdout.txt"}));

    // Each parses as SVG and carries its row's numbers as the report prints them.
    const std::pair<const char*, const char*> expected[] = {
        {"P1.svg", "3.293011% (95% CI = 0.289469% to 11.067499% )"},
        {"_._up.svg", "Unstandardized difference test: t = -2.726, p(two-tailed)= 0.01075"},
        {"P1-line5.svg", "Revised Standardized Difference Test: t = "},
        {"line6.svg", "CLASSICAL dissociation"}};
    for (const auto& [name, shown] : expected) {
        SCOPED_TRACE(name);
        QXmlStreamReader xml(QByteArray::fromStdString(ReadFile(dir_ / "charts" / name)));
        QString text;
        int elements = 0;
        QString root;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && elements++ == 0)
                root = xml.name().toString();
            if (xml.isCharacters())
                text += xml.text();
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_EQ(root.toStdString(), "svg");
        EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown;
    }

    // Each chart names its row's id as its notes' first line, as the report
    // does, whichever the output's format; a row without an id names no one.
    Run("--format csv --charts '" + (dir_ / "table-charts").string() + "'", csv);
    for (const fs::path& folder : {dir_ / "charts", dir_ / "table-charts"}) {
        SCOPED_TRACE(folder.string());
        EXPECT_NE(ReadFile(folder / "P1.svg").find("Patient: P1"), std::string::npos);
        EXPECT_EQ(ReadFile(folder / "line6.svg").find("Patient:"), std::string::npos);
    }
    EXPECT_EQ(ReadFile(dir_ / "table-charts" / "P1.svg"), ReadFile(dir_ / "charts" / "P1.svg"));
}

// Each unsuitable character or byte becomes one underscore, and so does a leading dot:
// "../../etc/passwd" turns into "_._.._etc_passwd". Names made of nothing but one or two dots come
// back empty, and 150 characters are cut to 100.
TEST(BatchCharts, SafeFileNames) {
    const std::pair<std::string, std::string> rows[] = {
        {"P1", "P1"},
        {"a b/c\\d", "a_b_c_d"},
        {"../../etc/passwd", "_._.._etc_passwd"},
        {"..", ""},
        {".", ""},
        {"", ""},
        {".hidden", "_hidden"},
        {"\xE9t\xE9", "_t_"},
        {std::string(150, 'x'), std::string(100, 'x')},
    };
    for (const auto& [id, name] : rows)
        EXPECT_EQ(batch::SafeFileName(id), name) << id;
}

TEST_F(BatchCommand, BadRowsAreReportedAndTheOthersGoOn) {
    const std::string csv = "id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y\n"
                            "a,,15,100,15,.6,20,70,95\n"
                            "b,100,15,100,15,.6,20,70,95\n"
                            "c,1-2,15,100,15,.6,20,70,95\n"
                            "d,100,0,100,15,.6,20,70,95\n"
                            "e,100,15,100,15,1,20,70,95\n"
                            "f,100,15,100,15,.6,2.5,70,95\n"
                            "g,100,15,100\n"
                            "h,50,10,20,5,.5,30,25,19\n";
    const RunResult result = Run("--format csv", csv);
    EXPECT_EQ(result.Status, 1);
    const auto records = batch::ParseCsv(result.Out);
    // The header record plus rows b and h; the count is asserted because the lines below index
    // into the records.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].Fields[0], "b");
    EXPECT_EQ(records[2].Fields[0], "h");

    // The messages must come in line order. Text that is no number is quoted as typed (1-2), while
    // a number out of range is shown with three decimals (0 as 0.000, 2.5 as 2.500). A correlation
    // of exactly 1 is refused, so the limits themselves are not allowed.
    const std::string expectedErrors =
        "veskarn-batch: line 2, column mean_x: INPUT ERROR (  Mean of the control or normative "
        "sample on Test X:  ) Data has not been entered in this field.\n"
        "veskarn-batch: line 4, column mean_x: INPUT ERROR (  Mean of the control or normative "
        "sample on Test X:  1-2  ) Enter numeric data only.\n"
        "veskarn-batch: line 5, column sd_x: INPUT ERROR (  Standard deviation for the "
        "normative sample on Test X:  0.000  ) Standard deviations must have a positive value.\n"
        "veskarn-batch: line 6, column r: INPUT ERROR (  Correlation between Tests X and Y in "
        "normative sample:  1.000  ) The correlation must lie between  -1.0 and 1.0.\n"
        "veskarn-batch: line 7, column n: INPUT ERROR (  Sample size of the normative sample:  "
        "2.500  ) The value for sample size must be an integer greater than 2.\n"
        "veskarn-batch: line 8: 4 fields, the header has 9\n";
    EXPECT_EQ(result.Err, expectedErrors);
}

// Rows computed side by side come out as one thread writes them: the same
// output, the same error lines in the same order, the same exit status, also
// when a library error, refused rows and a broken last line are among them.
TEST_F(BatchCommand, EveryNumberOfJobsWritesTheSameBytes) {
    std::string csv = "id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y,test\n";
    for (int i = 0; i < 300; ++i) {
        // Runs from 5 to 194, so the sample size stays above the smallest one accepted.
        const int n = 5 + (i * 37) % 190;
        // Both scores lie between -4.0 and 4.0 standard deviations from the mean, in steps of 0.1;
        // at i = 0 both are -4.0.
        const double zx = ((i * 13) % 81 - 40) / 10.0;
        const double zy = ((i * 29) % 81 - 40) / 10.0;
        csv += "p" + std::to_string(i) + ",100,15,50,10," + std::to_string((i % 17) / 20.0) + "," +
               std::to_string(n) + "," + std::to_string(100 + 15 * zx) + "," +
               std::to_string(50 + 10 * zy) + "," + (i % 2 ? "udt" : "rsdt") + "\n";
        // Refused rows come after i = 7, 57, 107 and so on, spread through the input so that they
        // fall among rows computed on different threads.
        if (i % 50 == 7)
            csv += "bad" + std::to_string(i) + ",100,0,50,10,.5,20,90,45,udt\n";
        // A score of 999999 with a standard deviation of .00001 is about 1e11 deviations from the
        // mean. It passes the input checks and fails only inside the computation.
        if (i % 90 == 11)
            csv += "far" + std::to_string(i) + ",0,.00001,0,1,0,20,999999,0,rsdt\n";
    }
    // The second tail opens a quote that is never closed. It turns status 1, for the refused rows,
    // into status 2, and the output of the rows before it must still not depend on the number of
    // jobs.
    for (const std::string& tail : {std::string(), std::string("q,1,2,3,4,.5,6,7,\"8\n")}) {
        for (const char* format : {"report", "csv"}) {
            const std::string common = std::string("--format ") + format + " --jobs ";
            const RunResult one = Run(common + "1", csv + tail);
            EXPECT_EQ(one.Status, tail.empty() ? 1 : 2);
            EXPECT_NE(one.Err.find("noncentrality is too large"), std::string::npos) << one.Err;
            for (const char* jobs : {"2", "7"}) {
                const RunResult many = Run(common + jobs, csv + tail);
                EXPECT_EQ(many.Status, one.Status) << format << " jobs " << jobs;
                EXPECT_EQ(many.Out, one.Out) << format << " jobs " << jobs;
                EXPECT_EQ(many.Err, one.Err) << format << " jobs " << jobs;
            }
        }
    }
}

TEST_F(BatchCommand, ExitStatusTwoForUnusableCommandLinesAndFiles) {
    struct Case {
        const char* name;
        std::string args;
        std::string input;
        std::string errorPart;
    };
    const fs::path readOnly = dir_ / "locked";
    fs::create_directories(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    const bool canWriteAnyway = ::access(readOnly.c_str(), W_OK) == 0; // root ignores modes

    std::vector<Case> cases = {
        {"unknown option", "--colour", "", "unknown option --colour"},
        {"bad test", "--test abc", "", "--test takes rsdt or udt"},
        {"bad format", "--format xml", "", "--format takes report or csv"},
        {"missing value", "--notes", "", "--notes needs a value"},
        {"two inputs", "a.csv b.csv", "", "only one INPUT"},
        {"missing input", "'" + (dir_ / "nope.csv").string() + "'", "", "there is no such file"},
        {"missing column", "", "mean_x,sd_x,mean_y,sd_y,r,n,case_x\n", "no column \"case_y\""},
        {"unclosed quote", "", "1,2,3,4,5,6,7,\"8\n", "not closed"},
        {"no jobs", "--jobs 0", "", "--jobs takes a whole number from 1 to 256"},
        {"jobs not a number", "-j two", "", "--jobs takes a whole number from 1 to 256"},
        {"no jobs, attached", "-j0", "", "--jobs takes a whole number from 1 to 256"},
        {"charts folder is a file", "--charts '" + (dir_ / "a-file").string() + "'",
         Row(kFirstExample), "cannot write charts in"},
    };
    WriteFile(dir_ / "a-file", "");
    if (!canWriteAnyway) {
        cases.push_back({"read-only output", "-o '" + (readOnly / "out.txt").string() + "'",
                         Row(kFirstExample), "may not be written in"});
    }
    for (const Case& c : cases) {
        const RunResult result = Run(c.args, c.input);
        EXPECT_EQ(result.Status, 2) << c.name;
        EXPECT_NE(result.Err.find(c.errorPart), std::string::npos) << c.name << ": " << result.Err;
        EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << c.name;
    }
}

TEST_F(BatchCommand, InputWithoutPatientRowsWarns) {
    const std::string header = "mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y\n";
    // Header only, comments and blank lines only, and no bytes at all must be treated alike: a
    // warning, yet status 0.
    for (const std::string& input : {header, std::string("# no patients yet\n\n"), std::string()}) {
        const RunResult report = Run("", input);
        EXPECT_EQ(report.Status, 0);
        EXPECT_EQ(report.Out, "");
        EXPECT_EQ(report.Err,
                  "veskarn-batch: warning: standard input holds no patient rows (only a "
                  "header, blank lines or comments)\n");
        // The table keeps its header row.
        const RunResult table = Run("--format csv", input);
        EXPECT_EQ(table.Status, 0);
        EXPECT_EQ(table.Out.substr(0, 8), "id,test,");
        // One line break in the table, so the header row is there and no data row follows it.
        EXPECT_EQ(std::count(table.Out.begin(), table.Out.end(), '\n'), 1);
        EXPECT_EQ(table.Err, report.Err);
    }
}

TEST_F(BatchCommand, FailedOutputLeavesTheOldFileAlone) {
    const fs::path output = dir_ / "reports.txt";
    WriteFile(output, "old results\r\n");
    // A header with one column lacks the rest, so the run fails with status 2 after the output
    // path is already known.
    const RunResult result = Run("-o '" + output.string() + "'", "mean_x\n");
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(ReadFile(output), "old results\r\n");
    EXPECT_FALSE(fs::exists(dir_ / "reports.txt.part"));
}

TEST_F(BatchCommand, HelpAndVersion) {
    const RunResult help = Run("--help");
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("Usage: veskarn-batch"), std::string::npos);
    for (const char* refusal : {"as many fields as the header", "UTF-16", "not be the input file"})
        EXPECT_NE(help.Out.find(refusal), std::string::npos) << refusal;
    const RunResult version = Run("--version");
    EXPECT_EQ(version.Status, 0);
    // rfind with position 0 tests whether the text starts with this prefix.
    EXPECT_EQ(version.Out.rfind("veskarn-batch ", 0), 0u);
}

TEST_F(BatchCommand, NeverTouchesTheControlDataFile) {
    const fs::path beside = fs::path(VESKARN_BATCH_EXE).parent_path() / "veskarn.txt";
    // The file may or may not be there beforehand, so its state is recorded first: if absent it
    // must stay absent, if present its bytes must stay the same.
    const bool existed = fs::exists(beside);
    const std::string before = existed ? ReadFile(beside) : "";
    ASSERT_EQ(Run("", Row(kFirstExample)).Status, 0);
    EXPECT_EQ(fs::exists(beside), existed);
    if (existed) {
        EXPECT_EQ(ReadFile(beside), before);
    }
}

} // namespace
