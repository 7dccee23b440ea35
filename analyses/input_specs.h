// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The shapes of input the analyses declare, built in one place: a required
// input, an optional one, a list or matrix sized by other inputs, a whole
// number within limits, and an option whose default is also the template's
// example.

#include <string>
#include <utility>
#include <vector>

#include "analyses/analysis.h"

namespace analyses {

// A required input; an empty example leaves the template's cell blank.
inline InputSpec Input(const char* name, const char* caption, InputKind kind, const char* meaning,
                       const char* example) {
    InputSpec spec;
    spec.Name = name;
    spec.Caption = caption;
    spec.Kind = kind;
    spec.Meaning = meaning;
    spec.Example = example;
    return spec;
}

// The same input, which the analysis does without when it is missing.
inline InputSpec Optional(InputSpec spec) {
    spec.Required = false;
    return spec;
}

// A list or matrix whose size is the sum of these inputs (or constants).
inline InputSpec SizedBy(InputSpec spec, std::vector<std::string> by) {
    spec.SizedBy = std::move(by);
    return spec;
}

// A required whole number from low to high.
inline InputSpec WholeInput(const char* name, const char* caption, const char* meaning, double low,
                            double high, const char* example) {
    InputSpec spec = Input(name, caption, InputKind::WholeNumber, meaning, example);
    spec.Minimum = low;
    spec.Maximum = high;
    return spec;
}

// A whole number from low to high, byDefault when not given.
inline InputSpec WholeOption(const char* name, const char* caption, const char* meaning, double low,
                             double high, const char* byDefault) {
    InputSpec spec = WholeInput(name, caption, meaning, low, high, byDefault);
    spec.Default = byDefault;
    return spec;
}

// The seed of an analysis's generator: any 64-bit whole number, 1 when not
// given.
inline InputSpec SeedOption(const char* meaning) {
    return WholeOption("seed", "Seed:", meaning, 0, 18446744073709551615.0, "1");
}

// One of the words, byDefault when not given.
inline InputSpec ChoiceOption(const char* name, const char* caption, const char* meaning,
                              std::vector<std::string> choices, const char* byDefault) {
    InputSpec spec = Input(name, caption, InputKind::Choice, meaning, byDefault);
    spec.Choices = std::move(choices);
    spec.Default = byDefault;
    return spec;
}

// The same input or option, which matters only while the flag option `flag`
// is on.
inline InputSpec OnlyWith(InputSpec spec, const char* flag) {
    spec.OnlyWith = flag;
    return spec;
}

// The same input in the form's section `section` (a name of Analysis::Sections).
inline InputSpec In(const char* section, InputSpec spec) {
    spec.Section = section;
    return spec;
}

// The same input, used only while the choice input `choice` holds one of
// `words` (added to the conditions it already has).
inline InputSpec UsedWhen(InputSpec spec, const char* choice, std::vector<std::string> words) {
    spec.UsedWhen.push_back(Condition{choice, std::move(words)});
    return spec;
}

// The same choice, with a caption for each of its words, in order.
inline InputSpec Captioned(InputSpec spec, std::vector<std::string> captions) {
    spec.ChoiceCaptions = std::move(captions);
    return spec;
}

// The same list or matrix, whose members the TextList input `names` names.
inline InputSpec NamedBy(InputSpec spec, const char* names) {
    spec.MembersNamedBy = names;
    return spec;
}

// The same input, holding `role` of the patient or the controls.
inline InputSpec Holding(SampleRole role, InputSpec spec) {
    spec.Role = role;
    return spec;
}

// A t test among an analysis's outputs: the columns of its t, its degrees of
// freedom (one column, "df"), its p and its estimate with the estimate's
// 95% limits.
inline TestSpec TTest(const std::string& name, const std::string& method, const std::string& t,
                      const std::string& p, TestTails tails, const std::string& estimate,
                      const std::string& estimateName, const std::string& lower,
                      const std::string& upper) {
    TestSpec test;
    test.Name = name;
    test.Method = method;
    test.Statistic = t;
    test.StatisticName = "t";
    test.Parameters = {"df"};
    test.ParameterNames = {"df"};
    test.P = p;
    test.Tails = tails;
    test.Estimate = estimate;
    test.EstimateName = estimateName;
    test.Lower = lower;
    test.Upper = upper;
    return test;
}

// An optional list of names, one for each member of a list sized by `by`:
// blank, the members are numbered ("Test 1", "Test 2", ...).
inline InputSpec NamesInput(const char* name, const char* caption, const char* meaning,
                            std::vector<std::string> by) {
    InputSpec spec = Optional(Input(name, caption, InputKind::TextList, meaning, ""));
    spec.SizedBy = std::move(by);
    return spec;
}

// The sections of a form in the order a clinician fills them; an analysis
// takes those its inputs name.
inline SectionSpec QuestionSection() {
    return {"question", "The question"};
}
inline SectionSpec PatientSection() {
    return {"patient", "The patient"};
}
inline SectionSpec ControlsSection() {
    return {"controls", "The controls or norms"};
}
inline SectionSpec OptionsSection() {
    return {"options", "Options"};
}

} // namespace analyses
