#pragma once
// Writing a file so that a failure never leaves a half-written file where a
// good one stood: the bytes go to a new temporary file beside the target,
// reach the disk, and only then is the temporary renamed over the target.
// Every writer of the program (the control-data file, Save Output and the
// batch command's -o) goes through here. Failures are IoError with the
// code the user's message comes from.

#include <cstddef>
#include <string>
#include <string_view>

namespace input {

class SafeFileWriter {
  public:
    // Creates the temporary file beside `path`. An existing target that the
    // user may not write is refused (code 5) before anything is created.
    explicit SafeFileWriter(std::string path);
    // Removes the temporary file unless Commit succeeded.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void Write(std::string_view bytes);
    // Flushes to the disk, gives the temporary the target's permissions (or
    // the usual ones for a new file) and renames it over the target.
    void Commit();

  private:
    [[noreturn]] void Fail(int savedErrno);

    std::string path_;
    std::string temporary_;
    int descriptor_ = -1;
    bool committed_ = false;
};

// The whole file at once.
void WriteFileSafely(const std::string& path, std::string_view bytes);

} // namespace input
