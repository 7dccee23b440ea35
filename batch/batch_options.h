// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The batch command's command line: its options, their parsing, and the
// --help and --version texts.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyses/registry.h"
#include "numerics/work_control.h"

namespace batch {

enum class OutputFormat { Report, Csv };

// How the table writes its numbers: as the report prints them (with a point),
// or as the raw doubles, in the shortest text that reads back to each.
enum class NumberStyle { Printed, Full };

struct BatchOptions {
    std::string Analysis = analyses::kDefaultAnalysis; // --analysis: the analysis of every row
    OutputFormat Format = OutputFormat::Report;
    NumberStyle Numbers = NumberStyle::Printed;
    std::vector<std::string> NotesLines;
    std::string InputPath;  // empty or "-": standard input
    std::string OutputPath; // empty or "-": standard output
    std::string ChartsDir;  // empty: no charts; else one SVG per good row there
    int Jobs = 0;           // rows computed at once; 0: one per core
    // The analysis's options by declared name, their texts as given
    // (--iterations 2000: {"iterations", "2000"}; a flag alone, --bayes:
    // {"bayes", "on"}). An option left out takes the analysis's own default.
    // Each row is computed on one thread, so that its draws depend only on
    // the seed and its values.
    std::map<std::string, std::string> AnalysisOptions;
    // The defaults of inputs that have one, by input name (--test udt:
    // {"test", "udt"}): the text of every row that leaves that cell blank or
    // has no such column.
    std::map<std::string, std::string> InputDefaults;
    bool ShowHelp = false;
    bool ShowVersion = false;
    bool ListAnalyses = false; // --list-analyses
    std::string Describe;      // --describe NAME: the analysis's columns and their meaning
    std::string Template;      // --template NAME: a header and one example row
    // Not from the command line: what watches the rows' costly steps (the
    // progress line on a terminal); null when nothing does.
    numerics::WorkControl* Work = nullptr;
};

// A command line that cannot be used; the message is one line.
class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// args excludes the program name. Besides the command's own options, every
// option the chosen analysis declares, and every input of it that has a
// default, is taken as --NAME VALUE or --NAME=VALUE (a flag also as --NAME
// alone, meaning on), wherever --analysis stands on the line, and checked
// against its declaration. Throws UsageError.
BatchOptions ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();
// What --list-analyses, --describe or --template asks for.
std::string AnalysisText(const BatchOptions& options);
std::string VersionText();

// The number of worker threads `options` asks for (one per core by default).
int WorkerCount(const BatchOptions& options);

} // namespace batch
