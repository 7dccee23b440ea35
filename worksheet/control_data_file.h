// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The control-data file: the eight field texts of the last accepted Compute,
// kept so that the next start offers the same control sample again. 8-bit
// text, each field's text followed by one space, no line break. Only the first
// six values are ever read back.
//
// It lives beside the program when it can: a portable copy or the build
// folder, where the program's folder is writable or a writable file is
// already there. An installed copy (in /usr or /usr/local, not writable by its
// users) keeps it in the user's own data folder instead
// (~/.local/share/veskarn/), made when first needed. Reading, writing and
// deleting all take the file this rule picks.

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace worksheet {

// Where the file may live: the program's own folder and the user's data
// folder. The program takes the standard places; a test gives folders of its
// own, so that it never writes beside the test program or in the real home.
struct ControlDataPlaces {
    QString ProgramDirectory;  // the folder of the running executable
    QString UserDataDirectory; // QStandardPaths' AppDataLocation
    static ControlDataPlaces Standard();
};

// The directory for an executable's full path as a Windows command line gives
// it: a path written with backslashes is cut before the last backslash that
// precedes the first ".exe" (in any letter case); without such a sequence,
// before its last backslash. Any other path gives its parent directory.
// ProgramDirectory does not use it: Qt already knows the executable's folder
// on every system, and a Linux file name may hold a backslash, where this rule
// would cut the path in the wrong place. It stays, with its test, as the
// written form of the rule for a Windows path.
QString DirectoryFromExecutablePath(const QString& executablePath);

// The control-data file beside the program: ProgramDirectory joined with the
// file name.
QString ControlDataFileBesideProgram(const ControlDataPlaces& places);

// The file the program reads and writes: the one beside the program when that
// file exists and may be written, or when the program's folder may be
// written; otherwise the one in UserDataDirectory.
QString ControlDataFilePath(const ControlDataPlaces& places);

// Replaces the file with the eight texts (write-then-rename, so a failure
// leaves the previous file as it was). Blanks and control characters inside a
// text are left out, so that every field stays one token. Throws input::IoError.
void SaveCurrentData(const ControlDataPlaces& places, const std::vector<std::string>& fieldTexts);

// Reads the first six values, handing each to showValue(index, text) as soon
// as it is read, formatted for a field. No file: nothing happens. A token that
// is not a number throws input::IoError (InvalidNumericInput) after the fields
// before it were shown.
void LoadPreviousData(const ControlDataPlaces& places,
                      const std::function<void(int index, const QString& text)>& showValue);

// Deletes the file if there is one; a failure is not reported.
void DeleteControlData(const ControlDataPlaces& places);

} // namespace worksheet
