// SPDX-License-Identifier: BSD-3-Clause
// What the safety tests of the real veskarn-batch executable share: a
// snapshot of every entry of a folder, and the fixture that runs the command
// in a work folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "support_files.h"

namespace batch_test::safety {

namespace fs = std::filesystem;

// What a folder entry is: its kind, permissions and content (a regular
// file's bytes, a link's target, a device's numbers).
struct Entry {
    char Kind = '?';
    mode_t Mode = 0;
    std::string Content;

    bool operator==(const Entry& other) const {
        return Kind == other.Kind && Mode == other.Mode && Content == other.Content;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Entry& entry) {
    out << entry.Kind << " mode " << std::oct << entry.Mode << std::dec << ", ";
    if (entry.Content.size() > 60)
        return out << entry.Content.size() << " bytes";
    return out << '"' << entry.Content << '"';
}

using Snapshot = std::map<std::string, Entry>;

inline Snapshot Take(const fs::path& folder) {
    Snapshot snapshot;
    for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
        struct stat info {};
        if (::lstat(item.path().c_str(), &info) != 0)
            continue;
        Entry entry;
        entry.Mode = info.st_mode & 07777;
        if (S_ISREG(info.st_mode)) {
            entry.Kind = 'f';
            entry.Content = ReadFile(item.path());
        } else if (S_ISLNK(info.st_mode)) {
            entry.Kind = 'l';
            entry.Content = fs::read_symlink(item.path()).string();
        } else if (S_ISDIR(info.st_mode)) {
            entry.Kind = 'd';
        } else if (S_ISFIFO(info.st_mode)) {
            entry.Kind = 'p';
        } else if (S_ISCHR(info.st_mode)) {
            entry.Kind = 'c';
            entry.Content =
                std::to_string(major(info.st_rdev)) + "," + std::to_string(minor(info.st_rdev));
        }
        snapshot[item.path().filename().string()] = entry;
    }
    return snapshot;
}

struct RunResult {
    int Status = -1; // the exit status, or -signal when a signal ended it
    std::string Out;
    std::string Err;
};

inline const char* const kHeader = "id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y\n";
inline const char* const kRowOne = "P1,100,15,100,15,.6,20,70,95\n";

class BatchSafety : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("veskarn-batch-safety-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "work");
        fs::create_directories(root_ / "streams");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path Work() const { return root_ / "work"; }

    // Starts the command in the work folder, standard input from `stdinFd`
    // (or /dev/null), its two output streams into files named by `tag`.
    pid_t Start(const std::vector<std::string>& args, int stdinFd, const std::string& tag) {
        const std::string out = (root_ / "streams" / (tag + ".out")).string();
        const std::string err = (root_ / "streams" / (tag + ".err")).string();
        std::vector<std::string> argv = {VESKARN_BATCH_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        // Everything the child needs is made before the fork: another
        // thread of this process may hold the allocator's lock.
        std::vector<char*> pointers;
        for (std::string& arg : argv)
            pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        const std::string work = Work().string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int in = stdinFd >= 0 ? stdinFd : ::open("/dev/null", O_RDONLY);
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || outFd < 0 || errFd < 0 || ::dup2(in, 0) < 0 || ::dup2(outFd, 1) < 0 ||
                ::dup2(errFd, 2) < 0 || ::chdir(work.c_str()) != 0)
                ::_exit(127);
            ::execv(pointers[0], pointers.data());
            ::_exit(127);
        }
        return pid;
    }

    RunResult Finish(pid_t pid, const std::string& tag) {
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        RunResult result;
        result.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? -WTERMSIG(raw) : -1;
        result.Out = ReadFile(root_ / "streams" / (tag + ".out"));
        result.Err = ReadFile(root_ / "streams" / (tag + ".err"));
        return result;
    }

    // Runs to the end; standard input from the work folder's `stdinFile`
    // when one is named.
    RunResult Run(const std::vector<std::string>& args, const std::string& stdinFile = "",
                  const std::string& tag = "run") {
        int in = -1;
        if (!stdinFile.empty())
            in = ::open((Work() / stdinFile).c_str(), O_RDONLY);
        const pid_t pid = Start(args, in, tag);
        if (in >= 0)
            ::close(in);
        return Finish(pid, tag);
    }

    // What the command writes to standard output for `input`, computed in a
    // folder of its own.
    std::string Expected(const std::string& input, const std::vector<std::string>& options = {}) {
        const fs::path file = root_ / "streams" / "expected-input.csv";
        WriteFile(file, input);
        std::vector<std::string> args = options;
        args.push_back(file.string());
        const RunResult result = Run(args, "", "expected");
        EXPECT_EQ(result.Status, 0) << result.Err;
        return result.Out;
    }

    fs::path root_;
};

} // namespace batch_test::safety
