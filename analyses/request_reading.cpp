// SPDX-License-Identifier: BSD-3-Clause
#include "analyses/request_reading.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "analyses/description.h"
#include "dissociation/vocabulary.h"
#include "input/matrix_file.h"
#include "numerics/trim.h"

namespace analyses {

namespace {

// Worded to follow a subject that the caller supplies, such as "the value" or "row 2, column 3",
// so both number messages share the same range phrase.
std::string RangeText(const InputSpec& spec) {
    return "must be " + RangeWords(spec);
}

// Each bound is closed or open by its own flag: with Minimum 0 not included and Maximum 1
// included, 0 fails and 1 passes. A NaN fails too, since every comparison with it is false.
bool InRange(const InputSpec& spec, double value) {
    const bool aboveLow = spec.MinimumIncluded ? value >= spec.Minimum : value > spec.Minimum;
    const bool belowHigh = spec.MaximumIncluded ? value <= spec.Maximum : value < spec.Maximum;
    return aboveLow && belowHigh;
}

// Joins with commas but puts "or" before the last choice: a, b, c gives "a, b or c", and a single
// choice stands alone.
std::string ChoiceList(const std::vector<std::string>& choices) {
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0)
            text += i + 1 == choices.size() ? " or " : ", ";
        text += choices[i];
    }
    return text;
}

// Empty parts are kept, so a missing number still counts and can be reported by its place: "1;;3"
// gives three parts, the second empty, and "1;2;" also gives three. An empty text gives one empty
// part, never none.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == ';') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

class Reader {
  public:
    Reader(const std::string& name, int index, input::FieldSource source)
        : name_(name), index_(index), source_(source) {}

    // Always returns a filled optional, so a reading method can return it directly; an empty
    // optional means success throughout this file.
    std::optional<Refusal> Refuse(const std::string& message, bool namesInput = false) const {
        return Refusal{name_, index_, message, namesInput};
    }

    // One number of a list, a matrix or a number input: "where" places it.
    std::optional<Refusal> Number(const InputSpec& spec, const std::string& text,
                                  const std::string& where, double& value) const {
        const input::FieldReading reading =
            input::ReadCheckedField(input::RangeCheck::None, text, spec.Caption, source_);
        if (!reading.Ok()) {
            if (reading.Error->Problem == input::FieldProblem::Empty)
                return Refuse(where.empty() ? "no value was given" : where + " is empty");
            return Refuse("'" + text + "' is not a number" +
                          (where.empty() ? "" : " (" + where + ")"));
        }
        if (!InRange(spec, reading.Value))
            return Refuse((where.empty() ? std::string("the value ") : where + " ") +
                          RangeText(spec) + ", not " + numerics::Trim(text));
        value = reading.Value;
        return std::nullopt;
    }

    std::optional<Refusal> Read(const InputSpec& spec, const std::string& text,
                                const Request& sofar, InputValue& value) const {
        value.Text = text;
        switch (spec.Kind) {
        case InputKind::Number:
        case InputKind::Correlation: {
            double number = 0;
            if (auto refused = Number(spec, text, "", number))
                return refused;
            value.Numbers = {number};
            return std::nullopt;
        }
        case InputKind::WholeNumber: {
            const std::uint64_t high = spec.Maximum >= 18446744073709551615.0
                                           ? UINT64_MAX
                                           : static_cast<std::uint64_t>(spec.Maximum);
            const std::uint64_t low =
                spec.Minimum <= 0 ? 0 : static_cast<std::uint64_t>(std::ceil(spec.Minimum));
            std::uint64_t whole = 0;
            if (!::numerics::ParseWholeNumber(text, 0, UINT64_MAX, whole))
                return Refuse("'" + text + "' is not a whole number");
            if (whole < low || whole > high)
                return Refuse("the value " + RangeText(spec) + ", not " + ::numerics::Trim(text));
            value.Numbers = {static_cast<double>(whole)};
            return std::nullopt;
        }
        case InputKind::Choice: {
            std::string word = ::numerics::Trim(text);
            std::transform(word.begin(), word.end(), word.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (std::find(spec.Choices.begin(), spec.Choices.end(), word) == spec.Choices.end())
                return Refuse("the " + name_ + " must be " + ChoiceList(spec.Choices) + ", not \"" +
                              text + "\"");
            value.Word = word;
            return std::nullopt;
        }
        case InputKind::NumberList:
        case InputKind::CorrelationMatrix:
            return ReadNumbers(spec, text, sofar, value);
        case InputKind::TextList:
            return ReadTexts(spec, text, sofar, value);
        }
        return std::nullopt;
    }

  private:
    static std::size_t SizeOf(const InputSpec& spec, const Request& sofar) {
        std::size_t size = 0;
        for (const std::string& by : spec.SizedBy) {
            const std::optional<std::size_t> constant = SizedByConstant(by);
            size += constant ? *constant : static_cast<std::size_t>(sofar.Input(by).Number());
        }
        return size;
    }

    // Names, one per member: each trimmed, none empty (';' separates them,
    // so none holds one).
    std::optional<Refusal> ReadTexts(const InputSpec& spec, const std::string& text,
                                     const Request& sofar, InputValue& value) const {
        const std::size_t count = SizeOf(spec, sofar);
        const std::vector<std::string> parts = SplitList(text);
        if (parts.size() != count)
            return Refuse("needs " + std::to_string(count) + " names separated by ';', not " +
                          std::to_string(parts.size()));
        value.Texts.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = ::numerics::Trim(parts[i]);
            if (name.empty())
                return Refuse("name " + std::to_string(i + 1) + " is empty");
            value.Texts.push_back(name);
        }
        return std::nullopt;
    }

