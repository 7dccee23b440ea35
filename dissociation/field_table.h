// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The eight number fields of a Compute, in order: the caption the worksheet
// shows and the report, the chart and the messages quote, the column name of
// the batch command's CSV input, the range check of the field, and where the
// value goes in the analysis inputs. Every front end and the report read this
// one table.

#include <array>
#include <cstddef>
#include <cstdint>

#include "dissociation/statistics.h"

namespace dissociation {

struct FieldSpec {
    const char* Caption;
    const char* Column;
    // The input layer's check of the field, by its name: "number",
    // "standard-deviation", "correlation" or "sample-size".
    const char* Check;
    // Puts an accepted value into its member of the inputs record.
    void (*Store)(AnalysisInputs& inputs, double value);
};

inline constexpr int kFieldCount = 8;

// The fields by name, in table (and worksheet) order.
enum class Field { MeanX, SdX, MeanY, SdY, Correlation, SampleSize, CaseX, CaseY };

constexpr std::size_t IndexOf(Field field) {
    return static_cast<std::size_t>(field);
}

inline constexpr std::array<FieldSpec, kFieldCount> kFields = {{
    {"Mean of the control or normative sample on Test X:", "mean_x", "number",
     [](AnalysisInputs& in, double v) { in.MeanX = v; }},
    {"Standard deviation for the normative sample on Test X:", "sd_x", "standard-deviation",
     [](AnalysisInputs& in, double v) { in.SdX = v; }},
    {"Mean of the control or normative sample on Test Y:", "mean_y", "number",
     [](AnalysisInputs& in, double v) { in.MeanY = v; }},
    {"Standard deviation for the normative sample on Test Y:", "sd_y", "standard-deviation",
     [](AnalysisInputs& in, double v) { in.SdY = v; }},
    {"Correlation between Tests X and Y in normative sample:", "r", "correlation",
     [](AnalysisInputs& in, double v) { in.CorrelationXY = v; }},
    // Whole after its check, and within 32 bits.
    {"Sample size of the normative sample:", "n", "sample-size",
     [](AnalysisInputs& in, double v) { in.SampleSize = static_cast<std::int32_t>(v); }},
    {"Individual's test score on Test X:", "case_x", "number",
     [](AnalysisInputs& in, double v) { in.CaseX = v; }},
    {"Individual's test score on Test Y:", "case_y", "number",
     [](AnalysisInputs& in, double v) { in.CaseY = v; }},
}};

// The inputs record from the eight accepted values, in field order.
inline AnalysisInputs InputsFromFieldValues(const std::array<double, kFieldCount>& values,
                                            DifferenceTest test) {
    AnalysisInputs inputs;
    for (int i = 0; i < kFieldCount; ++i) {
        kFields[static_cast<std::size_t>(i)].Store(inputs, values[static_cast<std::size_t>(i)]);
    }
    inputs.Test = test;
    return inputs;
}

} // namespace dissociation
