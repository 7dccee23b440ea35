// The safe file writer: a replaced file keeps its permissions, a failure
// leaves the old file and no temporary behind, and an existing file the user
// may not write is refused before anything is created.

#include "input/safe_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "input/io_error.h"

namespace input {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own and counts what is left there after a write, which is how
// a forgotten temporary file would show. Failures are compared by the code that IoError carries.
class SafeFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep runs at the same time apart.
        dir_ = fs::temp_directory_path() /
               ("veskarn-safe-file-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error_code, remove_all() reports a failure there and doesn't throw out of the
        // teardown.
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
    // Returns 0 when nothing was thrown. Any exception other than IoError passes through and fails
    // the test.
    static int CodeOf(const std::string& path, const std::string& bytes) {
        try {
            WriteFileSafely(path, bytes);
        } catch (const IoError& e) {
            return e.Code();
        }
        return 0;
    }

    fs::path dir_;
};

TEST_F(SafeFile, ReplacesTheFileAndKeepsItsPermissions) {
    const fs::path path = dir_ / "results.txt";
    // The unnamed stream closes at the end of the statement, so "old" is on disk before chmod.
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    WriteFileSafely(path.string(), "new\r\n");
    EXPECT_EQ(Read(path), "new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SafeFile, AMissingFolderIsAnInvalidFilenameAndLeavesNothing) {
    EXPECT_EQ(CodeOf((dir_ / "gone" / "results.txt").string(), "x"), 3);
    EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(SafeFile, ATargetThatIsAFolderIsRefusedAndLeavesNothingBehind) {
    const fs::path folder = dir_ / "results.txt";
    fs::create_directories(folder);
    EXPECT_EQ(CodeOf(folder.string(), "x"), 5);
    // The one entry is the target folder itself.
    EXPECT_EQ(FilesInFolder(), 1u);
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(SafeFile, AnExistingFileTheUserMayNotWriteIsRefused) {
    const fs::path path = dir_ / "locked.txt";
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Root may write despite mode 0444, so the refusal can't be provoked there.
    if (::access(path.c_str(), W_OK) == 0)
        GTEST_SKIP() << "root may write any file";
    EXPECT_EQ(CodeOf(path.string(), "new"), 5);
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(FilesInFolder(), 1u);
}

} // namespace
} // namespace input
