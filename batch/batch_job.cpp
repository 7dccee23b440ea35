#include "batch/batch_job.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <initializer_list>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

#include "analysis/analysis_run.h"
#include "analysis/probability.h"
#include "analysis/report.h"
#include "analysis/trim.h"
#include "batch/csv_reader.h"
#include "distrib/errors.h"
#include "input/field_reading.h"
#include "input/field_table.h"
#include "input/program_identity.h"

#ifndef VESKARN_VERSION
#define VESKARN_VERSION "0"
#endif

namespace batch {

namespace {

constexpr int kRequiredColumns = input::kFieldCount;

// More threads than this would only wait for each other.
constexpr int kMaxJobs = 256;

// Rows read ahead per worker before the block is computed and written.
constexpr std::size_t kRowsPerWorker = 64;

using analysis::Trim;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Message boxes break their text over lines; an error line holds it on one.
std::string Flatten(const std::string& message) {
    std::string flat;
    bool lastWasBreak = false;
    for (const char c : message) {
        if (c == '\r' || c == '\n') {
            if (!lastWasBreak && !flat.empty()) {
                flat += ' ';
            }
            lastWasBreak = true;
        } else {
            flat += c;
            lastWasBreak = false;
        }
    }
    while (!flat.empty() && flat.back() == ' ') {
        flat.pop_back();
    }
    return flat;
}

bool StartsWithNumber(const std::string& field) {
    const std::string trimmed = Trim(field);
    if (trimmed.empty()) {
        return false;
    }
    const unsigned char c = static_cast<unsigned char>(trimmed[0]);
    return std::isdigit(c) || c == '-' || c == '.' || c == '+';
}

bool ParseTestName(const std::string& text, analysis::DifferenceTest& test) {
    const std::string name = Lower(Trim(text));
    if (name == "rsdt") {
        test = analysis::DifferenceTest::Rsdt;
        return true;
    }
    if (name == "udt") {
        test = analysis::DifferenceTest::Udt;
        return true;
    }
    return false;
}

const char* TestName(analysis::DifferenceTest test) {
    return test == analysis::DifferenceTest::Udt ? "udt" : "rsdt";
}

const char* VerdictName(analysis::DissociationVerdict verdict) {
    switch (verdict) {
    case analysis::DissociationVerdict::Strong:
        return "strong";
    case analysis::DissociationVerdict::Classical:
        return "classical";
    case analysis::DissociationVerdict::Neither:
        break;
    }
    return "neither";
}

std::string CsvQuote(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Where each column stands in a row.
struct ColumnLayout {
    std::array<std::size_t, kRequiredColumns> Required{};
    int Id = -1;
    int Test = -1;
    std::size_t Width = kRequiredColumns; // the fields every row must have
    bool FromHeader = false;
};

ColumnLayout LayoutFromHeader(const CsvRecord& header) {
    std::map<std::string, std::size_t> positions;
    for (std::size_t i = 0; i < header.Fields.size(); ++i) {
        const std::string name = Lower(Trim(header.Fields[i]));
        if (name.empty()) {
            continue;
        }
        if (!positions.emplace(name, i).second) {
            throw InputError("line " + std::to_string(header.LineNumber) + ": the column \"" +
                             name + "\" is named twice");
        }
    }
    ColumnLayout layout;
    // A row with a field more or less than the header has lost its place: a
    // decimal comma without quotes splits a number in two and shifts the
    // columns after it.
    layout.Width = header.Fields.size();
    layout.FromHeader = true;
    for (int k = 0; k < kRequiredColumns; ++k) {
        const char* column = input::kFields[static_cast<std::size_t>(k)].Column;
        const auto found = positions.find(column);
        if (found == positions.end()) {
            throw InputError("line " + std::to_string(header.LineNumber) +
                             ": the header has no column \"" + column + "\"");
        }
        layout.Required[static_cast<std::size_t>(k)] = found->second;
    }
    if (const auto id = positions.find("id"); id != positions.end()) {
        layout.Id = static_cast<int>(id->second);
    }
    if (const auto test = positions.find("test"); test != positions.end()) {
        layout.Test = static_cast<int>(test->second);
    }
    return layout;
}

ColumnLayout HeaderlessLayout() {
    ColumnLayout layout;
    for (std::size_t k = 0; k < layout.Required.size(); ++k) {
        layout.Required[k] = k;
    }
    return layout;
}

void WriteCsvHeader(std::ostream& out) {
    out << "id,test,z_x,z_y,df,difference_t,difference_p,discrepancy_percent,"
           "discrepancy_lower,discrepancy_upper,deficit_x_t,deficit_x_p,"
           "deficit_x_percent_below,deficit_x_lower,deficit_x_upper,deficit_y_t,"
           "deficit_y_p,deficit_y_percent_below,deficit_y_lower,deficit_y_upper,verdict\r\n";
}

// The report's own formats: z and t with 3 decimals, p with 5, percentages
// and their limits with 6; each cell is the text of the report's line.
constexpr int kZDecimals = 3;
constexpr int kTDecimals = 3;
constexpr int kPDecimals = 5;
constexpr int kPercentDecimals = 6;

void WriteCsvRow(std::ostream& out, const std::string& id, analysis::DifferenceTest test,
                 const analysis::AnalysisResults& r, NumberStyle style) {
    const auto num = [style](double v, int decimals) {
        return style == NumberStyle::Full ? ShortestRoundTrip(v)
                                          : analysis::FormatFixed(v, decimals, '.');
    };
    const bool udt = test == analysis::DifferenceTest::Udt;
    out << CsvQuote(id) << ',' << TestName(test) << ',' << num(r.ZScoreX, kZDecimals) << ','
        << num(r.ZScoreY, kZDecimals) << ',' << r.TestDf << ',' << num(r.DifferenceT, kTDecimals)
        << ',' << num(r.DifferenceP, kPDecimals) << ','
        << num(r.DiscrepancyPercent, kPercentDecimals) << ','
        << (udt ? num(r.DiscrepancyLower, kPercentDecimals) : std::string()) << ','
        << (udt ? num(r.DiscrepancyUpper, kPercentDecimals) : std::string());
    for (const analysis::DeficitTest* d : {&r.DeficitX, &r.DeficitY}) {
        out << ',' << num(d->T, kTDecimals) << ',' << num(d->P, kPDecimals) << ','
            << num(d->PercentBelow, kPercentDecimals) << ',' << num(d->Lower, kPercentDecimals)
            << ',' << num(d->Upper, kPercentDecimals);
    }
    out << ',' << VerdictName(r.Verdict) << "\r\n";
}

// One data row on its way through: read and checked on the calling thread,
// computed on a worker, written on the calling thread in input order.
struct RowWork {
    std::size_t Line = 0;
    // A row refused before any computation: its column (may be empty) and message.
    bool Refused = false;
    std::string RefusedColumn;
    std::string RefusedMessage;

    analysis::AnalysisRequest Request;
    std::string Id;

    // What the computation left.
    analysis::AnalysisResults Results;
    std::vector<std::string> Warnings;
    std::string Error;        // a library error: the row fails
    std::exception_ptr Fault; // anything else ends the run, as it always has
};

void ComputeRow(RowWork& row) {
    if (row.Refused) {
        return;
    }
    // The hook is the computing thread's own: warnings stay with their row.
    analysis::ScopedWarningHook warnings(
        [&row](const std::string& text) { row.Warnings.push_back(text); });
    try {
        row.Results = analysis::ComputeResults(row.Request.Inputs);
    } catch (const distrib::ArgumentError& e) {
        row.Error = e.what();
    } catch (const distrib::FloatingPointError& e) {
        row.Error = e.what();
    } catch (...) {
        row.Fault = std::current_exception();
    }
}

// A fixed set of threads that computes a block of rows; the calling thread
// works on the block too, so one job means no extra thread at all.
class WorkerPool {
  public:
    explicit WorkerPool(int threads) {
        for (int i = 1; i < threads; ++i) {
            helpers_.emplace_back([this] { Serve(); });
        }
    }

    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& helper : helpers_) {
            helper.join();
        }
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Returns when every row of `rows` is computed.
    void Compute(std::vector<RowWork>& rows) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            rows_ = &rows;
            next_ = 0;
            ++generation_;
        }
        wake_.notify_all();
        Drain(rows);
        std::unique_lock<std::mutex> lock(mutex_);
        // Helpers that took part have left the block once busy_ is back to 0.
        idle_.wait(lock, [this] { return busy_ == 0; });
        rows_ = nullptr;
    }

