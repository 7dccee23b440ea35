// SPDX-License-Identifier: BSD-3-Clause
// The batch command's output file (-o) on a full disk and on a path that is a
// folder: exit status 2, one error line with the message for the I/O code,
// whatever stood at the path left as it was, and no temporary file behind.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support_files.h"

namespace fs = std::filesystem;

namespace {

const char* const kRow = "100,15,95,12,.6,20,70,95\n";

using batch_test::ReadFile;
using batch_test::WriteFile;

struct RunResult {
    int Status = -1;
    std::string Err;
};

class BatchFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_ = fs::temp_directory_path() /
                   ("veskarn-batch-faults-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        target_ = scratch_ / "target";
        fs::create_directories(target_);
        ASSERT_TRUE(WriteFile(scratch_ / "in.csv", kRow));
    }
    void TearDown() override {
        if (mounted_)
            ::umount2(target_.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    // The output folder becomes a 64 KiB tmpfs; false (with the reason) when
    // this process may not mount one.
    bool MountTinyDisk(std::string& reason) {
        if (::geteuid() != 0) {
            reason = "mounting a tmpfs needs root";
            return false;
        }
        if (::mount("tmpfs", target_.c_str(), "tmpfs", 0, "size=64k") != 0) {
            reason = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return false;
        }
        mounted_ = true;
        return true;
    }

    // Fills the rest of the output folder; true when the disk refused more.
    bool FillDisk() {
        std::ofstream filler(target_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && filler; ++i)
            filler.write(block.data(), block.size()).flush();
        return !filler;
    }

    RunResult Run(const fs::path& output) {
        const fs::path err = scratch_ / "stderr.txt";
        const std::string command = std::string("'") + VESKARN_BATCH_EXE + "' -o '" +
                                    output.string() + "' '" + (scratch_ / "in.csv").string() +
                                    "' 2> '" + err.string() + "'";
        const int raw = std::system(command.c_str());
        RunResult result;
        result.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.Err = ReadFile(err);
        return result;
    }

    fs::path scratch_;
    fs::path target_;
    bool mounted_ = false;
};

void ExpectOneErrorLine(const RunResult& result, const std::string& message) {
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Err.find(message), std::string::npos) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
}

TEST_F(BatchFaults, FullDiskKeepsTheOldOutput) {
    std::string reason;
    if (!MountTinyDisk(reason))
        GTEST_SKIP() << reason;
    const fs::path output = target_ / "reports.txt";
    ASSERT_TRUE(WriteFile(output, "old results\r\n"));
    ASSERT_TRUE(FillDisk());

    ExpectOneErrorLine(Run(output), "Disk full");
    EXPECT_EQ(ReadFile(output), "old results\r\n");
    EXPECT_FALSE(fs::exists(target_ / "reports.txt.part"));

    // Room again: the same command writes the reports.
    fs::remove(target_ / "filler");
    const RunResult again = Run(output);
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_NE(ReadFile(output).find(" DISSOCIATIONS RESULT: \r\n"), std::string::npos);
}

TEST_F(BatchFaults, OutputPathThatIsAFolderIsLeftAlone) {
    const fs::path output = target_ / "reports";
    fs::create_directories(output);
    ASSERT_TRUE(WriteFile(output / "inside.txt", "kept"));

    ExpectOneErrorLine(Run(output), "it is a folder, not a file");
    EXPECT_TRUE(fs::is_directory(output));
    EXPECT_EQ(ReadFile(output / "inside.txt"), "kept");
    EXPECT_FALSE(fs::exists(target_ / "reports.part"));
}

} // namespace
