#pragma once
// The input routines of the worksheet's eight number fields: a key filter, a
// length limit, a parser and three range checks. Every refusal is announced
// through the platform layer (beep and/or warning box) by the routine that
// finds it, so the caller only has to stop.

#include <QChar>
#include <QString>

namespace worksheet {

// Field texts longer than this are cut when a key is released in the field.
inline constexpr int kMaxInputLength = 6;

// The piece between the parts of an input message.
inline constexpr const char* kLineBreak = "\n";

// Backspace, tab, carriage return, "-", "." and the digits pass unchanged.
// Anything else beeps, shows "Enter numeric data only." and returns the null
// character, so that nothing is inserted.
QChar FilterNumericKey(QChar key);

// Beeps, shows the length warning and returns the first six characters.
QString LimitInputLength(const QString& text);

// The field's text as a number. Empty or malformed text shows its warning
// and sets the input-error flag; text that parses clears it.
double ParseFieldValue(const QString& text, const QString& labelCaption);

// True when the last ParseFieldValue met empty or malformed text. Valid only
// right after that call.
bool InputErrorFlag();

// Each shows its warning and returns false when the value is out of range.
bool CheckStandardDeviation(const QString& labelCaption, double value);
bool CheckCorrelation(const QString& labelCaption, double value);
bool CheckSampleSize(const QString& labelCaption, double value);

} // namespace worksheet
