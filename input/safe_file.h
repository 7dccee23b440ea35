// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Writing a file so that a failure never leaves a half-written file where a
// good one stood: the bytes go to a new temporary file beside the target,
// reach the disk, and only then is the temporary renamed over the target.
// Every writer of the program (the control-data file, Save Output and the
// batch command's -o) goes through here. Failures are IoError, with the
// kind the user's message comes from.
//
// The temporary file has a name of its own (mkstemp), so no other file is
// ever touched and two writers of one target each write a whole file (the
// last rename wins). A target that is a symbolic link is written through the
// link, which stays. A target that exists and is not a regular file or a
// folder (a device such as /dev/null, a FIFO) is written directly: renaming
// over it would put a regular file in its place.

#include <string>
#include <string_view>

namespace input {

class SafeFileWriter {
  public:
    // Creates the temporary file beside `path`. An existing target that the
    // user may not write, or one marked read-only (no write permission for
    // anybody, which root would otherwise ignore), is refused
    // (IoFault::AccessDenied) before anything is created.
    explicit SafeFileWriter(std::string path);
    // Removes the temporary file unless Commit succeeded.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void Write(std::string_view bytes);
    // The temporary file's path; empty when the target is written directly.
    const std::string& TemporaryPath() const { return temporary_; }
    // Flushes to the disk, gives the temporary the target's permissions (or
    // the usual ones for a new file) and renames it over the target. For a
    // target written directly, only closes it.
    void Commit();

  private:
    [[noreturn]] void Fail(int savedErrno);

    std::string path_;
    std::string temporary_;
    int descriptor_ = -1;
    bool direct_ = false;
    bool committed_ = false;
};

// The whole file at once.
void WriteFileSafely(const std::string& path, std::string_view bytes);

// The whole file at once, written over the existing file's own bytes: for a
// file the user may write in a folder where no temporary file can be made.
// A failure part way can leave the file cut short.
void RewriteFileInPlace(const std::string& path, std::string_view bytes);

} // namespace input
