#pragma once
// A platform for the fuzz targets that records the warnings, beeps and error
// boxes instead of showing them.

#include <QString>
#include <QStringList>

#include "app/platform.h"

namespace fuzz {

// Records every warning, beep and error box; never blocks.
class RecordingPlatform final : public Platform {
public:
    void ShowWarning(QWidget*, const QString& text, const QString&) override { warnings << text; }
    bool ConfirmExit(QWidget*) override { return false; }
    void Beep() override { ++beeps; }
    void ShowErrorBox(QWidget*, const QString& message) override { errors << message; }
    QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return QString();
    }
    void Quit() override {}

    void Clear() {
        warnings.clear();
        errors.clear();
        beeps = 0;
    }

    QStringList warnings;
    QStringList errors;
    int beeps = 0;
};

} // namespace fuzz
