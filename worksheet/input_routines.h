// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The worksheet's side of its number fields: the key filter and the length
// limit (beep and warning box). Compute reads the fields through the request
// reader (analyses/request_reading.h).

#include <QChar>
#include <QString>

namespace worksheet {

// Backspace, tab, carriage return, "-", "." and the digits pass unchanged.
// Anything else beeps, shows "Enter numeric data only." and returns the null
// character, so that nothing is inserted.
QChar FilterNumericKey(QChar key);

// Beeps, shows the length warning and returns the first six characters.
QString LimitInputLength(const QString& text);

} // namespace worksheet
