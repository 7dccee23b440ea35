// SPDX-License-Identifier: BSD-3-Clause
// The real veskarn-batch executable's OUTPUT while other things happen: a
// FIFO read on its other end, two runs writing one file at once, a run
// stopped by a signal. The folder keeps nothing but whole files.

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support_safety.h"

namespace fs = std::filesystem;

namespace {

using batch_test::ReadFile;
using batch_test::WriteFile;
using batch_test::safety::BatchSafety;
using batch_test::safety::kHeader;
using batch_test::safety::kRowOne;
using batch_test::safety::RunResult;
using batch_test::safety::Snapshot;
using batch_test::safety::Take;

// Rows of realistic patients, one second or so of work on one thread.
std::string Series(int rows, int seed) {
    std::string csv = kHeader;
    for (int i = 0; i < rows; ++i) {
        const int k = i * 7 + seed * 13;
        csv += "s" + std::to_string(seed) + "-" + std::to_string(i) + ",100,15,50,10,0." +
               std::to_string(k % 8) + "," + std::to_string(10 + k % 190) + "," +
               std::to_string(60 + k % 80) + "," + std::to_string(20 + (k * 3) % 60) + "\n";
    }
    return csv;
}

// A FIFO as output is written as it is, read on the other end.
TEST_F(BatchSafety, AFifoAsOutputIsWrittenInPlace) {
    const std::string series = std::string(kHeader) + kRowOne;
    WriteFile(Work() / "s.csv", series);
    ASSERT_EQ(::mkfifo((Work() / "pipe").c_str(), 0600), 0);
    const Snapshot before = Take(Work());
    auto reader = std::async(std::launch::async, [&] { return ReadFile(Work() / "pipe"); });
    const RunResult result = Run({"-o", "pipe", "s.csv"});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(reader.get(), Expected(series));
    EXPECT_EQ(Take(Work()), before);
}

// Two runs writing one OUTPUT at once: the file is one run's whole output.
TEST_F(BatchSafety, ConcurrentRunsLeaveOneWholeOutput) {
    const std::string first = Series(3000, 1);
    const std::string second = Series(3000, 2);
    const std::string firstOut = Expected(first, {"--jobs", "1"});
    const std::string secondOut = Expected(second, {"--jobs", "1"});
    ASSERT_NE(firstOut, secondOut);
    WriteFile(Work() / "a.csv", first);
    WriteFile(Work() / "b.csv", second);
    const pid_t a = Start({"--jobs", "1", "-o", "out.txt", "a.csv"}, -1, "a");
    const pid_t b = Start({"--jobs", "1", "-o", "out.txt", "b.csv"}, -1, "b");
    EXPECT_EQ(Finish(a, "a").Status, 0);
    EXPECT_EQ(Finish(b, "b").Status, 0);
    const std::string written = ReadFile(Work() / "out.txt");
    EXPECT_TRUE(written == firstOut || written == secondOut) << written.size() << " bytes";
    EXPECT_EQ(Take(Work()).size(), 3u); // the two inputs and the output
}

// Ctrl+C or kill while the output is being written: the run ends by the
// signal, the old output stays, and its temporary file is gone.
TEST_F(BatchSafety, AStoppedRunLeavesNoTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        fs::remove_all(Work());
        fs::create_directories(Work());
        WriteFile(Work() / "out.txt", "old\n");
        const Snapshot before = Take(Work());
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        // The input never ends while the write end is open: the run waits
        // with its temporary file made.
        ASSERT_EQ(::write(pipe[1], kHeader, std::strlen(kHeader)),
                  static_cast<ssize_t>(std::strlen(kHeader)));
        const pid_t pid = Start({"-o", "out.txt"}, pipe[0], "stopped");
        ::close(pipe[0]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Take(Work()).size() == before.size() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(Take(Work()).size(), before.size() + 1) << "no temporary file seen";
        ::kill(pid, signal);
        const RunResult result = Finish(pid, "stopped");
        ::close(pipe[1]);
        EXPECT_EQ(result.Status, -signal);
        EXPECT_EQ(Take(Work()), before);
    }
}

// Ctrl+C in the middle of a long Monte Carlo row: the run ends by the
// signal with a line that says it was cancelled, the old output is left as
// it was, nothing half-written is left beside it, and standard output holds
// nothing of the row.
TEST_F(BatchSafety, ACancelledLongRowLeavesTheOutputAsItWas) {
    for (const bool toFile : {true, false}) {
        SCOPED_TRACE(toFile ? "to a file" : "to standard output");
        fs::remove_all(Work());
        fs::create_directories(Work());
        WriteFile(Work() / "out.txt", "old\n");
        const Snapshot before = Take(Work());
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        // Several rows of ten million draws, and the input kept open: the run
        // cannot end before the signal.
        std::string rows = kHeader;
        for (int i = 0; i < 4; ++i)
            rows += kRowOne;
        ASSERT_EQ(::write(pipe[1], rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
        std::vector<std::string> args = {"--bayes", "--iterations", "10000000", "--jobs", "2"};
        if (toFile) {
            args.push_back("-o");
            args.push_back("out.txt");
        }
        const pid_t pid = Start(args, pipe[0], "cancelled");
        ::close(pipe[0]);
        if (toFile) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (Take(Work()).size() == before.size() &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(Take(Work()).size(), before.size() + 1) << "no temporary file seen";
        }
        // Past the opening of the files, into the rows' draws.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(pid, SIGINT);
        const RunResult result = Finish(pid, "cancelled");
        ::close(pipe[1]);
        EXPECT_EQ(result.Status, -SIGINT);
        EXPECT_EQ(result.Err, toFile ? "veskarn-batch: cancelled; out.txt was not written\n"
                                     : "veskarn-batch: cancelled; the output stops where it "
                                       "was cut\n");
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(Take(Work()), before);
    }
}

// On a terminal a long Monte Carlo row shows how far its draws have come on
// the error stream's progress line, which ends with a line end; the output
// is the same report as off a terminal, where no such line is written.
TEST_F(BatchSafety, ATerminalShowsTheProgressOfALongRow) {
    const std::string input = std::string(kHeader) + kRowOne;
    WriteFile(Work() / "one.csv", input);
    const std::vector<std::string> options = {"--bayes", "--iterations", "4000000", "--jobs", "1"};
    const std::string off = Expected(input, options);

    int terminal = -1;
    int side = -1;
    ASSERT_EQ(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
    std::vector<std::string> argv = {VESKARN_BATCH_EXE};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("-o");
    argv.push_back("out.txt");
    argv.push_back("one.csv");
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    const std::string work = Work().string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::dup2(side, 2) < 0 || ::chdir(work.c_str()) != 0)
            ::_exit(127);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    ::close(side);
    std::string shown;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            break; // EIO once the run has closed its end
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(terminal);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
    EXPECT_NE(shown.find("\rveskarn-batch: 0 of 1 row done, the next "), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("% done"), std::string::npos) << shown;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), '\n');
    EXPECT_EQ(ReadFile(Work() / "out.txt"), off);
}

} // namespace
