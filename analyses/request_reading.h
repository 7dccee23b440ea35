// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Reading a request from texts by the analysis's declaration: a CSV row's
// cells, a form's or the worksheet's fields or a page's JSON fields, each
// named by its input.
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
    // One line, or a field check's box text (lines joined by "\n") for an
    // input declared with one (InputSpec::FieldCheck).
    std::string Message;
    bool MessageNamesInput = false; // the message already starts with the input's name
};

struct RequestReading {
    Request Read;
    std::optional<Refusal> Refused;

    bool Ok() const { return !Refused.has_value(); }
};

// How a front end's texts are written, and how its refusals write numbers.
struct TextRules {
    // How strict a number's text must be (a table's cell more than a field).
    input::FieldSource Source = input::FieldSource::Worksheet;
    // The user's decimal separator: the numbers the refusals write take it.
    char DecimalSeparator = '.';
    // True: a number's text may write the separator for the point (the
    // page's "0,6" is 0.6 when it is ','), and the text is kept with the
    // separator (InputValue::Text "0,6" for "0.6" as for "0,6"), as the
    // report then quotes it beside numbers printed with it. False: the point
    // alone, the text kept as given (the desktop's fields, whose key filter
    // lets no comma in, and a table's cells).
    bool SeparatorInTexts = false;

    TextRules() = default;
    // A source's texts with the point, and refusals writing the point.
    TextRules(input::FieldSource source) : Source(source) {}
    TextRules(input::FieldSource source, char separator, bool separatorInTexts)
        : Source(source), DecimalSeparator(separator), SeparatorInTexts(separatorInTexts) {}
};

// The one reader every front end hands its texts to: the worksheet, the
// forms, the page and the batch command. The texts by input name; an input
// whose name is absent, or whose text is blank, takes its default. Inputs are
// read in declared order, so that a list's length may come from inputs before
// it; the first refusal ends the reading. The options are read as a table's
// cells (they are words and whole numbers, the same on every front end).
RequestReading ReadRequest(const Analysis& analysis,
                           const std::map<std::string, std::string>& inputTexts,
                           const std::map<std::string, std::string>& optionTexts,
                           const TextRules& rules);

// The inputs alone, the options left empty (a table's rows, whose options are
// read once).
RequestReading ReadInputs(const Analysis& analysis,
                          const std::map<std::string, std::string>& inputTexts,
                          const TextRules& rules);

// One input alone, as ReadRequest reads it (a field checked as it is left),
// for an input whose size comes from no other input. nullopt when it is
// accepted, or when the analysis declares no input `name`.
std::optional<Refusal> CheckInput(const Analysis& analysis, const std::string& name,
                                  const std::string& text, const TextRules& rules);

// The options alone (the same for every row of a table), into `options`.
std::optional<Refusal> ReadOptions(const Analysis& analysis,
                                   const std::map<std::string, std::string>& optionTexts,
                                   std::map<std::string, InputValue>& options);

// Each declared input's example text, for a template.
std::map<std::string, std::string> ExampleTexts(const Analysis& analysis);

} // namespace analyses
