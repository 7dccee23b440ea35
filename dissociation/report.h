// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The plain-text report of one Compute run: title, citation of the methods,
// the user's notes, the inputs exactly as typed, then the outputs. One
// composer serves every front end, so the bytes are the same everywhere.

#include <array>
#include <string>
#include <vector>

#include "dissociation/field_table.h"
#include "dissociation/statistics.h"
#include "numerics/report_text.h"

namespace dissociation {

// The program's title: the third line of every report, and the windows'
// captions.
inline constexpr const char* kProgramTitle =
    "VESKARN.EXE: Testing for dissociations in single-case studies";

// The caption before the user's notes, in the report and on the worksheet.
inline constexpr const char* kNotesCaption = numerics::kNotesCaption;

// What a report repeats besides the numbers. Texts are UTF-8.
struct ReportInput {
    std::array<std::string, kFieldCount> FieldTexts; // the eight fields exactly as typed
    std::vector<std::string> NotesLines;             // the user's notes, possibly none
    bool SeparatorFirst = false; // a separator line first: the report follows another
    char DecimalSeparator = '.'; // the user's, for every number the report prints
};

// The lines of one report (no line terminators, UTF-8): the title, the
// citation, the notes, each field's caption (from the field table) with its
// text, then the numbers of `results` (limits filled) for `inputs.Test`.
std::vector<std::string> ComposeReport(const AnalysisInputs& inputs, const AnalysisResults& results,
                                       const ReportInput& report);

// The three citation lines of the paper whose methods the program applies,
// each beginning with a space.
std::array<std::string, 3> CitationLines();

// Pieces of the report's lines, for other views of the same numbers (a chart):
// "3.293011%"; "3.293011% (95% CI = 0.289469% to 11.067499% )";
// "t = -1.952, p(one-tailed)= 0.03293, df = 19" (tailLabel "p(one-tailed)" or
// "p(two-tailed)"); the verdict's sentence, without the report's leading blank.
// Each with the given decimal separator.
std::string PercentText(double value, char separator);
std::string PercentWithLimitsText(double value, double lower, double upper, char separator);
std::string TestResultText(double t, const char* tailLabel, double p, int df, char separator);
std::string VerdictSentence(DissociationVerdict verdict);

// The paper's title in plain words, for descriptions that cite it.
std::string PaperTitle();

} // namespace dissociation
