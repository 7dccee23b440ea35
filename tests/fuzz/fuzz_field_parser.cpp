// Fuzz target: one worksheet field's text through the parser, the three range
// checks and ReadFieldValue. A text either fails with exactly one "INPUT
// ERROR" warning and the input-error flag, or parses silently to a finite
// double close to the decimal value it spells; each check passes exactly on
// its range and warns exactly when it refuses.
//
// Input: the first byte picks the field (0..7), the rest is the text (UTF-8).

#include <QString>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "fuzz_platform.h"
#include "fuzz_support.h"
#include "worksheet/field_captions.h"
#include "worksheet/field_validation.h"
#include "worksheet/input_routines.h"

namespace {

struct Spelling {
    bool wellFormed = false;    // only digits and blanks, one point, a minus only first
    bool negative = false;
    std::string digits;         // the decimal value without blanks, as strtod reads it
    int significantDigits = 0;  // digits after the leading zeros
    int wholeDigits = 0;        // significant digits before the point
    int leadingFractionZeros = 0;  // zeros after the point before the first significant digit
};

Spelling Spell(const QString& text) {
    Spelling s;
    bool point = false;
    bool leading = true;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u' ') continue;
        if (c == u'-' && i == 0) {
            s.negative = true;
        } else if (c == u'.' && !point) {
            point = true;
            s.digits += '.';
        } else if (c >= u'0' && c <= u'9') {
            s.digits += static_cast<char>(c);
            if (c != u'0') leading = false;
            if (leading && point) ++s.leadingFractionZeros;
            if (!leading) {
                ++s.significantDigits;
                if (!point) ++s.wholeDigits;
            }
        } else {
            return s;
        }
    }
    s.wellFormed = true;
    return s;
}

bool StartsAsInputError(const QString& warning) {
    return warning.startsWith(QStringLiteral("INPUT ERROR"));
}

// Each check must pass exactly on its range and warn exactly when it refuses.
void CheckRangeChecks(fuzz::RecordingPlatform& platform, double value) {
    const QString caption = QStringLiteral("Caption:");
    const struct {
        bool (*check)(const QString&, double);
        bool expected;
    } checks[] = {
        {worksheet::CheckStandardDeviation, value > 0},
        {worksheet::CheckCorrelation, value > -1 && value < 1},
        {worksheet::CheckSampleSize, value == std::trunc(value) && value > 2 && value <= 2147483647.0},
    };
    for (const auto& c : checks) {
        platform.Clear();
        const bool passed = c.check(caption, value);
        FUZZ_CHECK(passed == c.expected);
        FUZZ_CHECK(platform.warnings.size() == (passed ? 0 : 1));
        if (!passed) FUZZ_CHECK(StartsAsInputError(platform.warnings.front()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int field = data[0] % worksheet::kInputFieldCount;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    const QString caption = QString::fromLatin1(worksheet::kFieldCaptions[static_cast<std::size_t>(field)]);

    fuzz::RecordingPlatform platform;
    ScopedPlatform installed(&platform);

    const double value = worksheet::ParseFieldValue(text, caption);
    const bool failed = worksheet::InputErrorFlag();
    const Spelling spelling = Spell(text);

    if (failed) {
        // One warning, and a reason for it: no text, a stray character, a
        // whole part too long for a double, or a first significant digit so
        // far after the point that the value is below the smallest normal
        // double (the parser refuses those as well).
        FUZZ_CHECK(platform.warnings.size() == 1);
        FUZZ_CHECK(StartsAsInputError(platform.warnings.front()));
        const bool tooSmall = spelling.wholeDigits == 0 && spelling.significantDigits > 0 &&
                              spelling.leadingFractionZeros >= 307;
        FUZZ_CHECK(text.isEmpty() || !spelling.wellFormed || spelling.wholeDigits > 308 || tooSmall);
        if (text.isEmpty()) FUZZ_CHECK(value == 0);
    } else {
        FUZZ_CHECK(platform.warnings.isEmpty());
        FUZZ_CHECK(platform.beeps == 0);
        FUZZ_CHECK(std::isfinite(value));
        FUZZ_CHECK(spelling.wellFormed);
        FUZZ_CHECK(spelling.negative ? !(value > 0) : !(value < 0));
        // The parser rounds after every digit, so it may be off by half an
        // ulp per significant digit from the correctly rounded value, never more.
        if (!spelling.digits.empty() && spelling.digits != ".") {
            const double reference = std::strtod(spelling.digits.c_str(), nullptr);
            const double tolerance =
                (spelling.significantDigits + 1) *
                (std::fabs(reference) * std::numeric_limits<double>::epsilon() +
                 std::numeric_limits<double>::denorm_min());
            FUZZ_CHECK(std::fabs(std::fabs(value) - reference) <= tolerance);
        } else {
            FUZZ_CHECK(value == 0);
        }
        CheckRangeChecks(platform, value);
    }

    // Compute's reading of the field: the parse, then the field's own check.
    platform.Clear();
    double read = 0;
    const bool accepted = worksheet::ReadFieldValue(field, text, caption, read);
    if (failed) {
        FUZZ_CHECK(!accepted);
    } else {
        FUZZ_CHECK(std::memcmp(&read, &value, sizeof read) == 0);
        bool inRange = true;
        if (field == 1 || field == 3) inRange = value > 0;
        if (field == 4) inRange = value > -1 && value < 1;
        if (field == 5) inRange = value == std::trunc(value) && value > 2 && value <= 2147483647.0;
        FUZZ_CHECK(accepted == inRange);
    }
    FUZZ_CHECK(platform.warnings.size() == (accepted ? 0 : 1));
    return 0;
}
