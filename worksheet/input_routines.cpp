// SPDX-License-Identifier: BSD-3-Clause
#include "worksheet/input_routines.h"

#include "input/field_reading.h"
#include "platform/platform.h"

namespace worksheet {

namespace {

// Both callers pass UTF-8 text, hence fromUtf8. The box has no parent widget.
void Refuse(const std::string& message) {
    platform::ThePlatform().ShowWarning(nullptr, QString::fromUtf8(message.c_str()));
}

} // namespace

QChar FilterNumericKey(QChar key) {
    if (input::IsNumericKey(key.unicode()))
        return key;
    platform::ThePlatform().Beep();
    // The null character returned after the warning is what FilterFieldKey tests to swallow the
    // key.
    Refuse(input::kNumericOnlyMessage);
    return QChar(0);
}

QString LimitInputLength(const QString& text) {
    platform::ThePlatform().Beep();
    Refuse(input::kMaxLengthMessage);
    return text.left(input::kMaxInputLength);
}

} // namespace worksheet
