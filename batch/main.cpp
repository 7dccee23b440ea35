// veskarn-batch: the worksheet's analysis for a case series read from CSV.

#include <signal.h>
#include <sys/stat.h>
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

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include "batch/batch_job.h"
#include "batch/chart_files.h"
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

// The message for a file that could not be opened for reading.
std::string ReadErrorMessage(int error) {
    return input::IoError(error, input::FileAction::Read).what();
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
        } catch (const input::IoError&) {
            failure_ = std::current_exception();
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return !failure_;
    }

    input::SafeFileWriter& writer_;
    char buffer_[1 << 16];
    std::exception_ptr failure_;
};

// The temporary output file, for the signal handler: a run stopped with
// Ctrl+C or kill leaves nothing behind.
char gTemporaryPath[4096];

extern "C" void RemoveTemporaryAndStop(int signal) {
    if (gTemporaryPath[0] != '\0')
        ::unlink(gTemporaryPath);
    // The handler was reset on entry: the signal ends the program as usual.
    ::raise(signal);
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Blocks the stop signals while alive (on the calling thread, before any
// worker starts), so that the temporary file is never created or renamed
// unseen by the handler.
class StopSignalsHeld {
  public:
    StopSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kStopSignals)
            sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~StopSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

void RemoveTemporaryOnStop(const std::string& path) {
    if (path.empty() || path.size() >= sizeof gTemporaryPath)
        return;
    std::memcpy(gTemporaryPath, path.c_str(), path.size() + 1);
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndStop;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals) {
        struct sigaction previous {};
        // A signal the shell told us to ignore (nohup, a background job) stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

// True when `output` names the same regular file as the input (`input`, as
// stat or fstat found it).
bool IsTheInputFile(const std::string& output, bool inputKnown, const struct stat& input) {
    struct stat out {};
    return inputKnown && ::stat(output.c_str(), &out) == 0 && S_ISREG(out.st_mode) &&
           out.st_dev == input.st_dev && out.st_ino == input.st_ino;
}

// Qt's own notes (such as a missing runtime folder) mean nothing to the user
// of a command; only its serious messages reach the error stream.
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "veskarn-batch: " << message.toLocal8Bit().constData() << "\n";
}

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

    std::unique_ptr<input::SafeFileWriter> writer;
    // Declared after the writer, so gone before it: once the temporary file is
    // renamed or removed, a signal no longer names it.
    struct ForgetTemporary {
        ~ForgetTemporary() { gTemporaryPath[0] = '\0'; }
    } forgetTemporary;
    std::unique_ptr<WriterBuffer> buffer;
    std::unique_ptr<std::ostream> fileStream;
    std::ostream* out = &std::cout;
    if (toFile) {
        try {
            const StopSignalsHeld held;
            writer = std::make_unique<input::SafeFileWriter>(options.OutputPath);
            RemoveTemporaryOnStop(writer->TemporaryPath());
        } catch (const input::IoError& e) {
            return Fail("cannot write " + options.OutputPath + ": " + e.what());
        }
        buffer = std::make_unique<WriterBuffer>(*writer);
        fileStream = std::make_unique<std::ostream>(buffer.get());
        out = fileStream.get();
    } else {
        std::ios::sync_with_stdio(false);
    }

    // Charts need Qt's fonts, and those an application object; a command
    // never wants a window, so Qt draws off screen.
    std::unique_ptr<QGuiApplication> application;
    std::unique_ptr<batch::ChartFiles> charts;
    if (!options.ChartsDir.empty()) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QtMessage);
        application = std::make_unique<QGuiApplication>(argc, argv);
        try {
            charts = std::make_unique<batch::ChartFiles>(options.ChartsDir);
        } catch (const input::IoError& e) {
            return Fail("cannot write charts in " + options.ChartsDir + ": " + e.what());
        }
    }

    batch::BatchSummary summary;
    try {
        std::unique_ptr<TerminalProgress> progress;
        if (isatty(STDERR_FILENO)) {
            progress = std::make_unique<TerminalProgress>();
        }
        summary = batch::RunBatch(options, *in, *out, std::cerr, progress.get(), charts.get());
    } catch (const input::IoError& e) {
        // A chart that could not be written; the output goes with its writer.
        return Fail("cannot write charts in " + options.ChartsDir + ": " + e.what());
    } catch (const batch::InputError& e) {
        // The writer's temporary file goes with it.
        return Fail(options.InputPath.empty() ? std::string("standard input: ") + e.what()
                                              : options.InputPath + ": " + e.what());
    }

    out->flush();
    if (toFile) {
        try {
            buffer->Finish();
            // The worker threads are gone: holding the signals here holds them
            // for the whole program until the temporary file is renamed.
            const StopSignalsHeld held;
            writer->Commit();
            gTemporaryPath[0] = '\0';
        } catch (const input::IoError& e) {
            return Fail("cannot write " + options.OutputPath + ": " + e.what());
        }
    } else if (!*out) {
        return Fail("cannot write the output");
    }
    return summary.RowsFailed > 0 ? 1 : 0;
}