    std::optional<Refusal> ReadNumbers(const InputSpec& spec, const std::string& text,
                                       const Request& sofar, InputValue& value) const {
        const std::size_t size = SizeOf(spec, sofar);
        const bool matrix = spec.Kind == InputKind::CorrelationMatrix;
        const std::size_t count = matrix ? size * size : size;
        const std::vector<std::string> parts = SplitList(text);
        if (parts.size() != count) {
            return Refuse("needs " + std::to_string(count) + " numbers separated by ';'" +
                          (matrix ? " (a " + std::to_string(size) + " x " + std::to_string(size) +
                                        " matrix row by row)"
                                  : "") +
                          ", not " + std::to_string(parts.size()));
        }
        value.Numbers.assign(count, 0.0);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string where = matrix ? "row " + std::to_string(i / size + 1) + ", column " +
                                                   std::to_string(i % size + 1)
                                             : "number " + std::to_string(i + 1);
            if (auto refused = Number(spec, parts[i], where, value.Numbers[i]))
                return refused;
        }
        if (!matrix)
            return std::nullopt;
        for (std::size_t i = 0; i < size; ++i) {
            if (value.Numbers[i * size + i] != 1)
                return Refuse("row " + std::to_string(i + 1) + ", column " + std::to_string(i + 1) +
                              " is on the diagonal and must be 1, not " +
                              ::numerics::Trim(parts[i * size + i]));
            for (std::size_t j = 0; j < i; ++j)
                if (value.Numbers[i * size + j] != value.Numbers[j * size + i])
                    return Refuse("the matrix is not symmetric: row " + std::to_string(i + 1) +
                                  ", column " + std::to_string(j + 1) + " holds " +
                                  ::numerics::Trim(parts[i * size + j]) + " but row " +
                                  std::to_string(j + 1) + ", column " + std::to_string(i + 1) +
                                  " holds " + ::numerics::Trim(parts[j * size + i]));
        }
        // A matrix that no sample could give is refused here for every
        // analysis alike; a singular one is left to the analysis, which says
        // what it means there (a task predicted exactly, two tests as one).
        if (auto message = input::MatrixNotPositiveDefinite(size, value.Numbers))
            return Refuse(*message);
        return std::nullopt;
    }

    const std::string& name_;
    int index_;
    input::FieldSource source_;
};

bool Blank(const std::string& text) {
    return ::numerics::Trim(text).empty();
}

// The text given for `spec`, or its default; nullptr when there is neither.
const std::string* TextFor(const InputSpec& spec, const std::map<std::string, std::string>& texts) {
    const auto found = texts.find(spec.Name);
    if (found != texts.end() && (!spec.FieldCheck.empty() || !Blank(found->second)))
        return &found->second;
    return spec.Default.empty() ? nullptr : &spec.Default;
}

// The text with the user's separator made the point, where the rules let the
// texts write it; a choice's word is never a number.
std::string WithPoint(const InputSpec& spec, const std::string& text, const TextRules& rules) {
    std::string read = text;
    if (rules.SeparatorInTexts && rules.DecimalSeparator != '.' && spec.Kind != InputKind::Choice &&
        spec.Kind != InputKind::TextList)
        std::replace(read.begin(), read.end(), rules.DecimalSeparator, '.');
    return read;
}

// The text a report echoes for a number read under `rules`: where the texts
// may write the user's separator, with it in place of the point (a page's
// "63.8" and "63,8" both echo "63,8", as its report's numbers print), so
// that the inputs and the outputs agree; elsewhere as read.
std::string Echoed(const InputSpec& spec, const std::string& read, const TextRules& rules) {
    std::string echoed = read;
    if (rules.SeparatorInTexts && rules.DecimalSeparator != '.' && spec.Kind != InputKind::Choice)
        std::replace(echoed.begin(), echoed.end(), '.', rules.DecimalSeparator);
    return echoed;
}

