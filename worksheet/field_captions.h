#pragma once
// The captions of the worksheet's eight input labels, in field order. The
// worksheet shows them; the report and the input messages quote them, so every
// front end uses these same texts.

#include <array>

namespace worksheet {

inline constexpr int kInputFieldCount = 8;

inline constexpr std::array<const char*, kInputFieldCount> kFieldCaptions = {
    "Mean of the control or normative sample on Test X:",
    "Standard deviation for the normative sample on Test X:",
    "Mean of the control or normative sample on Test Y:",
    "Standard deviation for the normative sample on Test Y:",
    "Correlation between Tests X and Y in normative sample:",
    "Sample size of the normative sample:",
    "Individual's test score on Test X:",
    "Individual's test score on Test Y:"};

} // namespace worksheet
