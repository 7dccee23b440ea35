// SPDX-License-Identifier: BSD-3-Clause
#include "batch/output_file.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "input/io_error.h"

namespace batch {

namespace {

// The temporary output file, for the signal handler: a run stopped with
// Ctrl+C or kill leaves nothing behind.
char gTemporaryPath[4096];

// The lines the handler writes, made beforehand: it may only write bytes.
char gCancelledLine[4300];
char gStoppedLine[4300];

extern "C" void RemoveTemporaryAndStop(int signal) {
    if (gTemporaryPath[0] != '\0')
        ::unlink(gTemporaryPath);
    const char* line = signal == SIGINT ? gCancelledLine : gStoppedLine;
    if (line[0] != '\0') {
        const ssize_t written = ::write(STDERR_FILENO, line, std::strlen(line));
        static_cast<void>(written); // nothing more can be done about it here
    }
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

void HandleStopSignals() {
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

void RemoveTemporaryOnStop(const std::string& path) {
    if (path.empty() || path.size() >= sizeof gTemporaryPath)
        return;
    std::memcpy(gTemporaryPath, path.c_str(), path.size() + 1);
    HandleStopSignals();
}

// `text` into `line`, cut to fit.
void Prepare(char (&line)[4300], const std::string& text) {
    const std::size_t size = std::min(text.size(), sizeof line - 1);
    std::memcpy(line, text.data(), size);
    line[size] = '\0';
}

std::unique_ptr<input::SafeFileWriter> CreateSeenByTheHandler(const std::string& path) {
    const StopSignalsHeld held;
    auto writer = std::make_unique<input::SafeFileWriter>(path);
    RemoveTemporaryOnStop(writer->TemporaryPath());
    return writer;
}

} // namespace

void StopSignalsEndTheRun(const std::string& outputPath) {
    const StopSignalsHeld held;
    // After a progress line on a terminal, the message starts a line of its own.
    const std::string start = ::isatty(STDERR_FILENO) ? "\nveskarn-batch: " : "veskarn-batch: ";
    const std::string fate = outputPath.empty() || outputPath == "-"
                                 ? "the output stops where it was cut"
                                 : outputPath + " was not written";
    Prepare(gCancelledLine, start + "cancelled; " + fate + "\n");
    Prepare(gStoppedLine, start + "stopped by a signal; " + fate + "\n");
    HandleStopSignals();
}

bool IsTheInputFile(const std::string& output, bool inputKnown, const struct stat& input) {
    struct stat out {};
    return inputKnown && ::stat(output.c_str(), &out) == 0 && S_ISREG(out.st_mode) &&
           out.st_dev == input.st_dev && out.st_ino == input.st_ino;
}

WriterBuffer::WriterBuffer(input::SafeFileWriter& writer) : writer_(writer) {
    setp(buffer_, buffer_ + sizeof buffer_);
}

void WriterBuffer::Finish() {
    Drain();
    if (failure_)
        std::rethrow_exception(failure_);
}

int WriterBuffer::overflow(int c) {
    if (!Drain())
        return traits_type::eof();
    if (c != traits_type::eof()) {
        *pptr() = static_cast<char>(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int WriterBuffer::sync() {
    return Drain() ? 0 : -1;
}

bool WriterBuffer::Drain() {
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

OutputFile::OutputFile(const std::string& path)
    : writer_(CreateSeenByTheHandler(path)), buffer_(*writer_), stream_(&buffer_) {}

OutputFile::~OutputFile() {
    // Forgotten before the writer goes: once the temporary file is renamed or
    // removed, a signal no longer names it.
    gTemporaryPath[0] = '\0';
}

void OutputFile::Commit() {
    stream_.flush();
    buffer_.Finish();
    // The worker threads are gone: holding the signals here holds them for
    // the whole program until the temporary file is renamed.
    const StopSignalsHeld held;
    writer_->Commit();
    gTemporaryPath[0] = '\0';
}

} // namespace batch
