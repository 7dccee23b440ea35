// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The platform layer: every message box, confirmation, beep, file dialog and
// the program's error box goes through this one interface. The program
// installs real Qt boxes; widget tests install a fake that records what was
// shown and answers as the test says, so no test ever blocks on a modal box.

#include <QString>

class QWidget;

namespace platform {

// What the user chose in a save dialog: the file (empty when they cancelled)
// and the filter in force when they chose it.
struct SaveChoice {
    QString Path;
    QString Filter;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // A warning box with a warning icon and one OK button; waits until dismissed.
    // An empty title means the platform's usual caption for warnings.
    virtual void ShowWarning(QWidget* parent, const QString& text,
                             const QString& title = QString()) = 0;

    // "Exit from program?" with Yes and No (title "Confirm", question icon).
    // True on Yes.
    virtual bool ConfirmExit(QWidget* parent) = 0;

    // The system beep.
    virtual void Beep() = 0;

    // The program's error box: error icon, one OK button, captioned with the
    // executable's file name. The message is shown as given; use
    // ShowProgramError for the full-stop rule.
    virtual void ShowErrorBox(QWidget* parent, const QString& message) = 0;

    // The save-file dialog, opened at `initialPath` (a folder and a file
    // name) with `filters` (separated by ";;") offered and `selectedFilter`
    // chosen among them (empty: the first). The dialog itself asks before
    // replacing a file. Windows reach it through AskWhereToSave.
    virtual SaveChoice ChooseSaveFile(QWidget* parent, const QString& caption,
                                      const QString& initialPath, const QString& filters,
                                      const QString& selectedFilter) = 0;

    // The open-file dialog. Returns the chosen path, or an empty string when
    // the user cancels.
    virtual QString GetOpenFileName(QWidget* parent, const QString& caption,
                                    const QString& filter) = 0;

    // Ends the event loop and so the program.
    virtual void Quit() = 0;

    // Shows the wait cursor over the program while `busy` (calls nest in
    // pairs). Boxes shown meanwhile keep the ordinary cursor.
    virtual void SetBusy(bool busy) { (void)busy; }

    // Where the next save dialog starts: the folder of the last file chosen
    // in one during this run; before the first, the user's documents folder,
    // or the home folder where there is none. Never the working directory,
    // which is wherever the program happened to be started.
    QString SaveFolder() const;
    void RememberSaveFolder(const QString& chosenPath);

  private:
    QString lastSaveFolder_;
};

// The platform in force. Defaults to the real Qt one.
Platform& ThePlatform();

// Installs another platform (tests); nullptr restores the real one. Not owned.
void SetPlatform(Platform* platform);

// The save dialog of every window: offers `fileName` (a name, no folder) in
// the platform's SaveFolder() and remembers the folder of the file chosen.
SaveChoice AskWhereToSave(QWidget* parent, const QString& caption, const QString& fileName,
                          const QString& filters, const QString& selectedFilter = QString());

// The wait cursor for as long as it lives (a long computation).
class BusyScope {
  public:
    BusyScope() { ThePlatform().SetBusy(true); }
    ~BusyScope() { ThePlatform().SetBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// The message with a full stop added when it does not already end in one.
QString WithFullStop(const QString& message);

// The decimal separator of the user's locale (a point where it has none that
// fits one byte): the desktop's reports, charts and messages write numbers
// with it.
char UserDecimalSeparator();

// Shows the program's error box for a message (full stop added).
void ShowProgramError(QWidget* parent, const QString& message);

// Runs one command's body. Any error that escapes it (an I/O error, a printer
// error, a floating-point error or an argument error from the statistics) ends
// the command there and is shown in the program's error box; the program goes
// on. Qt slots must not leak exceptions, so every handler runs through this.
template <typename Body> void RunCommand(QWidget* parent, Body&& body);

void ShowEscapedError(QWidget* parent, const std::exception& error);

template <typename Body> void RunCommand(QWidget* parent, Body&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        ShowEscapedError(parent, error);
    }
}

} // namespace platform
