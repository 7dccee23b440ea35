// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The batch command's command line: its options, their parsing, and the
// --help and --version texts.

#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/bayes_estimates.h"
#include "analysis/statistics.h"

namespace batch {

enum class OutputFormat { Report, Csv };

// How the table writes its numbers: as the report prints them (with a point),
// or as the raw doubles, in the shortest text that reads back to each.
enum class NumberStyle { Printed, Full };

struct BatchOptions {
    analysis::DifferenceTest Test = analysis::DifferenceTest::Rsdt;
    OutputFormat Format = OutputFormat::Report;
    NumberStyle Numbers = NumberStyle::Printed;
    std::vector<std::string> NotesLines;
    std::string InputPath;  // empty or "-": standard input
    std::string OutputPath; // empty or "-": standard output
    std::string ChartsDir;  // empty: no charts; else one SVG per good row there
    int Jobs = 0;           // rows computed at once; 0: one per core
    // --bayes: the Bayesian estimates' section in each report and their
    // columns in the table, with Bayes's iterations, seed and prior. Each
    // row is computed on one thread (Bayes.Threads stays 1), so that its
    // draws depend only on the seed and its inputs.
    bool WithBayes = false;
    analysis::BayesOptions Bayes;
    bool ShowHelp = false;
    bool ShowVersion = false;
};

// A command line that cannot be used; the message is one line.
class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// args excludes the program name. Throws UsageError.
BatchOptions ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();
std::string VersionText();

// The number of worker threads `options` asks for (one per core by default).
int WorkerCount(const BatchOptions& options);

// "rsdt" or "udt" in any letter case, blanks around allowed (--test and the
// test column); false, `test` unchanged, for anything else.
bool ParseTestName(const std::string& text, analysis::DifferenceTest& test);

} // namespace batch