// An input declared with a field check, read as that field is and refused
// in its box texts: a text that is not a number is quoted as given.
std::optional<Refusal> ReadChecked(const InputSpec& spec, const Reader& reader,
                                   const std::string& given, const TextRules& rules,
                                   InputValue& value) {
    const std::optional<input::RangeCheck> check = input::FieldCheckNamed(spec.FieldCheck);
    if (!check)
        throw std::logic_error("no field check is named \"" + spec.FieldCheck + "\"");
    const std::string read = WithPoint(spec, given, rules);
    input::FieldReading reading = input::ReadCheckedField(*check, read, spec.Caption, rules.Source);
    if (!reading.Ok()) {
        if (reading.Error->Problem == input::FieldProblem::NotNumeric)
            reading.Error->Text = given;
        const std::string message = input::MessageFor(*reading.Error, rules.DecimalSeparator);
        if (reading.Error->Problem == input::FieldProblem::LooseNumber)
            return reader.Refuse(spec.Name + ": " + message, true);
        return reader.Refuse(message);
    }
    value.Text = Echoed(spec, read, rules);
    value.Numbers = {reading.Value};
    return std::nullopt;
}

std::optional<Refusal> ReadOne(const InputSpec& spec, int index,
                               const std::map<std::string, std::string>& texts,
                               const TextRules& rules, const Request& sofar, InputValue& value) {
    const Reader reader(spec.Name, index, rules.Source);
    const std::string* text = TextFor(spec, texts);
    if (!spec.FieldCheck.empty()) {
        static const std::string kNothing;
        return ReadChecked(spec, reader, text == nullptr ? kNothing : *text, rules, value);
    }
    if (text == nullptr) {
        if (!spec.Required) {
            value.Missing = true;
            return std::nullopt;
        }
        return reader.Refuse("no value was given");
    }
    std::optional<Refusal> refused = reader.Read(spec, WithPoint(spec, *text, rules), sofar, value);
    if (!refused)
        value.Text = Echoed(spec, value.Text, rules);
    return refused;
}

} // namespace

RequestReading ReadInputs(const Analysis& analysis,
                          const std::map<std::string, std::string>& inputTexts,
                          const TextRules& rules) {
    RequestReading reading;
    reading.Read.Analysis = analysis.Name;
    for (std::size_t i = 0; i < analysis.Inputs.size(); ++i) {
        const InputSpec& spec = analysis.Inputs[i];
        InputValue value;
        if (auto refused =
                ReadOne(spec, static_cast<int>(i), inputTexts, rules, reading.Read, value)) {
            reading.Refused = std::move(refused);
            return reading;
        }
        reading.Read.Inputs.emplace(spec.Name, std::move(value));
    }
    return reading;
}

RequestReading ReadRequest(const Analysis& analysis,
                           const std::map<std::string, std::string>& inputTexts,
                           const std::map<std::string, std::string>& optionTexts,
                           const TextRules& rules) {
    RequestReading reading = ReadInputs(analysis, inputTexts, rules);
    if (reading.Ok()) {
        if (auto refused = ReadOptions(analysis, optionTexts, reading.Read.Options))
            reading.Refused = std::move(refused);
    }
    return reading;
}

std::optional<Refusal> CheckInput(const Analysis& analysis, const std::string& name,
                                  const std::string& text, const TextRules& rules) {
    for (std::size_t i = 0; i < analysis.Inputs.size(); ++i) {
        const InputSpec& spec = analysis.Inputs[i];
        if (spec.Name != name)
            continue;
        const Request none;
        InputValue value;
        return ReadOne(spec, static_cast<int>(i), {{name, text}}, rules, none, value);
    }
    return std::nullopt;
}

std::optional<Refusal> ReadOptions(const Analysis& analysis,
                                   const std::map<std::string, std::string>& optionTexts,
                                   std::map<std::string, InputValue>& options) {
    const Request none;
    for (const InputSpec& spec : analysis.Options) {
        InputValue value;
        if (auto refused =
                ReadOne(spec, -1, optionTexts, TextRules(input::FieldSource::Table), none, value))
            return refused;
        options[spec.Name] = std::move(value);
    }
    return std::nullopt;
}

// Keyed by input name, so the result has the shape ReadInputs takes. An input without an example
// still gets an entry, with an empty text.
std::map<std::string, std::string> ExampleTexts(const Analysis& analysis) {
    std::map<std::string, std::string> texts;
    for (const InputSpec& spec : analysis.Inputs)
        texts[spec.Name] = spec.Example;
    return texts;
}

} // namespace analyses
