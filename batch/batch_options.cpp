// SPDX-License-Identifier: BSD-3-Clause
#include "batch/batch_options.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <thread>
#include <utility>

#include "analyses/description.h"
#include "batch/analysis_settings.h"
#include "batch/cell_text.h"
#include "batch/message_text.h"
#include "dissociation/vocabulary.h"

#ifndef VESKARN_VERSION
#define VESKARN_VERSION "0"
#endif

namespace batch {

namespace {

// More threads than this would only wait for each other.
constexpr int kMaxJobs = 256;

// The value of an option that takes one of a few names, in any letter case.
template <typename T>
T Choose(const std::string& option, const std::string& text,
         std::initializer_list<std::pair<const char*, T>> choices) {
    const std::string name = Lower(text);
    std::string names;
    for (const auto& [choice, value] : choices) {
        if (name == choice)
            return value;
        names += (names.empty() ? "" : " or ") + std::string(choice);
    }
    throw UsageError(option + " takes " + names);
}

} // namespace

int WorkerCount(const BatchOptions& options) {
    if (options.Jobs > 0) {
        return options.Jobs;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

std::string UsageText() {
    return "Usage: veskarn-batch [--analysis NAME] [--format report|csv]\n"
           "                     [--numbers printed|full] [--notes TEXT] [--jobs N]\n"
           "                     [--NAME VALUE ...] [-o OUTPUT] [--charts DIR] [INPUT]\n"
           "       veskarn-batch --list-analyses | --describe NAME | --template NAME\n"
           "\n"
           "Runs an analysis (by default the worksheet's, \"dissociation\") for every\n"
           "patient (one CSV row each) against the control sample given in the same row.\n"
           "\n"
           "INPUT is a comma-separated file (standard input when absent or \"-\"). A header\n"
           "row names the columns mean_x, sd_x, mean_y, sd_y, r, n, case_x, case_y\n"
           "(required) and id, test (optional), in any order; without a header the eight\n"
           "required columns come in that order. Blank lines and lines starting with #\n"
           "are skipped.\n"
           "\n"
           "  --analysis NAME       the analysis of every row (default dissociation); its\n"
           "                        input and output columns: --describe NAME\n"
           "  --list-analyses       list the analyses by name\n"
           "  --describe NAME       the analysis's input columns, options and output\n"
           "                        columns, with their meaning\n"
           "  --template NAME       a CSV header and one example row for the analysis\n"
           "  --format report|csv   the results window's report text (default) or a table\n"
           "  --numbers printed|full  the table's numbers: as the report prints them\n"
           "                        (default: z and t with 3 decimals, p with 5,\n"
           "                        percentages and limits with 6, always with a point),\n"
           "                        or the full raw doubles, to check or reproduce\n"
           "  --notes TEXT          a notes line for every report (repeatable)\n"
           "  -o OUTPUT             write to OUTPUT instead of standard output\n"
           "  --charts DIR          also draw each good row's chart as DIR/NAME.svg, NAME\n"
           "                        the row's id (other characters than letters, digits,\n"
           "                        '.', '-' and '_' made '_') or line<N>; DIR is made\n"
           "                        when missing\n"
           "  --jobs N, -j N        compute N rows at once (default: one per core);\n"
           "                        the output is the same for every N\n"
           "  --help                show this text\n"
           "  --version             show the version\n"
           "  --NAME VALUE          an option of the analysis, the same for every row\n"
           "                        (also --NAME=VALUE; an on/off option alone, such as\n"
           "                        --bayes, means on); an input column with a default,\n"
           "                        such as test, given so is the default of the rows\n"
           "                        that leave it blank. --describe NAME lists them\n"
           "\n"
           "The options of the first analysis (dissociation):\n"
           "  --test rsdt|udt       difference test for rows without a test column\n"
           "                        (default rsdt: revised standardized difference test)\n"
           "  --bayes               add the Bayesian estimates (Monte Carlo): the section\n"
           "                        BAYESIAN ESTIMATES in each report, and in the table\n"
           "                        the columns bayes_deficit_x_*, bayes_deficit_y_*,\n"
           "                        bayes_difference_* (p, percent, lower, upper, z_lower,\n"
           "                        z_upper) and bayes_verdict; a cell is empty where an\n"
           "                        estimate is not available. Each row's draws depend\n"
           "                        only on the seed and the row's values\n"
           "  --iterations N        Monte Carlo iterations, 1 to 10000000 (default 1000000)\n"
           "  --seed S              the generator's seed, 0 to 18446744073709551615\n"
           "                        (default 1)\n"
           "  --prior calibrated|standard  the difference test's prior (default calibrated)\n"
           "\n"
           "Every row must have as many fields as the header (eight without a header):\n"
           "a decimal comma without quotes splits a number in two. Each value must hold\n"
           "a digit and no blank inside, so \"-\", \".\" or \"1 2\" is not taken as a number.\n"
           "Such rows are reported and skipped; the others go on. The file is UTF-8 or\n"
           "plain text (a UTF-8 byte-order mark is skipped); a UTF-16 or UTF-32 file is\n"
           "refused: save it as UTF-8 CSV.\n"
           "\n"
           "The report output gives one report per row, in the rows' order, as the\n"
           "results window would save them. The report of a row with an id (an id\n"
           "column, not blank) names it as the first line of its notes, \"Patient: ID\",\n"
           "before the --notes lines (an id too long for the notes' 250 characters is\n"
           "cut, with a warning). A row that is refused or fails leaves in its place\n"
           "\"Line N (ID) was not computed: \" and the message that standard error gives.\n"
           "Each chart of --charts names its row's id the same way, whatever the format.\n"
           "\n"
           "OUTPUT is written in full to a new temporary file beside it and renamed over\n"
           "it only at the end, so a failed or stopped run (Ctrl+C, kill) leaves an old\n"
           "OUTPUT as it was. OUTPUT may not be the input file, nor a file that is\n"
           "read-only. A device or FIFO (such as /dev/null) is written as it is; a\n"
           "replaced file keeps its permissions.\n"
           "\n"
           "The raw values (--numbers full): z, t and df are as exact as double arithmetic\n"
           "allows. p values come from the program's t routine, accurate to about 1e-9\n"
           "absolute, so a raw p below about 1e-9 means only \"smaller than 1e-9\".\n"
           "Percentages are accurate to about 1e-7 percentage points; confidence limits\n"
           "lie within about 3e-5 percentage points of the exact limits.\n"
           "\n"
           "Exit status: 0 all rows done, 1 some rows failed (reported on standard error),\n"
           "2 the command line or a file could not be used.\n";
}

std::string AnalysisText(const BatchOptions& options) {
    if (!options.Describe.empty())
        return analyses::Description(*analyses::FindAnalysis(options.Describe));
    if (!options.Template.empty())
        return analyses::TemplateCsv(*analyses::FindAnalysis(options.Template));
    return analyses::AnalysesList();
}

std::string VersionText() {
    return std::string("veskarn-batch ") + VESKARN_VERSION + "\n";
}

namespace {

// One command-line word as an option: "--name=value", "-j4" and "-oFILE"
// carry their value; anything else is the name alone.
struct Argument {
    std::string Name;
    std::string Value;
    bool HasValue = false;
};

Argument SplitArgument(const std::string& arg) {
    Argument split{arg, {}, false};
    if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
        const auto eq = arg.find('=');
        if (eq != std::string::npos)
            split = {arg.substr(0, eq), arg.substr(eq + 1), true};
    } else if (arg.size() > 2 && arg[0] == '-' && (arg[1] == 'j' || arg[1] == 'o')) {
        // A short option's value may follow it at once, as usual: "-j4".
        split = {arg.substr(0, 2), arg.substr(2), true};
    }
    return split;
}

// The command's options that take no value; false for any other name. A
// value given to one ("--help=x") is passed over, as it always was.
bool IsCommandFlag(const std::string& name) {
    return name == "--help" || name == "-h" || name == "--version" || name == "--list-analyses";
}

bool SetFlag(BatchOptions& options, const std::string& name) {
    if (name == "--help" || name == "-h")
        options.ShowHelp = true;
    else if (name == "--version")
        options.ShowVersion = true;
    else if (name == "--list-analyses")
        options.ListAnalyses = true;
    else
        return false;
    return true;
}

// The command's options that take a value.
bool TakesValue(const std::string& name) {
    static const char* const kNames[] = {"--format",   "--numbers",  "--notes",   "-o",
                                         "--output",   "--charts",   "--jobs",    "-j",
                                         "--analysis", "--describe", "--template"};
    for (const char* known : kNames)
        if (name == known)
            return true;
    return false;
}

const analyses::Analysis& AnalysisNamed(const std::string& name) {
    const analyses::Analysis* analysis = analyses::FindAnalysis(name);
    if (analysis == nullptr)
        throw UsageError("there is no analysis \"" + name + "\" (--list-analyses lists them)");
    return *analysis;
}

// Sets the command's option `name` (one that TakesValue) to `value`; throws
// UsageError for a value it cannot use.
void SetValue(BatchOptions& options, const std::string& name, const std::string& value) {
    if (name == "--format") {
        options.Format = Choose<OutputFormat>(
            name, value, {{"report", OutputFormat::Report}, {"csv", OutputFormat::Csv}});
    } else if (name == "--numbers") {
        options.Numbers = Choose<NumberStyle>(
            name, value, {{"printed", NumberStyle::Printed}, {"full", NumberStyle::Full}});
    } else if (name == "--notes") {
        // A line of the report as typed: a control character in it (a line
        // break, an escape sequence) would break the report's lines or
        // recolour the terminal it is shown on.
        options.NotesLines.push_back(Escaped(value));
    } else if (name == "-o" || name == "--output") {
        options.OutputPath = value;
    } else if (name == "--charts") {
        if (value.empty())
            throw UsageError("--charts needs a folder");
        options.ChartsDir = value;
    } else if (name == "--jobs" || name == "-j") {
        std::uint64_t jobs = 0;
        if (!numerics::ParseWholeNumber(value, 1, kMaxJobs, jobs))
            throw UsageError("--jobs takes a whole number from 1 to " + std::to_string(kMaxJobs));
        options.Jobs = static_cast<int>(jobs);
    } else if (name == "--analysis") {
        options.Analysis = AnalysisNamed(value).Name;
    } else if (name == "--describe") {
        options.Describe = AnalysisNamed(value).Name;
    } else if (name == "--template") {
        options.Template = AnalysisNamed(value).Name;
    }
}

bool IsInputWord(const std::string& arg) {
    return arg == "-" || arg.empty() || arg[0] != '-';
}

// The analysis the line names (the last --analysis wins), read before the
// rest so that its options may come first. A word after any other option
// that is not the command's may be that option's value ("--seed -1"),
// unless it starts with "--".
std::string ChosenAnalysis(const std::vector<std::string>& args) {
    std::string chosen = analyses::kDefaultAnalysis;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--")
            break;
        if (IsInputWord(args[i]))
            continue;
        const Argument option = SplitArgument(args[i]);
        const bool next = !option.HasValue && i + 1 < args.size();
        if (option.Name == "--analysis" && (option.HasValue || next))
            chosen = AnalysisNamed(option.HasValue ? option.Value : args[++i]).Name;
        else if (TakesValue(option.Name))
            i += next ? 1 : 0;
        else if (!IsCommandFlag(option.Name) && next && args[i + 1].rfind("--", 0) != 0)
            ++i;
    }
    return chosen;
}

// The chosen analysis's setting at args[i] (its option, or an input with a
// default); returns the index of the last word it took.
std::size_t SetAnalysisArgument(BatchOptions& options, const Argument& option,
                                const std::vector<std::string>& args, std::size_t i) {
    const std::string name = option.Name.substr(2);
    const analyses::InputSpec* declared = FindSetting(AnalysisNamed(options.Analysis), name);
    std::string value;
    if (option.HasValue) {
        value = option.Value;
    } else if (declared != nullptr && IsFlag(*declared)) {
        // A flag alone means on; "--bayes off" says which.
        const bool said = i + 1 < args.size() &&
                          (Lower(Trim(args[i + 1])) == "on" || Lower(Trim(args[i + 1])) == "off");
        value = said ? args[++i] : "on";
    } else if (declared != nullptr) {
        if (i + 1 >= args.size())
            throw UsageError("option " + option.Name + " needs a value");
        value = args[++i];
    }
    SetAnalysisSetting(options, name, value);
    return i;
}

} // namespace

namespace {

BatchOptions ReadCommandLine(const std::vector<std::string>& args);

} // namespace

BatchOptions ParseCommandLine(const std::vector<std::string>& args) {
    try {
        return ReadCommandLine(args);
    } catch (const UsageError& e) {
        // The words quoted as typed: a line break or an escape sequence in
        // one would break the message's one line or recolour the terminal.
        throw UsageError(EchoedSafely(e.what(), args));
    }
}

namespace {

BatchOptions ReadCommandLine(const std::vector<std::string>& args) {
    BatchOptions options;
    options.Analysis = ChosenAnalysis(args);
    bool inputSeen = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || IsInputWord(arg)) {
            if (inputSeen)
                throw UsageError("only one INPUT file may be given");
            options.InputPath = arg;
            inputSeen = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const Argument option = SplitArgument(arg);
        if (SetFlag(options, option.Name))
            continue;
        if (TakesValue(option.Name)) {
            if (!option.HasValue && i + 1 >= args.size())
                throw UsageError("option " + option.Name + " needs a value");
            SetValue(options, option.Name, option.HasValue ? option.Value : args[++i]);
        } else if (option.Name.rfind("--", 0) == 0) {
            i = SetAnalysisArgument(options, option, args, i);
        } else {
            throw UsageError("unknown option " + option.Name);
        }
    }
    if (const auto refused = CheckAnalysisSettings(options))
        throw UsageError(SettingMessage(AnalysisNamed(options.Analysis), *refused));
    return options;
}

} // namespace

} // namespace batch