  private:
    void Drain(std::vector<RowWork>& rows) {
        for (std::size_t i = next_++; i < rows.size(); i = next_++) {
            ComputeRow(rows[i]);
        }
    }

    void Serve() {
        unsigned seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) {
                return;
            }
            seen = generation_;
            std::vector<RowWork>* rows = rows_;
            if (rows == nullptr) {
                continue; // woke after the block was done
            }
            ++busy_;
            lock.unlock();
            Drain(*rows);
            lock.lock();
            if (--busy_ == 0) {
                idle_.notify_all();
            }
        }
    }

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<RowWork>* rows_ = nullptr;
    std::atomic<std::size_t> next_{0};
    unsigned generation_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
};

// Texts the worksheet's parser reads as a number but a table means as a
// missing value or holds by a slip: no digit at all ("-", ".", "-.") or a
// blank between characters ("1 2", which the worksheet reads as 12). Blanks
// around the number are fine.
bool IsLooseNumber(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    const std::string_view inner = text.substr(first, last - first + 1);
    return inner.find(' ') != std::string_view::npos ||
           inner.find_first_of("0123456789") == std::string_view::npos;
}

// One of the eight values: the worksheet's reading, except that a cell of
// blanks is empty and a loose number is refused (the message is set, the
// reading has no value) before its range is checked.
input::FieldReading ReadBatchField(int index, const std::string& text, std::string& looseMessage) {
    const input::FieldSpec& field = input::kFields[static_cast<std::size_t>(index)];
    input::FieldReading reading;
    if (text.find_first_not_of(' ') == std::string::npos) {
        reading.Error = input::FieldError{input::FieldProblem::Empty, field.Caption, {}, 0};
        return reading;
    }
    reading = input::ParseFieldText(text, field.Caption);
    if (!reading.Ok())
        return reading;
    if (IsLooseNumber(text)) {
        looseMessage = std::string(field.Column) + ": '" + text + "' is not a number";
        return reading;
    }
    reading.Error = input::CheckRange(field.Check, field.Caption, reading.Value);
    return reading;
}

