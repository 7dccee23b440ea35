// SPDX-License-Identifier: BSD-3-Clause
#include "input/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "input/io_error.h"

namespace input {

namespace {

std::string Folder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The error of a failed step in writing `path`: from errno when the failing
// call left one, otherwise from what the folder tells.
IoError ErrorFor(int savedErrno, const std::string& path) {
    if (savedErrno != 0)
        return IoError(savedErrno, FileAction::Write);
    struct stat folder {};
    if (::stat(Folder(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return IoError(IoFault::InvalidName);
    return IoError(IoFault::AccessDenied);
}

// Writes every byte to `descriptor`; 0, or the errno of the failure (ENOSPC
// when the system wrote nothing and gave no reason).
int WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        errno = 0;
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written == 0 ? ENOSPC : errno;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

SafeFileWriter::SafeFileWriter(std::string path) : path_(std::move(path)) {
    // Through a symbolic link to the file it names, as an editor saves.
    struct stat link {};
    if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(path_.c_str(), nullptr)) {
            path_ = resolved;
            std::free(resolved);
        }
    }
    struct stat target {};
    if (::stat(path_.c_str(), &target) == 0) {
        if (S_ISREG(target.st_mode) &&
            (::access(path_.c_str(), W_OK) != 0 || (target.st_mode & 0222) == 0)) {
            throw IoError(IoFault::AccessDenied);
        }
        if (!S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
            errno = 0;
            descriptor_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (descriptor_ < 0)
                throw ErrorFor(errno, path_);
            direct_ = true;
            return;
        }
    }
    std::vector<char> name(path_.begin(), path_.end());
    for (const char c : std::string(".XXXXXX"))
        name.push_back(c);
    name.push_back('\0');
    errno = 0;
    descriptor_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor_ < 0)
        throw ErrorFor(errno, path_);
    temporary_ = name.data();
}

SafeFileWriter::~SafeFileWriter() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!committed_ && !temporary_.empty())
        ::unlink(temporary_.c_str());
}

void SafeFileWriter::Fail(int savedErrno) {
    const IoError error = ErrorFor(savedErrno, path_);
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
    throw error;
}

void SafeFileWriter::Write(std::string_view bytes) {
    if (const int failure = WriteAll(descriptor_, bytes); failure != 0)
        Fail(failure);
}

void SafeFileWriter::Commit() {
    if (direct_) {
        errno = 0;
        const int closed = ::close(descriptor_);
        descriptor_ = -1;
        if (closed != 0)
            Fail(errno);
        committed_ = true;
        return;
    }
    // The data must be on the disk before the rename, or a full disk could
    // put an empty file in place of the old one.
    errno = 0;
    if (::fsync(descriptor_) != 0 && errno != EINVAL)
        Fail(errno);
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat target {};
    const mode_t mode =
        ::stat(path_.c_str(), &target) == 0 ? (target.st_mode & 07777) : (0666 & ~CurrentUmask());
    errno = 0;
    if (::fchmod(descriptor_, mode) != 0)
        Fail(errno);
    errno = 0;
    const int closed = ::close(descriptor_);
    descriptor_ = -1;
    if (closed != 0)
        Fail(errno);
    errno = 0;
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        Fail(errno);
    committed_ = true;
}

void WriteFileSafely(const std::string& path, std::string_view bytes) {
    SafeFileWriter writer(path);
    writer.Write(bytes);
    writer.Commit();
}

void RewriteFileInPlace(const std::string& path, std::string_view bytes) {
    errno = 0;
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        throw ErrorFor(errno, path);
    int failure = WriteAll(descriptor, bytes);
    errno = 0;
    if (failure == 0 && ::fsync(descriptor) != 0 && errno != EINVAL)
        failure = errno;
    errno = 0;
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
        throw ErrorFor(failure, path);
}

} // namespace input
