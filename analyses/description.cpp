// SPDX-License-Identifier: BSD-3-Clause
#include "analyses/description.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "analyses/variants.h"
#include "dissociation/report.h"

namespace analyses {

namespace {

std::string Range(const InputSpec& input) {
    const std::string words = RangeWords(input);
    return words.empty() ? words : " " + words;
}

constexpr std::size_t kNameWidth = 24;

std::string SizeText(const InputSpec& input) {
    std::string sum;
    for (const std::string& by : input.SizedBy)
        sum += (sum.empty() ? "" : "+") + by;
    return sum;
}

// The longest line of a description.
constexpr std::size_t kWrap = 78;

// Words over lines of at most kWrap characters: the first line starts with
// `first`, the others with `rest`; a line takes at least one word.
std::string WrapWords(const std::string& text, const std::string& first, const std::string& rest) {
    std::string out;
    std::string line = first;
    bool holdsWord = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        if (holdsWord && line.size() + 1 + word.size() > kWrap) {
            out += line + "\n";
            line = rest;
            holdsWord = false;
        }
        line += (holdsWord ? " " : "") + word;
        holdsWord = true;
        start = end + 1;
    }
    return out + line + "\n";
}

std::string Wrapped(const std::string& text) {
    return WrapWords(text, "", "");
}

// Wrapped, the first line indented by two and the others by four.
std::string Indented(const std::string& text) {
    return WrapWords(text, "  ", "    ");
}

std::string Row(const std::string& name, const std::string& text) {
    std::string line = "  " + name;
    line += name.size() + 1 < kNameWidth ? std::string(kNameWidth - name.size(), ' ') : "  ";
    return line + text + "\n";
}

} // namespace

std::string LimitText(double value) {
    if (std::isinf(value))
        return value < 0 ? "-infinity" : "infinity";
    // Whole-number inputs up to the largest 64-bit count hold that as their
    // limit, which a double rounds up to 2^64.
    if (value >= 18446744073709551615.0)
        return "18446744073709551615";
    std::string text = ::numerics::FormatFixed(value, 6, '.');
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string RangeWords(const InputSpec& input) {
    const bool low = !std::isinf(input.Minimum);
    const bool high = !std::isinf(input.Maximum);
    const std::string lower =
        (input.MinimumIncluded ? "at least " : "greater than ") + LimitText(input.Minimum);
    const std::string upper =
        (input.MaximumIncluded ? "at most " : "less than ") + LimitText(input.Maximum);
    if (low && high) {
        if (input.MinimumIncluded && input.MaximumIncluded)
            return "from " + LimitText(input.Minimum) + " to " + LimitText(input.Maximum);
        if (!input.MinimumIncluded && !input.MaximumIncluded)
            return "strictly between " + LimitText(input.Minimum) + " and " +
                   LimitText(input.Maximum);
        return lower + " and " + upper;
    }
    return low ? lower : high ? upper : "";
}

std::string KindText(const InputSpec& input) {
    switch (input.Kind) {
    case InputKind::Number:
        return "a number" + Range(input);
    case InputKind::WholeNumber:
        return "a whole number" + Range(input);
    case InputKind::Correlation:
        return "a correlation" + Range(input);
    case InputKind::Choice: {
        std::string words;
        for (std::size_t i = 0; i < input.Choices.size(); ++i)
            words += (i == 0                          ? ""
                      : i + 1 == input.Choices.size() ? " or "
                                                      : ", ") +
                     input.Choices[i];
        return words;
    }
    case InputKind::NumberList:
        return SizeText(input) + " numbers separated by ';'" +
               (Range(input).empty() ? "" : ", each" + Range(input));
    case InputKind::CorrelationMatrix:
        return "a correlation matrix of " + SizeText(input) + " rows, row by row, separated by ';'";
    case InputKind::TextList:
        return SizeText(input) + " names separated by ';'";
    }
    return "";
}

std::string AnalysesList() {
    std::string text;
    for (const Analysis* analysis : AllAnalyses())
        text += Row(analysis->Name, analysis->Title);
    return text;
}

std::string Description(const Analysis& analysis) {
    std::string text =
        analysis.Name + ": " + analysis.Title + "\n\n" + Wrapped(analysis.Summary) + "\n";
    text += "Input columns (one row per patient):\n";
    text += Row("id", "the row's name in the table and the charts (optional)");
    for (const InputSpec& input : analysis.Inputs) {
        std::string line = input.Meaning + ": " + KindText(input);
        if (!input.Default.empty())
            line += " (optional; default " + input.Default + ")";
        else if (!input.Required)
            line += " (optional)";
        text += Row(input.Name, line);
    }
    // Each variant's columns, and the options that serve it alone; left out
    // where every variant uses the same.
    const std::vector<ChoiceWords> variants = Variants(analysis);
    std::vector<std::string> lines;
    for (const ChoiceWords& variant : variants) {
        std::string used;
        for (const InputSpec* input : UsedInputs(analysis, variant))
            used += (used.empty() ? "" : ", ") + input->Name;
        std::string options;
        for (const InputSpec& option : analysis.Options)
            if (!option.UsedWhen.empty() && IsUsed(analysis, option, variant))
                options += (options.empty() ? "" : ", ") + option.Name;
        lines.push_back(used + (options.empty() ? "" : " (options: " + options + ")"));
    }
    if (std::any_of(lines.begin(), lines.end(),
                    [&lines](const std::string& line) { return line != lines.front(); })) {
        text += "\nColumns each variant uses (a filled cell of another is left out, with a "
                "warning):\n";
        for (std::size_t i = 0; i < variants.size(); ++i)
            text += Indented(VariantText(analysis, variants[i]) + ": " + lines[i]);
    }
    if (!analysis.Options.empty()) {
        text += "\nOptions (the same for every row):\n";
        for (const InputSpec& option : analysis.Options)
            text += Row(option.Name, option.Meaning + ": " + KindText(option) + " (default " +
                                         option.Default + ")");
    }
    text += "\nOutput columns (--format csv):\n";
    text += Row("id", "the row's id, or its line number");
    for (const OutputSpec& output : analysis.Outputs)
        text +=
            Row(output.Column,
                output.Meaning + (output.Option.empty() ? "" : " [with " + output.Option + "]"));
    text += Row(kWarningsColumn, kWarningsMeaning);
    return text;
}

std::string TemplateCsv(const Analysis& analysis) {
    std::string header = "id";
    for (const InputSpec& input : analysis.Inputs)
        header += "," + input.Name;
    if (analysis.ExampleRows.empty()) {
        std::string example = "P1";
        for (const InputSpec& input : analysis.Inputs)
            example += "," + input.Example;
        return header + "\r\n" + example + "\r\n";
    }
    // One row per variant, each filling only the columns it uses.
    std::string rows;
    for (std::size_t r = 0; r < analysis.ExampleRows.size(); ++r) {
        const std::map<std::string, std::string>& texts = analysis.ExampleRows[r].Texts;
        const ChoiceWords words = ChoiceWordsOf(analysis, [&] {
            std::map<std::string, std::string> all = ExampleTexts(analysis);
            for (const auto& [name, value] : texts)
                all[name] = value;
            return all;
        }());
        std::string row = "P" + std::to_string(r + 1);
        for (const InputSpec& input : analysis.Inputs) {
            const auto given = texts.find(input.Name);
            const std::string& example = given != texts.end() ? given->second : input.Example;
            row += "," + (IsUsed(analysis, input, words) ? example : std::string());
        }
        rows += row + "\r\n";
    }
    return header + "\r\n" + rows;
}

} // namespace analyses
