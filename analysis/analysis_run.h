#pragma once
// What Compute does once the fields have passed validation, without any
// window: statistics, confidence limits and the report lines. The worksheet's
// Compute and the batch command both call it, so both write the same bytes.

#include <array>
#include <string>
#include <vector>

#include "analysis/statistics.h"

namespace analysis {

// One input field of the worksheet as the report repeats it.
struct InputField {
    bool Visible = true;
    std::string Caption; // the label's caption, e.g. "Sample size of the normative sample:"
    std::string Text;    // the field's text exactly as typed
};

struct AnalysisRequest {
    AnalysisInputs Inputs;            // the validated values (Inputs.Test is the chosen test)
    std::array<InputField, 8> Fields; // fields 1 to 8 in order
    std::string ProgramTitle;         // third line of the report
    std::string NotesCaption = "User's Notes:";
    std::vector<std::string> NotesLines; // the notes box's lines, possibly none
    bool WindowHasText = false;          // the results window already holds a line
    bool ConcurrentLimits = false;       // a costly statistic's two searches side by side
};

struct AnalysisOutcome {
    AnalysisResults Results;              // limits filled
    std::vector<std::string> ReportLines; // 8-bit text, no line terminators
};

// Statistics, then the limits (discrepancy for Udt only, then X, then Y): the
// numbers of the report, without its text. Throws as RunAnalysis does.
AnalysisResults ComputeResults(const AnalysisInputs& inputs, bool concurrentLimits = false);

// Statistics, then the limits (discrepancy for Udt only, then X, then Y), then
// the report. Throws distrib::ArgumentError or distrib::FloatingPointError
// from the distribution library; nothing else is caught or shown here.
AnalysisOutcome RunAnalysis(const AnalysisRequest& request);

} // namespace analysis
