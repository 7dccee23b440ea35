// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An analysis's declaration as R source: the function that computes it, its
// arguments with their defaults as R literals, and an example call, so that
// the R package offers every analysis without a line written for it.

#include <string>
#include <vector>

#include "analyses/analysis.h"

namespace r_generate {

// The R function of an analysis: "vk_" and its name, '-' made '_'.
std::string FunctionName(const analyses::Analysis& analysis);

// The class of the object it returns: "veskarn_" and its name, '-' made '_'.
std::string ClassName(const analyses::Analysis& analysis);

// The argument every function ends with, and its default.
inline constexpr const char* kThreadsArgument = "threads";
inline constexpr const char* kThreadsDefault = "1L";

// The names R users of these analyses know, for the inputs an analysis
// gathers under one argument (see Arguments).
inline constexpr const char* kCaseArgument = "case";
inline constexpr const char* kControlsArgument = "controls";
inline constexpr const char* kSdArgument = "sd";
inline constexpr const char* kSampleSizeArgument = "sample_size";
inline constexpr const char* kNaRmArgument = "na.rm";

enum class ArgumentKind {
    Input,    // one declared input (the number of controls as sample_size)
    Option,   // one declared option
    Case,     // the patient's scores: every input holding them, in order
    Controls, // the controls' means, in order, or the controls' own scores
    Sd,       // the controls' standard deviations, in order
    NaRm,     // whether controls' own scores with a missing value are left out
    Threads,
};

// One argument of the function.
struct Argument {
    std::string Name;
    std::string Default;                       // R source; empty: none
    const analyses::InputSpec* Spec = nullptr; // Input and Option: the one it gives
    ArgumentKind Kind = ArgumentKind::Input;
    std::vector<const analyses::InputSpec*> Gathers; // Case, Controls, Sd: in order
};

// The inputs an analysis gathers by their roles, each in declared order.
struct SampleInputs {
    std::vector<const analyses::InputSpec*> Case, Means, Sds, Correlations;
    const analyses::InputSpec* Count = nullptr;
    // The whole-number input that gives the number of the patient's scores
    // alone (a list of k scores), which R takes from length(case) when it is
    // left NULL; nullptr when there is none.
    const analyses::InputSpec* CaseLength = nullptr;
    // True when the analysis gathers case, controls and sd.
    bool Gathered() const { return !Case.empty() && !Means.empty() && !Sds.empty(); }
    // True for an input that the controls' own scores give (their number or a
    // correlation), which veskarn_sample() hands on.
    bool FromScores(const analyses::InputSpec* spec) const;
};
SampleInputs SampleInputsOf(const analyses::Analysis& analysis);

// The arguments R users of these analyses expect. Where the analysis declares
// the patient's scores and the controls' means and standard deviations: case,
// controls, sd and sample_size first, then the other inputs and the options
// in declared order, na.rm and the threads. Elsewhere the inputs and the
// options in declared order (the number of controls as sample_size), then the
// threads. Throws std::invalid_argument for a name R cannot take as an
// argument (not a syntactic name, a reserved word, one of the names above, or
// a name twice).
std::vector<Argument> Arguments(const analyses::Analysis& analysis);

// A number's text as an R literal: a whole number in digits (1e6 as
// 1000000), any other the shortest text that reads back to the same double.
// A whole number's digits are kept as written. Throws std::invalid_argument
// for a text that is no number.
std::string NumberLiteral(const std::string& text, analyses::InputKind kind);

// A text as an R string literal (characters beyond ASCII as \u escapes).
std::string StringLiteral(const std::string& text);

// True for a Choice of the words off and on, which R takes as FALSE and TRUE.
bool IsFlag(const analyses::InputSpec& spec);

// What the input holds for `text` (a default or an example) as R source: a
// number, c(...) for a list, matrix(c(...), k, k, byrow = TRUE) for a matrix,
// a string for a choice, FALSE or TRUE for a flag. Throws
// std::invalid_argument for a text that its kind cannot read.
std::string ValueLiteral(const analyses::InputSpec& spec, const std::string& text);

// The function's source, ending with a line end.
std::string FunctionSource(const analyses::Analysis& analysis);

// The usage of the function as its help page gives it: the call with every
// argument and its default, broken into lines of at most 80 characters.
std::string UsageText(const analyses::Analysis& analysis);

// A call of the function with the declaration's example (the template's
// first row: the inputs its variant uses, and the options whose example is
// not their default), assigned to `result`.
std::string ExampleCall(const analyses::Analysis& analysis);

// True when the example may take long: it uses a whole-number count whose
// default is large (Monte Carlo iterations, simulated studies).
bool ExampleMayBeSlow(const analyses::Analysis& analysis);

// `pieces` joined by ", " after `head`, with `tail` after the last, a line
// broken before a piece that would pass 80 characters, each continued line
// starting with `indent`.
std::string JoinWrapped(const std::string& head, const std::vector<std::string>& pieces,
                        const std::string& tail, const std::string& indent);

} // namespace r_generate
