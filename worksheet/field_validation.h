#pragma once
// Reading one worksheet field the way Compute does: parse its text, then
// apply the field's range check. A failure has already been announced through
// the platform layer by the routine that found it.

#include <QString>

#include "analysis/statistics.h"

namespace worksheet {

// index 0..7 is the field's position (0 = mean on X, ..., 5 = sample size).
// Returns false on the first failure; value is meaningful only on true.
bool ReadFieldValue(int index, const QString& text, const QString& caption, double& value);

// The inputs record from the eight values that ReadFieldValue accepted, in
// field order. The sample size is whole (its check saw to that).
analysis::AnalysisInputs InputsFromFieldValues(const double (&values)[8],
                                               analysis::DifferenceTest test);

} // namespace worksheet
