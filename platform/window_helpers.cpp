// SPDX-License-Identifier: BSD-3-Clause
#include "platform/window_helpers.h"

#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "platform/platform.h"

namespace platform {

// "System" and "Courier New" are what the windows ask for. Where a system
// lacks them, families of the same width class come next (Arial-metric sans,
// Courier-metric mono), and the style hint covers systems with none of these.
QFont SystemFont(bool bold) {
    QFont font(QStringLiteral("System"));
    font.setFamilies({QStringLiteral("System"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    font.setBold(bold);
    return font;
}

QFont CourierFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("Nimbus Mono PS"), QStringLiteral("Courier")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    return font;
}

QFont MenuFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setFont(SystemFont(true));
    button->setAutoDefault(false);
    return button;
}

void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

void ExitOnConfirmation(QWidget* window) {
    if (ThePlatform().ConfirmExit(window))
        ThePlatform().Quit();
}

} // namespace platform
