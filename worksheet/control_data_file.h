#pragma once
// The control-data file: the eight field texts of the last accepted Compute,
// kept beside the program so that the next start offers the same control
// sample again. 8-bit text, each field's text followed by one space, no line
// break. Only the first six values are ever read back.

#include <QString>
#include <QStringList>

#include <functional>

namespace worksheet {

// The program's directory: the directory of the running executable, unless a
// test has set another one.
QString ProgramDirectory();

// Tests keep the file out of the test program's directory; an empty string
// goes back to the executable's directory.
void SetProgramDirectoryForTesting(const QString& directory);

// The directory for an executable's full path. A path written with
// backslashes is cut before the last backslash that precedes the first ".exe"
// (in any letter case); without such a sequence, before its last backslash.
// Any other path gives its parent directory.
QString DirectoryFromExecutablePath(const QString& executablePath);

// ProgramDirectory joined with the control-data file name.
QString ControlDataFilePath();

// Replaces the file with the eight texts (write-then-rename, so a failure
// leaves the previous file as it was). Blanks and control characters inside a
// text are left out, so that every field stays one token. Throws IoError.
void SaveCurrentData(const QStringList& fieldTexts);

// Reads the first six values, handing each to showValue(index, text) as soon
// as it is read, formatted for a field. No file: nothing happens. A token that
// is not a number throws IoError 106 after the fields before it were shown.
void LoadPreviousData(const std::function<void(int index, const QString& text)>& showValue);

// Deletes the file if there is one; a failure is not reported.
void DeleteControlData();

} // namespace worksheet
