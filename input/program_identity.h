// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The name of the program's control-data file, for every front end. (The
// program's title, which every report repeats, is the report's:
// dissociation::kProgramTitle.)

namespace input {

inline constexpr const char* kControlDataFileName = "veskarn.txt";

} // namespace input
