// SPDX-License-Identifier: BSD-3-Clause
#include "platform/program_texts.h"

namespace platform {

namespace {
QString& TitleStorage() {
    static QString title;
    return title;
}
QString& FileNameStorage() {
    static QString fileName;
    return fileName;
}
} // namespace

const QString& ProgramTitle() {
    return TitleStorage();
}
const QString& ControlDataFileName() {
    return FileNameStorage();
}

void SetProgramTitle(const QString& title) {
    TitleStorage() = title;
}
void SetControlDataFileName(const QString& fileName) {
    FileNameStorage() = fileName;
}

} // namespace platform
