// SPDX-License-Identifier: BSD-3-Clause
#include "platform/platform.h"

#include "dissociation/vocabulary.h"
#include "distrib/errors.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>

#include <new>

namespace platform {

namespace {

// While a box is up during a computation, the ordinary cursor over it.
class OrdinaryCursor {
  public:
    OrdinaryCursor() : overridden_(QApplication::overrideCursor() != nullptr) {
        if (overridden_)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~OrdinaryCursor() {
        if (overridden_)
            QApplication::restoreOverrideCursor();
    }
    OrdinaryCursor(const OrdinaryCursor&) = delete;
    OrdinaryCursor& operator=(const OrdinaryCursor&) = delete;

  private:
    bool overridden_;
};

// The real boxes. Each one is modal and returns when the user dismisses it.
class QtPlatform final : public Platform {
  public:
    void ShowWarning(QWidget* parent, const QString& text, const QString& title) override {
        const OrdinaryCursor cursor;
        QMessageBox box(QMessageBox::Warning, title.isEmpty() ? QStringLiteral("Warning") : title,
                        text, QMessageBox::Ok, parent);
        box.exec();
    }

    void SetBusy(bool busy) override {
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    }

    bool ConfirmExit(QWidget* parent) override {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                        QStringLiteral("Exit from program?"), QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }

    void Beep() override { QApplication::beep(); }

    void ShowErrorBox(QWidget* parent, const QString& message) override {
        const QString caption =
            QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        const OrdinaryCursor cursor;
        QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok, parent);
        box.exec();
    }

    SaveChoice ChooseSaveFile(QWidget* parent, const QString& caption, const QString& initialPath,
                              const QString& filters, const QString& selectedFilter) override {
        // The dialog asks before replacing an existing file (Qt's default).
        QString filter = selectedFilter;
        const QString path =
            QFileDialog::getSaveFileName(parent, caption, initialPath, filters, &filter);
        return {path, path.isEmpty() ? QString() : filter};
    }

    QString GetOpenFileName(QWidget* parent, const QString& caption,
                            const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    }

    void Quit() override { QCoreApplication::quit(); }
};

Platform* installed = nullptr;

} // namespace

Platform& ThePlatform() {
    static QtPlatform real;
    return installed ? *installed : real;
}

void SetPlatform(Platform* platform) {
    installed = platform;
}

QString Platform::SaveFolder() const {
    if (!lastSaveFolder_.isEmpty())
        return lastSaveFolder_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QDir(documents).absolutePath();
    return QDir::homePath();
}

void Platform::RememberSaveFolder(const QString& chosenPath) {
    if (!chosenPath.isEmpty())
        lastSaveFolder_ = QFileInfo(chosenPath).absolutePath();
}

SaveChoice AskWhereToSave(QWidget* parent, const QString& caption, const QString& fileName,
                          const QString& filters, const QString& selectedFilter) {
    Platform& platform = ThePlatform();
    const SaveChoice choice = platform.ChooseSaveFile(
        parent, caption, QDir(platform.SaveFolder()).filePath(fileName), filters, selectedFilter);
    platform.RememberSaveFolder(choice.Path);
    return choice;
}

QString WithFullStop(const QString& message) {
    return QString::fromStdString(numerics::WithFullStop(message.toStdString()));
}

char UserDecimalSeparator() {
    // The default locale: the system's, unless the program (or a test) set another.
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point[0].unicode() > 32 && point[0].unicode() < 256)
        return static_cast<char>(point[0].unicode());
    return '.';
}

void ShowProgramError(QWidget* parent, const QString& message) {
    ThePlatform().ShowErrorBox(parent, WithFullStop(message));
}

void ShowEscapedError(QWidget* parent, const std::exception& error) {
    // Every error type of the program carries its user-facing message as
    // what(): the core's (distrib::Error: the I/O errors by code, the
    // statistics' argument and floating-point errors), the printer's, and
    // anything else the standard library throws.
    if (dynamic_cast<const std::bad_alloc*>(&error)) {
        ShowProgramError(parent, QStringLiteral("Out of memory"));
        return;
    }
    // The core's numbers in the user's own decimal separator.
    if (const auto* core = dynamic_cast<const distrib::Error*>(&error)) {
        ShowProgramError(parent, QString::fromStdString(core->Message(UserDecimalSeparator())));
        return;
    }
    const char* what = error.what();
    ShowProgramError(parent, QString::fromUtf8(what ? what : ""));
}

} // namespace platform