// Reads one data row: its test, its eight values through the worksheet's
// own field routines, and its id. A row that cannot be used is marked refused
// with its column and message.
RowWork ReadRow(const CsvRecord& record, const ColumnLayout& layout, const BatchOptions& options) {
    RowWork row;
    row.Line = record.LineNumber;
    const auto refuse = [&row](const std::string& column, const std::string& text) {
        row.Refused = true;
        row.RefusedColumn = column;
        row.RefusedMessage = text;
        return row;
    };
    if (record.Fields.size() != layout.Width) {
        return refuse("",
                      std::to_string(record.Fields.size()) + " fields, " +
                          (layout.FromHeader ? "the header has " : "a file without a header has ") +
                          std::to_string(layout.Width));
    }

    analysis::AnalysisRequest& request = row.Request;
    request.ProgramTitle = input::kProgramTitle;
    request.NotesLines = options.NotesLines;
    request.Inputs.Test = options.Test;
    if (layout.Test >= 0 && static_cast<std::size_t>(layout.Test) < record.Fields.size()) {
        const std::string& testText = record.Fields[static_cast<std::size_t>(layout.Test)];
        if (!Trim(testText).empty() && !ParseTestName(testText, request.Inputs.Test)) {
            return refuse("test", "the test must be rsdt or udt, not \"" + testText + "\"");
        }
    }

    std::array<double, input::kFieldCount> values{};
    for (int k = 0; k < kRequiredColumns; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        const input::FieldSpec& field = input::kFields[ku];
        const std::string& text = record.Fields[layout.Required[ku]];
        std::string looseMessage;
        const input::FieldReading reading = ReadBatchField(k, text, looseMessage);
        if (!looseMessage.empty()) {
            return refuse("", looseMessage);
        }
        if (!reading.Ok()) {
            return refuse(field.Column, Flatten(input::MessageFor(*reading.Error)));
        }
        values[ku] = reading.Value;
        request.Fields[ku] = analysis::InputField{true, field.Caption, text};
    }
    request.Inputs = input::InputsFromFieldValues(values, request.Inputs.Test);

    if (options.Format == OutputFormat::Csv || !options.ChartsDir.empty()) {
        if (layout.Id >= 0 && static_cast<std::size_t>(layout.Id) < record.Fields.size()) {
            row.Id = record.Fields[static_cast<std::size_t>(layout.Id)];
        }
        if (Trim(row.Id).empty()) {
            row.Id = std::to_string(record.LineNumber);
        }
    }
    return row;
}

} // namespace

