// SPDX-License-Identifier: BSD-3-Clause
// The batch command's whole run: the command line, the input and output
// files, the charts' folder, the exit status.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/command.h"

#include "batch/batch_job.h"
#include "batch/chart_files.h"
#include "batch/column_layout.h"
#include "batch/failures.h"
#include "batch/output_file.h"
#include "batch/path_fault.h"
#include "input/io_error.h"

namespace batch {

namespace {

// About how many data rows a regular input file holds, for the progress line
// alone: its lines that are neither blank nor comments, less a first one
// that does not start as a number does (a header). 0 when unknown (standard
// input, a pipe).
std::size_t EstimatedRows(const BatchOptions& options) {
    if (options.InputPath.empty() || options.InputPath == "-")
        return 0;
    struct stat info {};
    if (::stat(options.InputPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    std::ifstream file(options.InputPath, std::ios::binary);
    std::size_t rows = 0;
    bool first = true;
    bool header = false;
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t start = line.find_first_not_of(" \t\r\"");
        if (start == std::string::npos || line[start] == '#')
            continue;
        if (first) {
            header = std::strchr(kNumberStartChars, line[start]) == nullptr;
            first = false;
        }
        ++rows;
    }
    return header ? rows - 1 : rows;
}

// A progress line on a terminal: rows done and rows per second, redrawn at
// most a few times a second. While rows whose cost the user chose (draws,
// iterations, studies) are under way, a clock redraws it with how far they
// have come, so that a long row is seen to move.
class TerminalProgress final : public ProgressSink {
  public:
    // `expectedRows`: about how many rows there are (0: not known).
    explicit TerminalProgress(std::size_t expectedRows)
        : expected_(expectedRows), start_(Clock::now()), last_(start_), clock_([this] { Tick(); }) {
    }

    numerics::WorkControl* Work() { return &work_; }

    void RowDone(std::size_t rows) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        rows_ = rows;
        // The rows still under way count from here.
        doneBefore_ = work_.Done();
        totalBefore_ = work_.Total();
        const auto now = Clock::now();
        if (rows < kFewRows || now - last_ < kRedraw) {
            return;
        }
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        char rate[48];
        std::snprintf(rate, sizeof rate, ", %.0f rows/s ", seconds > 0 ? rows / seconds : 0.0);
        Show("veskarn-batch: " + RowsDone(rows) + rate);
    }

    ~TerminalProgress() override {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        clock_.join();
        if (shown_) {
            std::fputs("\n", stderr);
        }
    }

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kFewRows = 20;
    static constexpr std::chrono::milliseconds kRedraw{250};
    // A costly row shows its progress once it has run this long.
    static constexpr std::chrono::milliseconds kFirstShown{500};

    void Tick() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, kRedraw, [this] { return ending_; })) {
            const std::uint64_t total = work_.Total() - totalBefore_;
            const auto now = Clock::now();
            if (total == 0 || now - start_ < kFirstShown || now - last_ < kRedraw) {
                continue;
            }
            last_ = now;
            const std::uint64_t done = std::min(work_.Done() - doneBefore_, total);
            const int percent =
                static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total));
            Show("veskarn-batch: " + RowsDone(rows_) + ", the next " + std::to_string(percent) +
                 "% done");
        }
    }

    // "3 of 12 rows done", or "3 rows done" while the count is not known
    // (or was an underestimate: a quoted cell across lines).
    std::string RowsDone(std::size_t rows) const {
        const std::size_t of = expected_ >= rows ? expected_ : 0;
        return std::to_string(rows) + (of > 0 ? " of " + std::to_string(of) : std::string()) +
               ((of > 0 ? of : rows) == 1 ? " row done" : " rows done");
    }

    // Redraws the line, blanking what a longer line left (under the lock).
    void Show(const std::string& line) {
        std::string text = line;
        if (text.size() < width_)
            text.append(width_ - text.size(), ' ');
        width_ = line.size();
        std::fprintf(stderr, "\r%s", text.c_str());
        std::fflush(stderr);
        shown_ = true;
    }

    const std::size_t expected_;
    numerics::WorkControl work_;
    std::mutex mutex_;
    std::condition_variable wake_;
    Clock::time_point start_;
    Clock::time_point last_;
    std::size_t rows_ = 0;
    std::uint64_t doneBefore_ = 0;
    std::uint64_t totalBefore_ = 0;
    std::size_t width_ = 0;
    bool shown_ = false;
    bool ending_ = false;
    std::thread clock_; // last: it starts once the rest is made
};

// The message for a file that could not be opened for reading.
std::string ReadErrorMessage(int error) {
    return input::IoError(error, input::FileAction::Read).what();
}

int Fail(const std::string& message) {
    std::cerr << "veskarn-batch: " << message << "\n";
    return 2;
}

} // namespace

