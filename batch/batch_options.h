// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The batch command's command line: its options, their parsing, and the
// --help and --version texts.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyses/registry.h"
#include "analysis/statistics.h"
#include "montecarlo/bayes_estimates.h"

namespace batch {

enum class OutputFormat { Report, Csv };

// How the table writes its numbers: as the report prints them (with a point),
// or as the raw doubles, in the shortest text that reads back to each.
enum class NumberStyle { Printed, Full };

struct BatchOptions {
    std::string Analysis = analyses::kDefaultAnalysis; // --analysis: the analysis of every row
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
    montecarlo::BayesOptions Bayes;
    // --iterations given: only then does an analysis get it as its option
    // "iterations"; otherwise each analysis takes its own default (the same
    // as Bayes's for the two-test analysis, fewer for a costlier one).
    bool IterationsGiven = false;
    bool ShowHelp = false;
    bool ShowVersion = false;
    bool ListAnalyses = false; // --list-analyses
    std::string Describe;      // --describe NAME: the analysis's columns and their meaning
    std::string Template;      // --template NAME: a header and one example row
};

// A command line that cannot be used; the message is one line.
class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// args excludes the program name. Throws UsageError.
BatchOptions ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();
// What --list-analyses, --describe or --template asks for.
std::string AnalysisText(const BatchOptions& options);
std::string VersionText();

// The number of worker threads `options` asks for (one per core by default).
int WorkerCount(const BatchOptions& options);

// The analysis's options as the command line sets them (--bayes, --prior,
// --iterations, --seed), by option name.
std::map<std::string, std::string> OptionTexts(const BatchOptions& options);

} // namespace batch
