// SPDX-License-Identifier: BSD-3-Clause
#include "input/io_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace input {

namespace {

struct NamedFault {
    IoFault Fault;
    int Code;
    const char* Text;
};

// The one place where a kind meets its code and its text.
constexpr NamedFault kNamedFaults[] = {
    {IoFault::NotFound, 2, "File not found"},
    {IoFault::InvalidName, 3, "Invalid filename"},
    {IoFault::TooManyOpenFiles, 4, "Too many open files"},
    {IoFault::AccessDenied, 5, "File access denied"},
    {IoFault::ReadPastEnd, 100, "Read beyond end of file"},
    {IoFault::DiskFull, 101, "Disk full"},
    {IoFault::InvalidNumericInput, 106, "Invalid numeric input"},
};

// strerror_r comes in two forms: the GNU one returns the text, the POSIX one
// fills the buffer.
[[maybe_unused]] const char* DescriptionFrom(const char* text, const char*) {
    return text;
}
[[maybe_unused]] const char* DescriptionFrom(int, const char* buffer) {
    return buffer;
}

std::string SystemDescription(int error) {
    if (error == 0)
        return MessageForCode(0);
    char buffer[256] = "";
    return DescriptionFrom(::strerror_r(error, buffer, sizeof buffer), buffer);
}

} // namespace

IoFault FaultFromErrno(int error, FileAction action) {
    switch (error) {
    case ENOENT:
        return action == FileAction::Read ? IoFault::NotFound : IoFault::InvalidName;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return IoFault::InvalidName;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return IoFault::AccessDenied;
    case EMFILE:
    case ENFILE:
        return IoFault::TooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return IoFault::DiskFull;
    default:
        return IoFault::Other;
    }
}

int CodeOf(IoFault fault) {
    for (const NamedFault& named : kNamedFaults) {
        if (named.Fault == fault)
            return named.Code;
    }
    return 0;
}

std::string MessageForCode(int code) {
    for (const NamedFault& named : kNamedFaults) {
        if (named.Code == code)
            return named.Text;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "I/O error %d", code);
    return buffer;
}

IoError::IoError(IoFault fault) : IoError(fault, 0) {}

IoError::IoError(int error, FileAction action) : IoError(FaultFromErrno(error, action), error) {}

IoError::IoError(IoFault fault, int error)
    : distrib::Error(fault == IoFault::Other ? SystemDescription(error)
                                             : MessageForCode(CodeOf(fault))),
      fault_(fault), errno_(error) {}

} // namespace input
