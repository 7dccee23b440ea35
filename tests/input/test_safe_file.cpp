// SPDX-License-Identifier: BSD-3-Clause
// The safe file writer: a replaced file keeps its permissions, a failure
// leaves the old file and no temporary behind, an existing file the user
// may not write is refused before anything is created, two writers of one
// file each write a whole file, a link is written through and a FIFO directly.

#include "input/safe_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "input/io_error.h"

namespace input {
namespace {

namespace fs = std::filesystem;

class SafeFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("veskarn-safe-file-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }
    static std::optional<IoFault> FaultOf(const std::string& path, const std::string& bytes) {
        try {
            WriteFileSafely(path, bytes);
        } catch (const IoError& e) {
            return e.Fault();
        }
        return std::nullopt;
    }

    fs::path dir_;
};

TEST_F(SafeFile, ReplacesTheFileAndKeepsItsPermissions) {
    const fs::path path = dir_ / "results.txt";
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    WriteFileSafely(path.string(), "new\r\n");
    EXPECT_EQ(Read(path), "new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SafeFile, AMissingFolderIsAnInvalidFilenameAndLeavesNothing) {
    EXPECT_EQ(FaultOf((dir_ / "gone" / "results.txt").string(), "x"), IoFault::InvalidName);
    EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(SafeFile, ATargetThatIsAFolderIsRefusedAndLeavesNothingBehind) {
    const fs::path folder = dir_ / "results.txt";
    fs::create_directories(folder);
    EXPECT_EQ(FaultOf(folder.string(), "x"), IoFault::AccessDenied);
    EXPECT_EQ(FilesInFolder(), 1u);
    EXPECT_TRUE(fs::is_directory(folder));
}

// Also for root, who may write any file: a file marked read-only stays.
TEST_F(SafeFile, AReadOnlyFileIsRefused) {
    const fs::path path = dir_ / "locked.txt";
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(FaultOf(path.string(), "new"), IoFault::AccessDenied);
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SafeFile, TwoWritersOfOneFileEachWriteAWholeFile) {
    const fs::path path = dir_ / "results.txt";
    SafeFileWriter first(path.string());
    SafeFileWriter second(path.string());
    EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
    for (int i = 0; i < 1000; ++i) {
        first.Write("first writer's line\n");
        second.Write("second\n");
    }
    second.Commit();
    first.Commit(); // the last rename wins
    std::string expected;
    for (int i = 0; i < 1000; ++i)
        expected += "first writer's line\n";
    EXPECT_EQ(Read(path), expected);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SafeFile, ALinkIsWrittenThroughAndStays) {
    const fs::path file = dir_ / "results.txt";
    const fs::path link = dir_ / "latest.txt";
    std::ofstream(file) << "old";
    fs::create_symlink(file.filename(), link);
    WriteFileSafely(link.string(), "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(file), "new");
    EXPECT_EQ(FilesInFolder(), 2u);
}

// A FIFO (and a device such as /dev/null) is written as it is: renaming
// over it would put a regular file in its place.
TEST_F(SafeFile, AFifoIsWrittenDirectly) {
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto reader = std::async(std::launch::async, [&] { return Read(fifo); });
    WriteFileSafely(fifo.string(), "through the pipe\r\n");
    EXPECT_EQ(reader.get(), "through the pipe\r\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(FilesInFolder(), 1u);
}

} // namespace
} // namespace input
