// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The two program-wide texts: the program title (caption of the worksheet,
// of the results window and the third line of every report) and the name of
// the control-data file. The program sets them once at start-up, before any
// window exists; tests set them the same way.

#include <QString>

#include "dissociation/report.h"
#include "input/program_identity.h"

namespace platform {

const QString& ProgramTitle();
const QString& ControlDataFileName();

void SetProgramTitle(const QString& title);
void SetControlDataFileName(const QString& fileName);

// The values the program uses.
inline constexpr const char* kProgramTitle = dissociation::kProgramTitle;
inline constexpr const char* kControlDataFileName = input::kControlDataFileName;

} // namespace platform
