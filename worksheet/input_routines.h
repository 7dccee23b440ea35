// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The worksheet's side of its number fields: the key filter and the length
// limit (beep and warning box), and reading a field for Compute, which shows
// the first refusal in a warning box. The reading itself is input/'s.

#include <QChar>
#include <QString>

#include <string>

namespace worksheet {

// Backspace, tab, carriage return, "-", "." and the digits pass unchanged.
// Anything else beeps, shows "Enter numeric data only." and returns the null
// character, so that nothing is inserted.
QChar FilterNumericKey(QChar key);

// Beeps, shows the length warning and returns the first six characters.
QString LimitInputLength(const QString& text);

// Field `index` (0..7), its text in UTF-8, read as Compute reads it: parsed,
// then range-checked; messages quote the field table's caption. On a refusal
// its warning is shown and false returned; value is meaningful only on true.
bool ReadFieldValue(int index, const std::string& text, double& value);

} // namespace worksheet
