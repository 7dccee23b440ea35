// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What is really wrong with a path the batch command could not use, in the
// user's words: the system's error codes say "Invalid filename" for a folder
// that is not there and "Device or resource busy" for a folder given as the
// output file; the path itself tells which.

#include <string>

namespace batch {

enum class PathUse {
    ReadFile,   // the input
    WriteFile,  // the output (-o)
    MakeFolder, // the charts' folder (--charts), made when it is not there
};

// The fault the file system shows for `path`: "it is a folder, not a file",
// "there is no folder \"out\"", "\"a.txt\" is not a folder", "the file is
// read-only", "the folder \"out\" may not be written in", ... When the path
// shows none (a full disk, a failing device), `otherwise`: the failing
// call's own message.
std::string PathFault(const std::string& path, PathUse use, const std::string& otherwise);

} // namespace batch
