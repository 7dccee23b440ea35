// SPDX-License-Identifier: BSD-3-Clause
#include "batch/chart_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "chart/chart_shapes.h"
#include "chart/chart_svg.h"
#include "input/io_error.h"
#include "input/safe_file.h"

namespace batch {

ChartFiles::ChartFiles(std::string folder) : folder_(std::move(folder)) {
    errno = 0;
    // An existing folder passes through EEXIST and is used again.
    if (::mkdir(folder_.c_str(), 0777) != 0 && errno != EEXIST)
        throw input::IoError(errno, input::FileAction::Write);
    struct stat info {};
    // mkdir also reports EEXIST for a plain file of that name, so only stat tells them apart; it
    // follows links, so a link to a folder is accepted.
    if (::stat(folder_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw input::IoError(input::IoFault::InvalidName);
}

std::string ChartFiles::PathFor(const std::string& name) const {
    // back() needs a non-empty folder_; the constructor sees to that, since mkdir fails on an
    // empty path.
    return folder_ + (folder_.back() == '/' ? "" : "/") + name + ".svg";
}

void ChartFiles::Write(const std::string& name, const chart::ChartLayout& chart) {
    input::WriteFileSafely(PathFor(name), chart::ChartSvg(chart));
}

} // namespace batch
