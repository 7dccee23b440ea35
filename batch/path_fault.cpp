// SPDX-License-Identifier: BSD-3-Clause
#include "batch/path_fault.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "batch/message_text.h"

namespace batch {

namespace {

std::string Quoted(const std::string& path) {
    return "\"" + Escaped(path) + "\"";
}

// The folder `path` is in, as the system would look for it.
std::string FolderOf(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const std::size_t slash = trimmed.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : trimmed.substr(0, slash);
}

// What stops the way to `folder` (the folder a path is in), or "": the first
// step that is not there, or is a file.
std::string FaultOnTheWay(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? "" : Quoted(folder) + " is not a folder";
    const int error = errno;
    if (error == ENOENT) {
        // The nearest step that is missing, so the user knows what to make.
        const std::string above = FolderOf(folder);
        if (above != folder) {
            const std::string fault = FaultOnTheWay(above);
            if (!fault.empty())
                return fault;
        }
        return "there is no folder " + Quoted(folder);
    }
    if (error == ENOTDIR)
        return FaultOnTheWay(FolderOf(folder)).empty() ? Quoted(folder) + " is not a folder"
                                                       : FaultOnTheWay(FolderOf(folder));
    if (error == EACCES)
        return "the folder " + Quoted(FolderOf(folder)) + " may not be looked into";
    if (error == ENAMETOOLONG)
        return "the name is too long";
    if (error == ELOOP)
        return "its links go round in a circle";
    return "";
}

} // namespace

std::string PathFault(const std::string& path, PathUse use, const std::string& otherwise) {
    if (path.empty())
        return "no name was given";
    const std::string folder = FolderOf(path);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        if (const std::string fault = FaultOnTheWay(folder); !fault.empty())
            return fault;
        if (error == ENAMETOOLONG)
            return "the name is too long";
        if (error == ELOOP)
            return "its links go round in a circle";
        if (error == ENOENT && use == PathUse::ReadFile) {
            struct stat link {};
            if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
                return "it is a link to a file that is not there";
            return "there is no such file";
        }
        if (error == ENOENT && ::access(folder.c_str(), W_OK) != 0)
            return "the folder " + Quoted(folder) + " may not be written in";
        return otherwise;
    }
    const bool folderHere = S_ISDIR(info.st_mode);
    switch (use) {
    case PathUse::ReadFile:
        if (folderHere)
            return "it is a folder, not a file";
        if (::access(path.c_str(), R_OK) != 0)
            return "the file may not be read";
        break;
    case PathUse::WriteFile:
        if (folderHere)
            return "it is a folder, not a file";
        if (S_ISREG(info.st_mode) &&
            (::access(path.c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0))
            return "the file is read-only";
        if (S_ISREG(info.st_mode) && ::access(folder.c_str(), W_OK) != 0)
            return "the folder " + Quoted(folder) + " may not be written in";
        break;
    case PathUse::MakeFolder:
        if (!folderHere)
            return "it is a file, not a folder";
        if (::access(path.c_str(), W_OK) != 0)
            return "the folder may not be written in";
        break;
    }
    return otherwise;
}

} // namespace batch