int WorkerCount(const BatchOptions& options) {
    if (options.Jobs > 0) {
        return options.Jobs;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

std::string ShortestRoundTrip(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string UsageText() {
    return "Usage: veskarn-batch [--test rsdt|udt] [--format report|csv]\n"
           "                     [--numbers printed|full] [--notes TEXT] [--jobs N]\n"
           "                     [-o OUTPUT] [--charts DIR] [INPUT]\n"
           "\n"
           "Runs the worksheet's analysis for every patient (one CSV row each) against\n"
           "the control sample given in the same row.\n"
           "\n"
           "INPUT is a comma-separated file (standard input when absent or \"-\"). A header\n"
           "row names the columns mean_x, sd_x, mean_y, sd_y, r, n, case_x, case_y\n"
           "(required) and id, test (optional), in any order; without a header the eight\n"
           "required columns come in that order. Blank lines and lines starting with #\n"
           "are skipped.\n"
           "\n"
           "  --test rsdt|udt       difference test for rows without a test column\n"
           "                        (default rsdt: revised standardized difference test)\n"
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
           "\n"
           "Every row must have as many fields as the header (eight without a header):\n"
           "a decimal comma without quotes splits a number in two. Each value must hold\n"
           "a digit and no blank inside, so \"-\", \".\" or \"1 2\" is not taken as a number.\n"
           "Such rows are reported and skipped; the others go on. The file is UTF-8 or\n"
           "plain text (a UTF-8 byte-order mark is skipped); a UTF-16 or UTF-32 file is\n"
           "refused: save it as UTF-8 CSV.\n"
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

std::string VersionText() {
    return std::string("veskarn-batch ") + VESKARN_VERSION + "\n";
}

namespace {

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

BatchOptions ParseCommandLine(const std::vector<std::string>& args) {
    BatchOptions options;
    bool inputSeen = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        if (!optionsEnded && arg.rfind("--", 0) == 0 && arg.size() > 2) {
            const auto eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInlineValue = true;
            }
        }
        const auto takeValue = [&]() -> std::string {
            if (hasInlineValue) {
                return value;
            }
            if (i + 1 >= args.size()) {
                throw UsageError("option " + arg + " needs a value");
            }
            return args[++i];
        };
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            if (inputSeen) {
                throw UsageError("only one INPUT file may be given");
            }
            options.InputPath = arg;
            inputSeen = true;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            options.ShowHelp = true;
        } else if (arg == "--version") {
            options.ShowVersion = true;
        } else if (arg == "--test") {
            if (!ParseTestName(takeValue(), options.Test)) {
                throw UsageError("--test takes rsdt or udt");
            }
        } else if (arg == "--format") {
            options.Format = Choose<OutputFormat>(
                arg, takeValue(), {{"report", OutputFormat::Report}, {"csv", OutputFormat::Csv}});
        } else if (arg == "--numbers") {
            options.Numbers = Choose<NumberStyle>(
                arg, takeValue(), {{"printed", NumberStyle::Printed}, {"full", NumberStyle::Full}});
        } else if (arg == "--notes") {
            options.NotesLines.push_back(takeValue());
        } else if (arg == "-o" || arg == "--output") {
            options.OutputPath = takeValue();
        } else if (arg == "--charts") {
            options.ChartsDir = takeValue();
            if (options.ChartsDir.empty())
                throw UsageError("--charts needs a folder");
        } else if (arg == "--jobs" || arg == "-j") {
            const std::string text = Trim(takeValue());
            int jobs = 0;
            const auto parsed = std::from_chars(text.data(), text.data() + text.size(), jobs);
            if (text.empty() || parsed.ec != std::errc() ||
                parsed.ptr != text.data() + text.size() || jobs < 1 || jobs > kMaxJobs) {
                throw UsageError("--jobs takes a whole number from 1 to " +
                                 std::to_string(kMaxJobs));
            }
            options.Jobs = jobs;
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    return options;
}

std::string SafeFileName(const std::string& id) {
    constexpr std::size_t kMaxLength = 100;
    std::string name;
    for (const char c : id) {
        if (name.size() == kMaxLength)
            break;
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        name += kept ? c : '_';
    }
    if (name.find_first_not_of('.') == std::string::npos)
        return std::string();
    if (name[0] == '.')
        name[0] = '_'; // no hidden files
    return name;
}

BatchSummary RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out,
                      std::ostream& err, ProgressSink* progress, ChartSink* charts) {
    BatchSummary summary;
    std::set<std::string> chartNames;
    CsvReader reader(in);
    CsvRecord record;
    ColumnLayout layout;
    bool first = true;
    bool reportWritten = false;
    if (options.Format == OutputFormat::Csv) {
        WriteCsvHeader(out);
    }

    const auto fail = [&](std::size_t line, const std::string& column, const std::string& text) {
        err << "veskarn-batch: line " << line;
        if (!column.empty()) {
            err << ", column " << column;
        }
        err << ": " << text << "\n";
        ++summary.RowsFailed;
    };

    // Writes one row's outcome: its warnings first, then its failure or its
    // output, exactly as when rows were computed one after the other.
    const auto write = [&](RowWork& row) {
        if (row.Refused) {
            fail(row.Line, row.RefusedColumn, row.RefusedMessage);
            return;
        }
        for (const std::string& text : row.Warnings) {
            err << "veskarn-batch: line " << row.Line << ": warning: " << text << "\n";
        }
        if (row.Fault) {
            std::rethrow_exception(row.Fault);
        }
        if (!row.Error.empty()) {
            fail(row.Line, "", row.Error);
            return;
        }
        if (options.Format == OutputFormat::Report) {
            row.Request.WindowHasText = reportWritten;
            for (const std::string& line : analysis::ComposeReport(row.Request, row.Results)) {
                out << line << "\r\n";
            }
            reportWritten = true;
        } else {
            WriteCsvRow(out, row.Id, row.Request.Inputs.Test, row.Results, options.Numbers);
        }
        if (charts != nullptr) {
            // The id when it makes a name of its own, else the line number.
            const std::string line = "line" + std::to_string(row.Line);
            std::string name = SafeFileName(row.Id);
            if (name.empty() || name == std::to_string(row.Line))
                name = line;
            const std::string base = name;
            for (int copy = 1; !chartNames.insert(name).second; ++copy)
                name = base + "-" + line + (copy > 1 ? "-" + std::to_string(copy) : "");
            charts->Write(name, row.Request, row.Results);
        }
        ++summary.RowsDone;
        if (progress) {
            progress->RowDone(summary.RowsDone + summary.RowsFailed);
        }
    };

    const int workers = WorkerCount(options);
    WorkerPool pool(workers);
    // One thread computes and writes row by row, as the rows come in.
    const std::size_t blockSize =
        workers == 1 ? 1 : kRowsPerWorker * static_cast<std::size_t>(workers);
    std::vector<RowWork> block;
    const auto computeAndWrite = [&] {
        pool.Compute(block);
        for (RowWork& row : block) {
            write(row);
        }
        block.clear();
    };

    try {
        while (reader.Next(record)) {
            if (first) {
                first = false;
                if (!record.Fields.empty() && !StartsWithNumber(record.Fields[0])) {
                    layout = LayoutFromHeader(record);
                    continue;
                }
                layout = HeaderlessLayout();
            }
            block.push_back(ReadRow(record, layout, options));
            if (block.size() >= blockSize) {
                computeAndWrite();
            }
        }
    } catch (const CsvError& e) {
        // The rows before the faulty line are written, as they always were.
        computeAndWrite();
        throw InputError("line " + std::to_string(e.Line()) + ": " + e.what());
    } catch (const CsvEncodingError& e) {
        throw InputError(e.what());
    }
    computeAndWrite();
    return summary;
}

} // namespace batch
