// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What both windows do alike: their fonts and buttons, centring on the screen
// when first shown, and the "Exit from program?" question.

#include <QFont>
#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace platform {

// "System" (bold for buttons) and "Courier New", with families of the same
// width class after them where a system lacks these.
QFont SystemFont(bool bold);
QFont CourierFont();
// "MS Sans Serif" at 11 pixels, the results window's own font (its menu bar).
QFont MenuFont();

// A push button with an object name, its geometry, the bold system font and
// no default-button behaviour.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry);

// Moves the window's frame to the centre of its screen's available area.
void CentreOnScreen(QWidget* window);

// Asks "Exit from program?" and ends the program on Yes.
void ExitOnConfirmation(QWidget* window);

} // namespace platform
