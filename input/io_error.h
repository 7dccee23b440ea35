// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Input/output failures: the kind of fault the user's message comes from,
// and the system's errno beside it when the system gave one.
//
// The named kinds have the codes and texts the user knows; a failure the
// system reports that is none of them (a failing disk, an interrupted call,
// anything not listed in FaultFromErrno) is shown as the system describes it
// (strerror), never under a name that would send the user to the wrong fix.
// A code with no text of its own is shown as "I/O error %d".

#include <string>

#include "distrib/errors.h"

namespace input {

enum class IoFault {
    NotFound,            // code 2,   "File not found"
    InvalidName,         // code 3,   "Invalid filename"
    TooManyOpenFiles,    // code 4,   "Too many open files"
    AccessDenied,        // code 5,   "File access denied"
    ReadPastEnd,         // code 100, "Read beyond end of file"
    DiskFull,            // code 101, "Disk full"
    InvalidNumericInput, // code 106, "Invalid numeric input"
    Other,               // no code: the system's own description of its errno
};

// What the failing call meant to do with the name. It decides what ENOENT
// means: a file to be read is not there ("File not found"), while a file to
// be written (or a folder to be made) has a folder on its way that is not,
// so the name leads nowhere ("Invalid filename").
enum class FileAction { Read, Write };

// The kind for an errno value of a failed file operation:
//   ENOENT                                  NotFound (Read), InvalidName (Write)
//   ENOTDIR, ENAMETOOLONG, ELOOP, EINVAL    InvalidName
//   EACCES, EPERM, EROFS, EISDIR            AccessDenied
//   EMFILE, ENFILE                          TooManyOpenFiles
//   ENOSPC, EDQUOT, EFBIG                   DiskFull
//   anything else (EIO, EINTR, ...), and 0  Other
IoFault FaultFromErrno(int error, FileAction action);

// The code of a named kind; 0 for Other.
int CodeOf(IoFault fault);

// The text the user sees for a code: the named kinds' texts, otherwise
// "I/O error %d".
std::string MessageForCode(int code);

// One of the core's errors (distrib::Error): what() is the text above.
class IoError : public distrib::Error {
  public:
    // A fault the program finds itself (no errno).
    explicit IoError(IoFault fault);
    // A failed system call: the kind from its errno. Other shows the
    // system's description of the errno ("I/O error 0" when there is none).
    IoError(int error, FileAction action);

    IoFault Fault() const { return fault_; }
    // The errno the failure came from; 0 for a fault the program found.
    int Errno() const { return errno_; }

  private:
    IoError(IoFault fault, int error);

    IoFault fault_;
    int errno_;
};

} // namespace input
