// SPDX-License-Identifier: BSD-3-Clause
// I/O faults: each named kind has its code and text, each errno value its
// kind, and a failure that is none of the named kinds (a failing disk, an
// interrupted call) is shown as the system describes it, never under a name
// that points the user at the wrong fix.

#include "input/io_error.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace input {
namespace {

TEST(IoError, EachKindHasItsCodeAndText) {
    struct Row {
        IoFault Fault;
        int Code;
        const char* Text;
    };
    const Row rows[] = {
        {IoFault::NotFound, 2, "File not found"},
        {IoFault::InvalidName, 3, "Invalid filename"},
        {IoFault::TooManyOpenFiles, 4, "Too many open files"},
        {IoFault::AccessDenied, 5, "File access denied"},
        {IoFault::ReadPastEnd, 100, "Read beyond end of file"},
        {IoFault::DiskFull, 101, "Disk full"},
        {IoFault::InvalidNumericInput, 106, "Invalid numeric input"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(CodeOf(row.Fault), row.Code);
        EXPECT_EQ(MessageForCode(row.Code), row.Text);
        const IoError error(row.Fault);
        EXPECT_STREQ(error.what(), row.Text);
        EXPECT_EQ(error.Fault(), row.Fault);
        EXPECT_EQ(error.Errno(), 0);
    }
}

TEST(IoError, ACodeWithoutATextIsShownByNumber) {
    EXPECT_EQ(MessageForCode(32), "I/O error 32");
    EXPECT_EQ(MessageForCode(1), "I/O error 1");
    EXPECT_EQ(CodeOf(IoFault::Other), 0);
}

TEST(IoError, EachErrnoHasItsKindAndMessage) {
    struct Row {
        const char* Name;
        int Errno;
        FileAction Action;
        IoFault Fault;
        // Empty: the system's own description of the errno.
        std::string Message;
    };
    const std::string kSystem;
    const Row rows[] = {
        // A file to read that is not there; a folder on the way to a file to
        // write that is not there.
        {"ENOENT reading", ENOENT, FileAction::Read, IoFault::NotFound, "File not found"},
        {"ENOENT writing", ENOENT, FileAction::Write, IoFault::InvalidName, "Invalid filename"},
        {"ENOTDIR", ENOTDIR, FileAction::Write, IoFault::InvalidName, "Invalid filename"},
        {"ENAMETOOLONG", ENAMETOOLONG, FileAction::Read, IoFault::InvalidName, "Invalid filename"},
        {"ELOOP", ELOOP, FileAction::Read, IoFault::InvalidName, "Invalid filename"},
        {"EINVAL", EINVAL, FileAction::Write, IoFault::InvalidName, "Invalid filename"},
        {"EACCES", EACCES, FileAction::Write, IoFault::AccessDenied, "File access denied"},
        {"EPERM", EPERM, FileAction::Write, IoFault::AccessDenied, "File access denied"},
        {"EROFS", EROFS, FileAction::Write, IoFault::AccessDenied, "File access denied"},
        {"EISDIR", EISDIR, FileAction::Write, IoFault::AccessDenied, "File access denied"},
        {"EMFILE", EMFILE, FileAction::Read, IoFault::TooManyOpenFiles, "Too many open files"},
        {"ENFILE", ENFILE, FileAction::Write, IoFault::TooManyOpenFiles, "Too many open files"},
        {"ENOSPC", ENOSPC, FileAction::Write, IoFault::DiskFull, "Disk full"},
        {"EDQUOT", EDQUOT, FileAction::Write, IoFault::DiskFull, "Disk full"},
        {"EFBIG", EFBIG, FileAction::Write, IoFault::DiskFull, "Disk full"},
        // Not one of the named faults, whatever their numbers (EINTR is 4 and
        // EIO 5 on Linux, the codes of two named faults).
        {"EIO", EIO, FileAction::Write, IoFault::Other, kSystem},
        {"EINTR", EINTR, FileAction::Read, IoFault::Other, kSystem},
        {"EAGAIN", EAGAIN, FileAction::Write, IoFault::Other, kSystem},
        {"EBADF", EBADF, FileAction::Write, IoFault::Other, kSystem},
        {"EBUSY", EBUSY, FileAction::Write, IoFault::Other, kSystem},
        {"EEXIST", EEXIST, FileAction::Write, IoFault::Other, kSystem},
        {"EXDEV", EXDEV, FileAction::Write, IoFault::Other, kSystem},
        {"no errno", 0, FileAction::Write, IoFault::Other, "I/O error 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(FaultFromErrno(row.Errno, row.Action), row.Fault);
        const IoError error(row.Errno, row.Action);
        EXPECT_EQ(error.Fault(), row.Fault);
        EXPECT_EQ(error.Errno(), row.Errno);
        const std::string expected = row.Message.empty() ? std::strerror(row.Errno) : row.Message;
        EXPECT_EQ(error.what(), expected);
    }
}

} // namespace
} // namespace input
