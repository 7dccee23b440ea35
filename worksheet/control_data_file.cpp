// SPDX-License-Identifier: BSD-3-Clause
#include "worksheet/control_data_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "input/control_data_format.h"
#include "input/io_error.h"
#include "input/safe_file.h"
#include "platform/eight_bit_text.h"
#include "platform/program_texts.h"

namespace worksheet {

namespace {

// Whether this process, with its effective rights, may write `path`. (The
// plain access() asks for the real user's rights, which a process that has
// given up some of its rights still holds.)
bool MayWrite(const QString& path) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// The error of a failed read of the file: from errno when the failing call
// left one, otherwise from what the directory tells us.
[[noreturn]] void ThrowReadError(int savedErrno, const QString& path) {
    if (savedErrno != 0)
        throw input::IoError(savedErrno, input::FileAction::Read);
    const QFileInfo directory(QFileInfo(path).absolutePath());
    if (!directory.exists() || !directory.isDir())
        throw input::IoError(input::IoFault::InvalidName);
    throw input::IoError(input::IoFault::AccessDenied);
}

} // namespace

QString DirectoryFromExecutablePath(const QString& executablePath) {
    if (!executablePath.contains(QLatin1Char('\\')))
        return QFileInfo(executablePath).absolutePath();
    int lastBackslash = -1;
    for (int i = 0; i + 1 < executablePath.size(); ++i) {
        if (executablePath[i] == QLatin1Char('\\'))
            lastBackslash = i;
        if (executablePath[i] == QLatin1Char('.') &&
            executablePath.mid(i + 1, 3).compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0)
            return lastBackslash < 0 ? QString() : executablePath.left(lastBackslash);
    }
    return executablePath.left(executablePath.lastIndexOf(QLatin1Char('\\')));
}

ControlDataPlaces ControlDataPlaces::Standard() {
    return ControlDataPlaces{QCoreApplication::applicationDirPath(),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
}

QString ControlDataFileBesideProgram(const ControlDataPlaces& places) {
    return QDir(places.ProgramDirectory).filePath(platform::ControlDataFileName());
}

QString ControlDataFilePath(const ControlDataPlaces& places) {
    const QString beside = ControlDataFileBesideProgram(places);
    if ((QFileInfo::exists(beside) && MayWrite(beside)) || MayWrite(places.ProgramDirectory))
        return beside;
    const QString user = places.UserDataDirectory;
    if (user.isEmpty())
        return beside; // no home to go to: the program's folder, and its error
    return QDir(user).filePath(platform::ControlDataFileName());
}

void SaveCurrentData(const ControlDataPlaces& places, const std::vector<std::string>& fieldTexts) {
    std::vector<std::string> texts;
    for (const std::string& text : fieldTexts)
        texts.push_back(platform::ToEightBitText(QString::fromStdString(text)));
    const QString path = ControlDataFilePath(places);
    const std::string bytes = input::ControlDataContents(texts);
    const std::string nativePath = QFile::encodeName(path).toStdString();
    // The user's data folder is made when the file first goes there.
    const QString folder = QFileInfo(path).absolutePath();
    errno = 0;
    if (!QDir().mkpath(folder))
        throw errno != 0 && errno != EEXIST ? input::IoError(errno, input::FileAction::Write)
                                            : input::IoError(input::IoFault::AccessDenied);
    // A writable file in a folder that is not: its own bytes are replaced, as
    // there is no room for a temporary file beside it.
    if (!MayWrite(folder) && QFileInfo::exists(path) && MayWrite(path)) {
        input::RewriteFileInPlace(nativePath, bytes);
        return;
    }
    input::WriteFileSafely(nativePath, bytes);
}

void DeleteControlData(const ControlDataPlaces& places) {
    QFile::remove(ControlDataFilePath(places));
}

void LoadPreviousData(const ControlDataPlaces& places,
                      const std::function<void(int index, const QString& text)>& showValue) {
    const QString path = ControlDataFilePath(places);
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        ThrowReadError(errno, path);
    errno = 0;
    QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        const int saved = errno;
        file.close();
        ThrowReadError(saved, path);
    }
    file.close();

    const input::RestoredValues restored = input::RestoreValues(
        std::string_view(contents.constData(), static_cast<std::size_t>(contents.size())));
    for (std::size_t field = 0; field < restored.Texts.size(); ++field) {
        showValue(static_cast<int>(field), platform::FromEightBitText(restored.Texts[field]));
    }
    if (restored.BadToken)
        throw input::IoError(input::IoFault::InvalidNumericInput);
}

} // namespace worksheet
