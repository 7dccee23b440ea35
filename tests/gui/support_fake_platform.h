// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A recording stand-in for the platform layer. Constructing one installs it
// (SetPlatform) and destroying it puts the real platform back, so a test
// creates one at the top and never meets a real modal box.

#include <QString>
#include <QStringList>

#include "platform/platform.h"

class FakePlatform final : public platform::Platform {
  public:
    FakePlatform();
    ~FakePlatform() override;
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    void ShowWarning(QWidget* parent, const QString& text, const QString& title) override;
    bool ConfirmExit(QWidget* parent) override;
    void Beep() override;
    void ShowErrorBox(QWidget* parent, const QString& message) override;
    platform::SaveChoice ChooseSaveFile(QWidget* parent, const QString& caption,
                                        const QString& initialPath, const QString& filters,
                                        const QString& selectedFilter) override;
    QString GetOpenFileName(QWidget* parent, const QString& caption,
                            const QString& filter) override;
    void Quit() override;
    void SetBusy(bool busy) override;

    // Forgets everything recorded so far (the answers stay).
    void Clear();

    // What was shown, in order.
    QStringList warnings;      // warning texts
    QStringList warningTitles; // their titles (empty: the platform's usual caption)
    QStringList errors;        // texts of the program's error box
    int beeps = 0;
    int confirmations = 0; // "Exit from program?" questions asked
    int quits = 0;
    int saveDialogs = 0;
    int openDialogs = 0;
    QStringList busyLog;     // "busy" and "idle", in order
    int busyDepth = 0;       // > 0 while the wait cursor is shown
    int errorsWhileBusy = 0; // error boxes shown under the wait cursor
    QString lastSaveCaption;
    QString lastSaveInitialPath;
    QString lastSaveFilter;         // the filters offered
    QString lastSaveSelectedFilter; // the one chosen as the dialog opened
    QString lastOpenCaption;
    QString lastOpenFilter;

    // The answers the test wants.
    bool confirmExitAnswer = false; // Yes when true
    QString saveFileAnswer;         // empty: the user cancels
    QString saveFilterAnswer;       // empty: the filter chosen as the dialog opened
    QString openFileAnswer;         // empty: the user cancels
};
