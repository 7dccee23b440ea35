// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The R package's generated files: R/analyses.R with every analysis's
// function, and man/vk_<name>.Rd with its help page, written into a package's
// folder; and the command that writes them.

#include <string>
#include <vector>

#include "analyses/analysis.h"

namespace r_generate {

// The file of the functions, relative to the package's folder.
inline constexpr const char* kFunctionsFile = "R/analyses.R";

// The help page of an analysis, relative to the package's folder.
std::string RdFile(const analyses::Analysis& analysis);

// The functions of `analyses`, in order, as one R file.
std::string FunctionsFile(const std::vector<const analyses::Analysis*>& analyses);

// Writes the functions and one help page per analysis into `packageDir`
// (its R/ and man/ folders made when missing), each file whole or not at all.
// Returns the files written, relative to `packageDir`. Throws
// std::invalid_argument for a declaration R cannot take, input::IoError or
// std::filesystem::filesystem_error for a file that cannot be written.
std::vector<std::string> WritePackageFiles(const std::string& packageDir,
                                           const std::vector<const analyses::Analysis*>& analyses);

// The whole command, "veskarn-r-generate PACKAGE_DIR", for every analysis of
// analyses::AllAnalyses(): 0 when written, 1 when a file or a declaration
// failed, 2 for a wrong command line.
int RunCommand(int argc, char** argv);

} // namespace r_generate
