// SPDX-License-Identifier: BSD-3-Clause
#include "platform/eight_bit_text.h"

#include <QByteArray>

namespace platform {

std::string ToEightBitText(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    // The explicit length keeps zero bytes inside the text from ending it early.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString FromEightBitText(std::string_view bytes) {
    // The length goes along because a string_view need not be null-terminated.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace platform
