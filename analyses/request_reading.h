// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Reading a request from texts by the analysis's declaration: a CSV row's
// cells, a form's fields or a page's JSON fields, each named by its input.
// A text that cannot be read is refused with a message naming the input,
// never guessed.

#include <map>
#include <optional>
#include <string>

#include "analyses/analysis.h"
#include "input/field_reading.h"

namespace analyses {

struct Refusal {
    std::string Input; // the input's name (its column)
    int Index = -1;    // the input's place among the declared inputs; -1 for an option
    // One line, or the worksheet's own box text (lines joined by "\n") for
    // the two-test analysis's fields read with their own checks.
    std::string Message;
    bool MessageNamesInput = false; // the message already starts with the input's name
};

struct RequestReading {
    Request Read;
    std::optional<Refusal> Refused;

    bool Ok() const { return !Refused.has_value(); }
};

// The texts by input name; an input whose name is absent, or whose text is
// blank, takes its default. Inputs are read in declared order, so that a
// list's length may come from inputs before it. `source` says how strict a
// number's text must be (a table's cell more than a form's field).
RequestReading ReadRequest(const Analysis& analysis,
                           const std::map<std::string, std::string>& inputTexts,
                           const std::map<std::string, std::string>& optionTexts,
                           input::FieldSource source);

// The inputs alone, the options left empty.
RequestReading ReadInputs(const Analysis& analysis,
                          const std::map<std::string, std::string>& inputTexts,
                          input::FieldSource source);

// The options alone (the same for every row of a table), into `options`.
std::optional<Refusal> ReadOptions(const Analysis& analysis,
                                   const std::map<std::string, std::string>& optionTexts,
                                   std::map<std::string, InputValue>& options);

// Each declared input's example text, for a template.
std::map<std::string, std::string> ExampleTexts(const Analysis& analysis);

} // namespace analyses
