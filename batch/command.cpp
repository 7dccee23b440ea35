// SPDX-License-Identifier: BSD-3-Clause
// The batch command's whole run: the command line, the input and output
// files, the charts' folder, the exit status.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "batch/command.h"

#include "batch/batch_job.h"
#include "batch/chart_files.h"
#include "batch/failures.h"
#include "batch/output_file.h"
#include "input/io_error.h"

namespace batch {

namespace {

// A progress line on a terminal: rows done and rows per second, redrawn at
// most a few times a second.
class TerminalProgress final : public ProgressSink {
  public:
    TerminalProgress() : start_(Clock::now()), last_(start_) {}

    void RowDone(std::size_t rows) override {
        const auto now = Clock::now();
        if (rows < kFewRows || now - last_ < std::chrono::milliseconds(250)) {
            return;
        }
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        std::fprintf(stderr, "\rveskarn-batch: %zu rows done, %.0f rows/s ", rows,
                     seconds > 0 ? rows / seconds : 0.0);
        shown_ = true;
    }

    ~TerminalProgress() override {
        if (shown_) {
            std::fputs("\n", stderr);
        }
    }

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kFewRows = 20;
    Clock::time_point start_;
    Clock::time_point last_;
    bool shown_ = false;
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

int RunCommand(int argc, char** argv) {
    BatchOptions options;
    try {
        options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::cerr << "veskarn-batch: " << e.what() << " (see --help)\n";
        return 2;
    }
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

    std::ifstream inputFile;
    std::istream* in = &std::cin;
    if (!options.InputPath.empty() && options.InputPath != "-") {
        inputFile.open(options.InputPath, std::ios::binary);
        if (!inputFile) {
            return Fail("cannot read " + options.InputPath + ": " + ReadErrorMessage(errno));
        }
        in = &inputFile;
    }
    // The input known by its device and inode.
    struct stat inputIdentity {};
    const bool inputKnown = in == &std::cin
                                ? ::fstat(STDIN_FILENO, &inputIdentity) == 0
                                : ::stat(options.InputPath.c_str(), &inputIdentity) == 0;

    // The output goes to a temporary file beside the target and replaces it
    // only when everything is written, so a failure never destroys a good file.
    const bool toFile = !options.OutputPath.empty() && options.OutputPath != "-";
    // Whatever name it goes by (a link, another path, standard input), the
    // results never replace the rows they are computed from.
    if (toFile && IsTheInputFile(options.OutputPath, inputKnown, inputIdentity))
        return Fail("cannot write " + options.OutputPath + ": it is the input file");

    std::unique_ptr<OutputFile> outputFile;
    std::ostream* out = &std::cout;
    if (toFile) {
        try {
            outputFile = std::make_unique<OutputFile>(options.OutputPath);
        } catch (const input::IoError& e) {
            return Fail("cannot write " + options.OutputPath + ": " + e.what());
        }
        out = &outputFile->Stream();
    } else {
        std::ios::sync_with_stdio(false);
    }

    std::unique_ptr<ChartFiles> charts;
    if (!options.ChartsDir.empty()) {
        try {
            charts = std::make_unique<ChartFiles>(options.ChartsDir);
        } catch (const input::IoError& e) {
            return Fail("cannot write charts in " + options.ChartsDir + ": " + e.what());
        }
    }

    BatchSummary summary;
    try {
        std::unique_ptr<TerminalProgress> progress;
        if (isatty(STDERR_FILENO)) {
            progress = std::make_unique<TerminalProgress>();
        }
        summary = RunBatch(options, *in, *out, std::cerr, progress.get(), charts.get());
    } catch (const input::IoError& e) {
        // A chart that could not be written; the output goes with its writer.
        return Fail("cannot write charts in " + options.ChartsDir + ": " + e.what());
    } catch (const InputError& e) {
        // The writer's temporary file goes with it.
        return Fail(options.InputPath.empty() ? std::string("standard input: ") + e.what()
                                              : options.InputPath + ": " + e.what());
    } catch (...) {
        // Anything else ends the run with its message (running out of memory
        // outside a row among them), never with an abort.
        return Fail(RunFailureMessage(std::current_exception()));
    }

    if (toFile) {
        try {
            outputFile->Commit();
        } catch (const input::IoError& e) {
            return Fail("cannot write " + options.OutputPath + ": " + e.what());
        }
    } else if (!out->flush()) {
        return Fail("cannot write the output");
    }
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
