#include "worksheet/input_routines.h"

#include "input/field_reading.h"
#include "platform/platform.h"

namespace worksheet {

namespace {

void Refuse(const std::string& message) {
    platform::ThePlatform().ShowWarning(nullptr, QString::fromUtf8(message.c_str()));
}

} // namespace

QChar FilterNumericKey(QChar key) {
    if (input::IsNumericKey(key.unicode()))
        return key;
    platform::ThePlatform().Beep();
    Refuse(input::kNumericOnlyMessage);
    return QChar(0);
}

QString LimitInputLength(const QString& text) {
    platform::ThePlatform().Beep();
    Refuse(input::kMaxLengthMessage);
    return text.left(input::kMaxInputLength);
}

bool ReadFieldValue(int index, const QString& text, const QString& caption, double& value) {
    const QByteArray bytes = text.toUtf8();
    const input::FieldReading reading = input::ReadField(
        index, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        caption.toUtf8().toStdString());
    if (!reading.Ok()) {
        Refuse(input::MessageFor(*reading.Error));
        return false;
    }
    value = reading.Value;
    return true;
}

} // namespace worksheet