namespace {

// --help, --version and the analyses' texts; the exit status when one was
// asked for.
std::optional<int> ShowInformation(const BatchOptions& options) {
    if (options.ShowHelp) {
        std::cout << UsageText();
        return 0;
    }
    if (options.ShowVersion) {
        std::cout << VersionText();
        return 0;
    }
    if (options.ListAnalyses || !options.Describe.empty() || !options.Template.empty()) {
        std::cout << AnalysisText(options);
        return 0;
    }
    return std::nullopt;
}

// The input (a file, or standard input), known by its device and inode.
struct Input {
    std::ifstream File;
    std::istream* Stream = &std::cin;
    struct stat Identity {};
    bool Known = false;
};

std::optional<int> OpenInput(const BatchOptions& options, Input& in) {
    if (!options.InputPath.empty() && options.InputPath != "-") {
        in.File.open(options.InputPath, std::ios::binary);
        if (!in.File) {
            const int error = errno;
            return Fail("cannot read " + options.InputPath + ": " +
                        PathFault(options.InputPath, PathUse::ReadFile, ReadErrorMessage(error)));
        }
        // A folder opens for reading, and reads as an empty file.
        struct stat info {};
        if (::stat(options.InputPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return Fail("cannot read " + options.InputPath + ": it is a folder, not a file");
        in.Stream = &in.File;
    }
    in.Known = in.Stream == &std::cin ? ::fstat(STDIN_FILENO, &in.Identity) == 0
                                      : ::stat(options.InputPath.c_str(), &in.Identity) == 0;
    return std::nullopt;
}

// The output goes to a temporary file beside the target and replaces it only
// when everything is written, so a failure never destroys a good file.
struct Output {
    std::unique_ptr<OutputFile> File;
    std::ostream* Stream = &std::cout;
};

std::optional<int> OpenOutput(const BatchOptions& options, const Input& in, Output& output) {
    if (options.OutputPath.empty() || options.OutputPath == "-") {
        std::ios::sync_with_stdio(false);
        return std::nullopt;
    }
    // Whatever name it goes by (a link, another path, standard input), the
    // results never replace the rows they are computed from.
    if (IsTheInputFile(options.OutputPath, in.Known, in.Identity))
        return Fail("cannot write " + options.OutputPath + ": it is the input file");
    // A folder is refused before any row is computed (its temporary file
    // would be made, and the run fail only at the end, where the folder
    // cannot be replaced).
    struct stat target {};
    if (::stat(options.OutputPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
        return Fail("cannot write " + options.OutputPath + ": it is a folder, not a file");
    try {
        output.File = std::make_unique<OutputFile>(options.OutputPath);
    } catch (const input::IoError& e) {
        return Fail("cannot write " + options.OutputPath + ": " +
                    PathFault(options.OutputPath, PathUse::WriteFile, e.what()));
    }
    output.Stream = &output.File->Stream();
    return std::nullopt;
}

// The rows through RunBatch; the exit status when the run could not end well.
std::optional<int> RunRows(const BatchOptions& options, Input& in, Output& output,
                           ChartFiles* charts, BatchSummary& summary) {
    try {
        std::unique_ptr<TerminalProgress> progress;
        BatchOptions watched = options;
        if (isatty(STDERR_FILENO)) {
            progress = std::make_unique<TerminalProgress>(EstimatedRows(options));
            watched.Work = progress->Work();
        }
        summary = RunBatch(watched, *in.Stream, *output.Stream, std::cerr, progress.get(), charts);
    } catch (const input::IoError& e) {
        // A chart that could not be written; the output goes with its writer.
        return Fail("cannot write charts in " + options.ChartsDir + ": " +
                    PathFault(options.ChartsDir, PathUse::MakeFolder, e.what()));
    } catch (const InputError& e) {
        // The writer's temporary file goes with it.
        return Fail(options.InputPath.empty() ? std::string("standard input: ") + e.what()
                                              : options.InputPath + ": " + e.what());
    } catch (...) {
        // Anything else ends the run with its message (running out of memory
        // outside a row among them), never with an abort.
        return Fail(RunFailureMessage(std::current_exception()));
    }
    return std::nullopt;
}

std::optional<int> FinishOutput(const BatchOptions& options, Output& output) {
    if (output.File) {
        try {
            output.File->Commit();
        } catch (const input::IoError& e) {
            return Fail("cannot write " + options.OutputPath + ": " +
                        PathFault(options.OutputPath, PathUse::WriteFile, e.what()));
        }
    } else if (!output.Stream->flush()) {
        return Fail("cannot write the output");
    }
    return std::nullopt;
}

} // namespace

int RunCommand(int argc, char** argv) {
    BatchOptions options;
    try {
        options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::cerr << "veskarn-batch: " << e.what() << " (see --help)\n";
        return 2;
    }
    if (const auto shown = ShowInformation(options))
        return *shown;

    Input in;
    if (const auto failed = OpenInput(options, in))
        return *failed;
    Output output;
    if (const auto failed = OpenOutput(options, in, output))
        return *failed;
    std::unique_ptr<ChartFiles> charts;
    if (!options.ChartsDir.empty()) {
        try {
            charts = std::make_unique<ChartFiles>(options.ChartsDir);
        } catch (const input::IoError& e) {
            return Fail("cannot write charts in " + options.ChartsDir + ": " +
                        PathFault(options.ChartsDir, PathUse::MakeFolder, e.what()));
        }
    }

    // Ctrl+C ends the run with a word on what became of the output.
    StopSignalsEndTheRun(options.OutputPath);
    BatchSummary summary;
    if (const auto failed = RunRows(options, in, output, charts.get(), summary))
        return *failed;
    if (const auto failed = FinishOutput(options, output))
        return *failed;
    // An empty output and no word would look like a run that went wrong.
    if (summary.RowsDone + summary.RowsFailed == 0) {
        const bool fromStdin = options.InputPath.empty() || options.InputPath == "-";
        std::cerr << "veskarn-batch: warning: "
                  << (fromStdin ? "standard input" : options.InputPath)
                  << " holds no patient rows (only a header, blank lines or comments)\n";
    }
    return summary.RowsFailed > 0 ? 1 : 0;
}

} // namespace batch
