#include "worksheet/field_validation.h"

#include "worksheet/field_captions.h"
#include "worksheet/input_routines.h"

namespace worksheet {

namespace {

enum class FieldCheck { None, StandardDeviation, Correlation, SampleSize };

constexpr FieldCheck kFieldChecks[kInputFieldCount] = {
    FieldCheck::None,        FieldCheck::StandardDeviation, FieldCheck::None,
    FieldCheck::StandardDeviation, FieldCheck::Correlation, FieldCheck::SampleSize,
    FieldCheck::None,        FieldCheck::None};

bool PassesCheck(FieldCheck check, const QString& caption, double value) {
    switch (check) {
    case FieldCheck::StandardDeviation: return CheckStandardDeviation(caption, value);
    case FieldCheck::Correlation: return CheckCorrelation(caption, value);
    case FieldCheck::SampleSize: return CheckSampleSize(caption, value);
    case FieldCheck::None: break;
    }
    return true;
}

} // namespace

bool ReadFieldValue(int index, const QString& text, const QString& caption, double& value) {
    value = ParseFieldValue(text, caption);
    if (InputErrorFlag()) {
        return false;
    }
    const FieldCheck check =
        (index >= 0 && index < kInputFieldCount) ? kFieldChecks[index] : FieldCheck::None;
    return PassesCheck(check, caption, value);
}

} // namespace worksheet
