/*
 * Turns one field's text into a checked number, and eight such numbers into the inputs of the
 * analysis. Parsing comes first and signals failure through an error flag; the check picked by the
 * field's index runs only on a value that parsed. Field order alone links the two steps.
 */
#include "worksheet/field_validation.h"

#include <cstdint>

#include "worksheet/field_captions.h"
#include "worksheet/input_routines.h"

namespace worksheet {

namespace {

enum class FieldCheck { None, StandardDeviation, Correlation, SampleSize };

// Indexed by field position, so it must keep the order of kFieldCaptions: index 4 is the
// correlation.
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
    // By now value is already overwritten, even when parsing failed.
    if (InputErrorFlag()) {
        return false;
    }
    // An index outside 0 to 7 passes once its text parses.
    const FieldCheck check =
        (index >= 0 && index < kInputFieldCount) ? kFieldChecks[index] : FieldCheck::None;
    return PassesCheck(check, caption, value);
}

analysis::AnalysisInputs InputsFromFieldValues(const double (&values)[8],
                                               analysis::DifferenceTest test) {
    analysis::AnalysisInputs inputs;
    inputs.MeanX = values[0];
    inputs.SdX = values[1];
    inputs.MeanY = values[2];
    inputs.SdY = values[3];
    inputs.CorrelationXY = values[4];
    // The cast drops any fraction: 20.7 becomes 20.
    inputs.SampleSize = static_cast<std::int32_t>(values[5]);
    inputs.CaseX = values[6];
    inputs.CaseY = values[7];
    inputs.Test = test;
    return inputs;
}

} // namespace worksheet
