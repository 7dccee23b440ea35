#pragma once
// The program's title (caption of the worksheet and of the results window,
// third line of every report) and the name of its control-data file, as
// constants for every front end.

namespace input {

inline constexpr const char* kProgramTitle =
    "VESKARN.EXE: Testing for dissociations in single-case studies";
inline constexpr const char* kControlDataFileName = "veskarn.txt";

} // namespace input
