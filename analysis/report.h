#pragma once
// The plain-text report of one Compute run: title, citation of the methods,
// the user's notes, the inputs exactly as typed, then the outputs. One
// composer serves every front end, so the bytes are the same everywhere.

#include <array>
#include <string>
#include <vector>

#include "analysis/analysis_run.h"
#include "analysis/statistics.h"

namespace analysis {

// One line of the INPUTS block: a space, the label's text before its last
// colon (blanks trimmed), "= " and the field's text.
std::string FormatInputLine(const std::string& label, const std::string& value);

// The lines of one report (no line terminators). The request supplies the
// title, notes, field captions and texts, the chosen test and whether the
// results window already holds text; `results` must have its limits filled.
std::vector<std::string> ComposeReport(const AnalysisRequest& request,
                                       const AnalysisResults& results);

// The three citation lines of the paper whose methods the program applies,
// each beginning with a space.
std::array<std::string, 3> CitationLines();

// Pieces of the report's lines, for other views of the same numbers (a chart):
// "3.293011%"; "3.293011% (95% CI = 0.289469% to 11.067499% )";
// "t = -1.952, p(one-tailed)= 0.03293, df = 19" (tailLabel "p(one-tailed)" or
// "p(two-tailed)"); the verdict's sentence, without the report's leading blank.
std::string PercentText(double value);
std::string PercentWithLimitsText(double value, double lower, double upper);
std::string TestResultText(double t, const char* tailLabel, double p, int df);
std::string VerdictSentence(DissociationVerdict verdict);

// The paper's title in plain words, for descriptions that cite it.
std::string PaperTitle();

// `value` in fixed-point notation with `decimals` decimals, written the same
// way under any process locale, with the user's decimal separator in place of
// the point.
std::string FormatFixed(double value, int decimals);
// The same with the given separator (a table always takes a point).
std::string FormatFixed(double value, int decimals, char separator);

} // namespace analysis
