// veskarn-batch: the worksheet's analysis for a case series read from CSV.

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_job.h"
#include "input/io_error.h"
#include "input/safe_file.h"

namespace {

// A progress line on a terminal: rows done and rows per second, redrawn at
// most a few times a second.
class TerminalProgress final : public batch::ProgressSink {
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

std::string ErrnoMessage(int error) {
    return IoError::MessageFor(IoError::CodeFromErrno(error));
}

// An output stream's buffer that hands its bytes to a safe file writer. A
// write failure is kept and thrown again by Finish, after the run.
class WriterBuffer final : public std::streambuf {
  public:
    explicit WriterBuffer(input::SafeFileWriter& writer) : writer_(writer) {
        setp(buffer_, buffer_ + sizeof buffer_);
    }

    void Finish() {
        Drain();
        if (failure_)
            std::rethrow_exception(failure_);
    }

  protected:
    int overflow(int c) override {
        if (!Drain())
            return traits_type::eof();
        if (c != traits_type::eof()) {
            *pptr() = static_cast<char>(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return Drain() ? 0 : -1; }

  private:
    bool Drain() {
        if (failure_)
            return false;
        try {
            writer_.Write(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
        } catch (const IoError&) {
            failure_ = std::current_exception();
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return !failure_;
    }

    input::SafeFileWriter& writer_;
    char buffer_[1 << 16];
    std::exception_ptr failure_;
};

int Fail(const std::string& message) {
    std::cerr << "veskarn-batch: " << message << "\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    batch::BatchOptions options;
    try {
        options = batch::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const batch::UsageError& e) {
        std::cerr << "veskarn-batch: " << e.what() << " (see --help)\n";
        return 2;
    }
    if (options.ShowHelp) {
        std::cout << batch::UsageText();
        return 0;
    }
    if (options.ShowVersion) {
        std::cout << batch::VersionText();
        return 0;
    }

    std::ifstream inputFile;
    std::istream* in = &std::cin;
    if (!options.InputPath.empty() && options.InputPath != "-") {
        inputFile.open(options.InputPath, std::ios::binary);
        if (!inputFile) {
            // A file that is not there is "not found" here, whatever the
            // code for a missing folder when creating one.
            const int error = errno;
            return Fail("cannot read " + options.InputPath + ": " +
                        (error == ENOENT ? IoError::MessageFor(2) : ErrnoMessage(error)));
        }
        in = &inputFile;
    }

    // The output goes to a temporary file beside the target and replaces it
    // only when everything is written, so a failure never destroys a good file.
    const bool toFile = !options.OutputPath.empty() && options.OutputPath != "-";
    std::unique_ptr<input::SafeFileWriter> writer;
    std::unique_ptr<WriterBuffer> buffer;
    std::unique_ptr<std::ostream> fileStream;
    std::ostream* out = &std::cout;
    if (toFile) {
        try {
            writer = std::make_unique<input::SafeFileWriter>(options.OutputPath);
        } catch (const IoError& e) {
            return Fail("cannot write " + options.OutputPath + ": " + e.what());
        }
        buffer = std::make_unique<WriterBuffer>(*writer);
        fileStream = std::make_unique<std::ostream>(buffer.get());
        out = fileStream.get();
    } else {
        std::ios::sync_with_stdio(false);
    }

    batch::BatchSummary summary;
    try {
        std::unique_ptr<TerminalProgress> progress;
        if (isatty(STDERR_FILENO)) {
            progress = std::make_unique<TerminalProgress>();
        }
        summary = batch::RunBatch(options, *in, *out, std::cerr, progress.get());
    } catch (const batch::InputError& e) {
        // The writer's temporary file goes with it.
        return Fail(options.InputPath.empty() ? std::string("standard input: ") + e.what()
                                              : options.InputPath + ": " + e.what());
    }

    out->flush();
    if (toFile) {
        try {
            buffer->Finish();
            writer->Commit();
        } catch (const IoError& e) {
            return Fail("cannot write " + options.OutputPath + ": " + e.what());
        }
    } else if (!*out) {
        return Fail("cannot write the output");
    }
    return summary.RowsFailed > 0 ? 1 : 0;
}
