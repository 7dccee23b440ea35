// The parser reads a field the way a person would read the digits: each digit
// of the whole-number part multiplies by ten and adds, each digit after the
// point adds exactly d/10^k, and the running value is rounded to a double after
// every digit. The exact sums are formed in decimal text (a double has a
// finite decimal expansion) and rounded once by the correctly-rounding
// from_chars, so no digit is rounded twice.

#include "worksheet/input_routines.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "app/platform.h"
#include "distrib/number_settings.h"

namespace worksheet {

namespace {

bool inputErrorFlag = false;

const QString kInputError = QStringLiteral("INPUT ERROR");

QString Br() { return QString::fromLatin1(kLineBreak); }

void Refuse(const QString& message) {
    ThePlatform().ShowWarning(nullptr, message);
}

// The exact decimal expansion of a finite, non-negative double, as
// "<whole digits>.<fraction digits>" with at least one digit on each side.
std::string ExactDecimal(double value) {
    // 1100 fraction digits hold every double's expansion exactly.
    char buffer[1500];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1100);
    std::string text(buffer, result.ptr);
    const auto point = text.find('.');
    std::size_t end = text.find_last_not_of('0');
    if (end == point) ++end;  // keep one fraction digit
    text.erase(end + 1);
    return text;
}

double RoundDecimal(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value,
                                        std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range one way is too large to hold (not a number the program
        // can use); the other way is too small to tell from zero.
        const std::size_t point = text.find('.');
        const std::string whole = text.substr(0, point);
        if (whole.find_first_not_of('0') == std::string::npos) return 0.0;
        return std::numeric_limits<double>::infinity();
    }
    return value;
}

// value * 10 + digit, rounded once.
double AppendWholeDigit(double value, int digit) {
    std::string text = ExactDecimal(value);
    text.erase(text.find('.'));  // the whole part is a whole number
    if (text == "0") text.clear();
    text += static_cast<char>('0' + digit);
    return RoundDecimal(text);
}

// value + digit / 10^position, rounded once.
double AddFractionDigit(double value, int digit, std::size_t position) {
    std::string text = ExactDecimal(value);
    const std::size_t point = text.find('.');
    const std::size_t place = point + position;
    if (text.size() <= place) text.append(place + 1 - text.size(), '0');
    // Add the digit at its place and carry to the left.
    int carry = digit;
    for (std::size_t i = place; carry != 0; --i) {
        if (i == point) continue;
        const int sum = (text[i] - '0') + carry;
        text[i] = static_cast<char>('0' + sum % 10);
        carry = sum / 10;
        if (i == 0) {
            if (carry != 0) text.insert(text.begin(), static_cast<char>('0' + carry));
            break;
        }
    }
    return RoundDecimal(text);
}

// "%3.3f" without the C library's locale: three decimals, then the user's
// decimal separator. (With three decimals the text is always wider than 3.)
QString FormatInputValue(double value) {
    if (value == 0) value = 0;  // no "-0.000"
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    QString text = QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
    text.replace(QLatin1Char('.'), QLatin1Char(distrib::DecimalSeparator()));
    return text;
}

void ShowRangeMessage(const QString& labelCaption, double value, const char* sentence) {
    Refuse(kInputError + Br() + QStringLiteral("(  ") + labelCaption + QStringLiteral("  ") +
           FormatInputValue(value) + QStringLiteral("  )") + Br() + QString::fromLatin1(sentence));
}

} // namespace

QChar FilterNumericKey(QChar key) {
    const char16_t c = key.unicode();
    if (c == 8 || c == 9 || c == 13 || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9'))
        return key;
    ThePlatform().Beep();
    Refuse(kInputError + Br() + Br() + QStringLiteral("Enter numeric data only."));
    return QChar(0);
}

QString LimitInputLength(const QString& text) {
    ThePlatform().Beep();
    Refuse(QStringLiteral("Maximum length of input is 6 characters."));
    return text.left(kMaxInputLength);
}

bool InputErrorFlag() { return inputErrorFlag; }

double ParseFieldValue(const QString& text, const QString& labelCaption) {
    if (text.isEmpty()) {
        inputErrorFlag = true;
        Refuse(kInputError + Br() + Br() + QStringLiteral("(  ") + labelCaption +
               QStringLiteral("  )") + Br() + Br() +
               QStringLiteral("Data has not been entered in this field."));
        return 0;
    }
    inputErrorFlag = false;
    double value = 0;
    bool negative = false;
    bool inFraction = false;
    std::size_t fractionDigits = 0;
    bool malformed = false;
    for (int i = 0; i < text.size() && !malformed; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u' ') continue;
        if (c == u'-' && i == 0) {
            negative = true;
        } else if (c == u'.' && !inFraction) {
            inFraction = true;
        } else if (c >= u'0' && c <= u'9') {
            const int digit = c - u'0';
            value = inFraction ? AddFractionDigit(value, digit, ++fractionDigits)
                               : AppendWholeDigit(value, digit);
            // Hundreds of pasted digits would overflow: that is not a number
            // the program can work with.
            if (!std::isfinite(value)) malformed = true;
        } else {
            malformed = true;
        }
    }
    if (malformed) {
        inputErrorFlag = true;
        Refuse(kInputError + Br() + QStringLiteral("(  ") + labelCaption + QStringLiteral("  ") +
               text + QStringLiteral("  )") + Br() + Br() +
               QStringLiteral("Enter numeric data only."));
    }
    return negative ? -value : value;
}

bool CheckStandardDeviation(const QString& labelCaption, double value) {
    if (value > 0) return true;
    ShowRangeMessage(labelCaption, value, "Standard deviations must have a positive value.");
    return false;
}

bool CheckCorrelation(const QString& labelCaption, double value) {
    if (value > -1 && value < 1) return true;
    ShowRangeMessage(labelCaption, value, "The correlation must lie between  -1.0 and 1.0. ");
    return false;
}

bool CheckSampleSize(const QString& labelCaption, double value) {
    const double whole = std::trunc(value);
    // The sample size becomes a 32-bit count; a larger "integer" cannot be one.
    if (value - whole == 0 && whole > 2 &&
        whole <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return true;
    ShowRangeMessage(labelCaption, value,
                     "The value for sample size must be an integer greater than 2.");
    return false;
}

} // namespace worksheet
