#include "support_fake_platform.h"

FakePlatform::FakePlatform() { SetPlatform(this); }

FakePlatform::~FakePlatform() { SetPlatform(nullptr); }

void FakePlatform::ShowWarning(QWidget*, const QString& text, const QString& title) {
    warnings << text;
    warningTitles << title;
}

bool FakePlatform::ConfirmExit(QWidget*) {
    ++confirmations;
    return confirmExitAnswer;
}

void FakePlatform::Beep() { ++beeps; }

void FakePlatform::ShowErrorBox(QWidget*, const QString& message) { errors << message; }

QString FakePlatform::GetSaveFileName(QWidget*, const QString& caption, const QString& initialPath,
                                      const QString& filter) {
    ++saveDialogs;
    lastSaveCaption = caption;
    lastSaveInitialPath = initialPath;
    lastSaveFilter = filter;
    return saveFileAnswer;
}

void FakePlatform::Quit() { ++quits; }

void FakePlatform::Clear() {
    warnings.clear();
    warningTitles.clear();
    errors.clear();
    beeps = 0;
    confirmations = 0;
    quits = 0;
    saveDialogs = 0;
    lastSaveCaption.clear();
    lastSaveInitialPath.clear();
    lastSaveFilter.clear();
}
