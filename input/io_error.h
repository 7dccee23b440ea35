#pragma once
// Input/output failures carry a code; the message the user sees comes from it.

#include <stdexcept>
#include <string>

class IoError : public std::runtime_error {
  public:
    explicit IoError(int code) : std::runtime_error(MessageFor(code)), code_(code) {}
    int Code() const { return code_; }

    // 2 "File not found", 3 "Invalid filename", 4 "Too many open files",
    // 5 "File access denied", 100 "Read beyond end of file", 101 "Disk full",
    // 106 "Invalid numeric input", otherwise "I/O error %d".
    static std::string MessageFor(int code);

    // The code for an errno value of a failed file operation.
    static int CodeFromErrno(int error);

  private:
    int code_;
};
