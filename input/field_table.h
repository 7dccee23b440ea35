#pragma once
// The worksheet's eight number fields, in order: the label caption the
// worksheet shows and the report and messages quote, the column name of the
// batch command's CSV input, the range check of the field, and where the value
// goes in the analysis inputs. The worksheet, the batch command and the tests
// all read this one table.

#include <array>
#include <cstdint>

#include "analysis/statistics.h"

namespace input {

enum class RangeCheck { None, StandardDeviation, Correlation, SampleSize };

struct FieldSpec {
    const char* Caption;
    const char* Column;
    RangeCheck Check;
    // Puts an accepted value into its member of the inputs record.
    void (*Store)(analysis::AnalysisInputs& inputs, double value);
};

inline constexpr int kFieldCount = 8;

inline constexpr std::array<FieldSpec, kFieldCount> kFields = {{
    {"Mean of the control or normative sample on Test X:", "mean_x", RangeCheck::None,
     [](analysis::AnalysisInputs& in, double v) { in.MeanX = v; }},
    {"Standard deviation for the normative sample on Test X:", "sd_x",
     RangeCheck::StandardDeviation, [](analysis::AnalysisInputs& in, double v) { in.SdX = v; }},
    {"Mean of the control or normative sample on Test Y:", "mean_y", RangeCheck::None,
     [](analysis::AnalysisInputs& in, double v) { in.MeanY = v; }},
    {"Standard deviation for the normative sample on Test Y:", "sd_y",
     RangeCheck::StandardDeviation, [](analysis::AnalysisInputs& in, double v) { in.SdY = v; }},
    {"Correlation between Tests X and Y in normative sample:", "r", RangeCheck::Correlation,
     [](analysis::AnalysisInputs& in, double v) { in.CorrelationXY = v; }},
    // Whole after its check, and within 32 bits.
    {"Sample size of the normative sample:", "n", RangeCheck::SampleSize,
     [](analysis::AnalysisInputs& in, double v) { in.SampleSize = static_cast<std::int32_t>(v); }},
    {"Individual's test score on Test X:", "case_x", RangeCheck::None,
     [](analysis::AnalysisInputs& in, double v) { in.CaseX = v; }},
    {"Individual's test score on Test Y:", "case_y", RangeCheck::None,
     [](analysis::AnalysisInputs& in, double v) { in.CaseY = v; }},
}};

// The inputs record from the eight accepted values, in field order.
inline analysis::AnalysisInputs InputsFromFieldValues(const std::array<double, kFieldCount>& values,
                                                      analysis::DifferenceTest test) {
    analysis::AnalysisInputs inputs;
    for (int i = 0; i < kFieldCount; ++i) {
        kFields[static_cast<std::size_t>(i)].Store(inputs, values[static_cast<std::size_t>(i)]);
    }
    inputs.Test = test;
    return inputs;
}

} // namespace input
