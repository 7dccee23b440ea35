// SPDX-License-Identifier: BSD-3-Clause
#include "support_fake_platform.h"

FakePlatform::FakePlatform() {
    platform::SetPlatform(this);
}

FakePlatform::~FakePlatform() {
    platform::SetPlatform(nullptr);
}

void FakePlatform::ShowWarning(QWidget*, const QString& text, const QString& title) {
    warnings << text;
    warningTitles << title;
}

bool FakePlatform::ConfirmExit(QWidget*) {
    ++confirmations;
    return confirmExitAnswer;
}

void FakePlatform::Beep() {
    ++beeps;
}

void FakePlatform::ShowErrorBox(QWidget*, const QString& message) {
    errors << message;
    if (busyDepth > 0)
        ++errorsWhileBusy;
}

void FakePlatform::SetBusy(bool busy) {
    busyLog << QString::fromLatin1(busy ? "busy" : "idle");
    busyDepth += busy ? 1 : -1;
}

platform::SaveChoice FakePlatform::ChooseSaveFile(QWidget*, const QString& caption,
                                                  const QString& initialPath,
                                                  const QString& filters,
                                                  const QString& selectedFilter) {
    ++saveDialogs;
    lastSaveCaption = caption;
    lastSaveInitialPath = initialPath;
    lastSaveFilter = filters;
    lastSaveSelectedFilter = selectedFilter;
    if (saveFileAnswer.isEmpty())
        return {};
    if (!saveFilterAnswer.isEmpty())
        return {saveFileAnswer, saveFilterAnswer};
    // A user who leaves the filter as it opened: the one chosen, else the first.
    return {saveFileAnswer, selectedFilter.isEmpty() ? filters.section(QStringLiteral(";;"), 0, 0)
                                                     : selectedFilter};
}

QString FakePlatform::GetOpenFileName(QWidget*, const QString& caption, const QString& filter) {
    ++openDialogs;
    lastOpenCaption = caption;
    lastOpenFilter = filter;
    return openFileAnswer;
}

void FakePlatform::Quit() {
    ++quits;
}

void FakePlatform::Clear() {
    warnings.clear();
    warningTitles.clear();
    errors.clear();
    beeps = 0;
    confirmations = 0;
    quits = 0;
    saveDialogs = 0;
    openDialogs = 0;
    busyLog.clear();
    busyDepth = 0;
    errorsWhileBusy = 0;
    lastSaveCaption.clear();
    lastSaveInitialPath.clear();
    lastSaveFilter.clear();
    lastSaveSelectedFilter.clear();
    lastOpenCaption.clear();
    lastOpenFilter.clear();
}
