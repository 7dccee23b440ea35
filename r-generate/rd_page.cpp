// SPDX-License-Identifier: BSD-3-Clause
#include "r-generate/rd_page.h"

#include <algorithm>
#include <cctype>

#include "analyses/description.h"
#include "analyses/variants.h"
#include "numerics/trim.h"
#include "r-generate/r_code.h"

namespace r_generate {

namespace {

using analyses::Analysis;
using analyses::InputKind;
using analyses::InputSpec;

std::string Code(const std::string& source) {
    return "\\code{" + RdCode(source) + "}";
}

// The caption as a label: without its colon.
std::string Label(const std::string& caption) {
    std::string text = ::numerics::Trim(caption);
    while (!text.empty() && (text.back() == ':' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string Capitalized(std::string text) {
    if (!text.empty())
        text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
    return text;
}

// A sentence's end, unless the text has one.
std::string Sentence(const std::string& text) {
    if (text.empty())
        return text;
    const char last = text.back();
    return last == '.' || last == '?' || last == '!' ? text : text + ".";
}

// "a, b or c".
std::string Listed(const std::vector<std::string>& items, const std::string& last) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " " + last + " " : ", ") + items[i];
    return text;
}

const InputSpec* FindSpec(const Analysis& analysis, const std::string& name) {
    const InputSpec* spec = analysis.FindInput(name);
    return spec != nullptr ? spec : analysis.FindOption(name);
}

// A choice's word as the R argument takes it: NULL for the blank.
std::string WordCode(const Analysis& analysis, const std::string& choice, const std::string& word) {
    const InputSpec* spec = FindSpec(analysis, choice);
    if (word.empty())
        return "NULL";
    return spec != nullptr ? ValueLiteral(*spec, word) : StringLiteral(word);
}

// The size of a list or matrix: "k", "k + m".
std::string SizeCode(const InputSpec& spec) {
    std::string text;
    for (const std::string& by : spec.SizedBy)
        text += (text.empty() ? "" : " + ") + by;
    return Code(text);
}

// What the argument takes, as a sentence.
std::string Takes(const InputSpec& spec) {
    const std::string range = analyses::RangeWords(spec);
    switch (spec.Kind) {
    case InputKind::Number:
    case InputKind::WholeNumber:
    case InputKind::Correlation:
        return Sentence(RdText(Capitalized(analyses::KindText(spec))));
    case InputKind::Choice: {
        if (IsFlag(spec))
            return Code("TRUE") + " or " + Code("FALSE") + ".";
        std::vector<std::string> words;
        for (std::size_t i = 0; i < spec.Choices.size(); ++i)
            words.push_back(Code(StringLiteral(spec.Choices[i])) +
                            (i < spec.ChoiceCaptions.size() ? ": " + RdText(spec.ChoiceCaptions[i])
                                                            : std::string()));
        const bool blank = !spec.Required && spec.Default.empty();
        if (blank && !spec.BlankCaption.empty())
            words.push_back(Code("NULL") + " (the default): " + RdText(spec.BlankCaption));
        if (!spec.ChoiceCaptions.empty() || (blank && !spec.BlankCaption.empty())) {
            std::string text;
            for (const std::string& word : words)
                text += (text.empty() ? "" : "; ") + word;
            return "One of " + text + ".";
        }
        return "One of " + Listed(words, "or") + ".";
    }
    case InputKind::NumberList:
        return "A numeric vector of length " + SizeCode(spec) +
               (range.empty() ? std::string() : ", each " + RdText(range)) + ".";
    case InputKind::CorrelationMatrix:
        return "A correlation matrix of " + SizeCode(spec) +
               " rows and columns: symmetric, with 1 on the diagonal.";
    case InputKind::TextList:
        return "A character vector of length " + SizeCode(spec) + ".";
    }
    return "";
}

// Which variants use the argument: "Used when test is "deficit" or
// "bayes-deficit" and find is "auto"."
std::string UsedWhenText(const Analysis& analysis, const InputSpec& spec) {
    std::vector<std::string> conditions;
    for (const analyses::Condition& condition : spec.UsedWhen) {
        std::vector<std::string> words;
        for (const std::string& word : condition.Words)
            words.push_back(Code(WordCode(analysis, condition.Choice, word)));
        conditions.push_back(Code(condition.Choice) + " is " + Listed(words, "or"));
    }
    if (conditions.empty())
        return "";
    std::string text;
    for (std::size_t i = 0; i < conditions.size(); ++i)
        text += (i ? " and " : "") + conditions[i];
    return " Used when " + text + ".";
}

// The gathered inputs, each by name and meaning: "case_x (the patient's
// score on Test X), then case_y (...)".
std::string PartsText(const std::vector<const InputSpec*>& specs) {
    std::vector<std::string> parts;
    for (const InputSpec* spec : specs)
        parts.push_back(Code(spec->Name) + " (" + RdText(spec->Meaning) + ")");
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : ", then ") + parts[i];
    return text;
}

// The length of the gathered inputs together: "2", "k + m".
std::string GatheredLength(const std::vector<const InputSpec*>& specs) {
    std::size_t numbers = 0;
    std::vector<std::string> terms;
    for (const InputSpec* spec : specs) {
        if (spec->SizedBy.empty())
            ++numbers;
        for (const std::string& by : spec->SizedBy)
            terms.push_back(by);
    }
    if (numbers > 0)
        terms.insert(terms.begin(), std::to_string(numbers));
    std::string text;
    for (const std::string& term : terms)
        text += (text.empty() ? "" : " + ") + term;
    return Code(text);
}

std::string ArgumentText(const Analysis& analysis, const Argument& argument) {
    const SampleInputs sample = SampleInputsOf(analysis);
    switch (argument.Kind) {
    case ArgumentKind::Threads:
        return "the number of threads a costly step may use (" + Code("1L") +
               ": the calling thread only).";
    case ArgumentKind::Case:
        return "The patient's scores: a numeric vector of length " +
               GatheredLength(argument.Gathers) + ", " + PartsText(argument.Gathers) + ".";
    case ArgumentKind::Controls:
        return "The controls' means: a numeric vector of length " +
               GatheredLength(argument.Gathers) + ", " + PartsText(argument.Gathers) + ", with " +
               Code(kSdArgument) + " and " + Code(kSampleSizeArgument) +
               ". Or the controls' own scores, when " + Code(kSdArgument) +
               " is left out: a data frame or matrix with one row per control and one column "
               "per score, in the order of " +
               Code(kCaseArgument) +
               "; the means, standard deviations, correlations and the number of controls are "
               "then computed from them (" +
               Code("mean") + ", " + Code("sd") + ", " + Code("cor") + ", " + Code("nrow") + ").";
    case ArgumentKind::Sd:
        return "The controls' standard deviations: a numeric vector of length " +
               GatheredLength(argument.Gathers) + ", " + PartsText(argument.Gathers) +
               ", each greater than 0. Left out (" + Code("NULL") + ") when " +
               Code(kControlsArgument) + " holds the controls' own scores.";
    case ArgumentKind::NaRm:
        return "When " + Code(kControlsArgument) + " holds the controls' scores: " + Code("TRUE") +
               " leaves out every control with a missing score (" + Code("NA") +
               "), so that every statistic comes from the same controls; " + Code("FALSE") +
               " (the default) refuses missing scores.";
    case ArgumentKind::Input:
    case ArgumentKind::Option:
        break;
    }
    const InputSpec& spec = *argument.Spec;
    const std::string label = Label(spec.Caption);
    std::string text = label.empty() ? std::string() : "\\emph{" + RdText(label) + "}: ";
    text += Sentence(RdText(spec.Meaning)) + " " + Takes(spec);
    if (sample.FromScores(&spec))
        text += " Left out (" + Code("NULL") + ") when " + Code(kControlsArgument) +
                " holds the controls' own scores, which give it.";
    else if (&spec == sample.CaseLength)
        text += " Left out (" + Code("NULL") + "), the length of " + Code(kCaseArgument) + ".";
    if (!spec.Default.empty())
        text += " Default " + Code(argument.Default) + ".";
    else if (!spec.Required && !(spec.Kind == InputKind::Choice && !spec.BlankCaption.empty()))
        text += " Optional: left out when " + Code("NULL") + " (the default).";
    if (argument.Name != spec.Name)
        text += " The table's column " + Code(spec.Name) + ".";
    text += UsedWhenText(analysis, spec);
    if (!spec.OnlyWith.empty())
        text += " Matters only when " + Code(spec.OnlyWith) + " is " + Code("TRUE") + ".";
    return text;
}

// The argument that gives the input: its own, or the one gathering it.
std::string ArgumentNameOf(const std::vector<Argument>& arguments, const InputSpec* spec) {
    for (const Argument& argument : arguments)
        if (argument.Spec == spec || std::find(argument.Gathers.begin(), argument.Gathers.end(),
                                               spec) != argument.Gathers.end())
            return argument.Name;
    return spec->Name;
}

// The arguments that give the inputs, each once, in order.
std::string Names(const std::vector<Argument>& arguments,
                  const std::vector<const InputSpec*>& specs) {
    std::vector<std::string> names;
    for (const InputSpec* spec : specs) {
        const std::string name = ArgumentNameOf(arguments, spec);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + Code(name);
    return text;
}

// The arguments by the sections of the analysis's form, in order.
std::string SectionsText(const Analysis& analysis) {
    if (analysis.Sections.empty())
        return "";
    const std::vector<Argument> arguments = Arguments(analysis);
    std::string items;
    const auto group = [&](const std::string& title, const auto& belongs) {
        std::vector<const InputSpec*> specs;
        for (const InputSpec& spec : analysis.Inputs)
            if (belongs(spec))
                specs.push_back(&spec);
        for (const InputSpec& spec : analysis.Options)
            if (belongs(spec))
                specs.push_back(&spec);
        if (!specs.empty())
            items += "  \\item{" + RdText(title) + "}{" + Names(arguments, specs) + ".}\n";
    };
    for (const analyses::SectionSpec& section : analysis.Sections)
        group(section.Title, [&](const InputSpec& spec) { return spec.Section == section.Name; });
    group("Other arguments", [&](const InputSpec& spec) {
        return std::none_of(
            analysis.Sections.begin(), analysis.Sections.end(),
            [&](const analyses::SectionSpec& section) { return section.Name == spec.Section; });
    });
    return "The arguments in groups, in the order a clinician gives them:\n\\describe{\n" + items +
           "}\n";
}

// The variants' arguments, where they differ; the options a variant alone
// uses after its inputs.
std::string VariantsText(const Analysis& analysis) {
    const std::vector<Argument> arguments = Arguments(analysis);
    const std::vector<analyses::ChoiceWords> variants = analyses::Variants(analysis);
    std::vector<std::string> labels;
    std::vector<std::string> lines;
    for (const analyses::ChoiceWords& variant : variants) {
        std::vector<std::string> selected;
        for (const InputSpec* choice : analyses::VariantChoices(analysis)) {
            if (!analyses::IsUsed(analysis, *choice, variant))
                continue;
            const auto word = variant.find(choice->Name);
            selected.push_back(choice->Name + " = " +
                               WordCode(analysis, choice->Name,
                                        word != variant.end() ? word->second : choice->Default));
        }
        std::string label;
        for (const std::string& piece : selected)
            label += (label.empty() ? "" : ", ") + piece;
        labels.push_back(label);
        std::vector<const InputSpec*> options;
        for (const InputSpec& option : analysis.Options)
            if (!option.UsedWhen.empty() && analyses::IsUsed(analysis, option, variant))
                options.push_back(&option);
        lines.push_back(Names(arguments, analyses::UsedInputs(analysis, variant)) +
                        (options.empty() ? "" : "; options " + Names(arguments, options)));
    }
    if (std::all_of(lines.begin(), lines.end(),
                    [&lines](const std::string& line) { return line == lines.front(); }))
        return "";
    std::string items;
    for (std::size_t i = 0; i < variants.size(); ++i)
        items += "  \\item{" + Code(labels[i]) + "}{" + lines[i] + ".}\n";
    return "The arguments each variant uses:\n\\describe{\n" + items + "}\n";
}

std::string ValueText(const Analysis& analysis) {
    std::string text = "An object of class " + Code(ClassName(analysis)) + " (a " +
                       Code("veskarn_result") + "): printing it shows the analysis's report, and " +
                       Code("as.data.frame()") +
                       " gives its table, one row with these columns:\n\\describe{\n";
    for (const analyses::OutputSpec& output : analysis.Outputs) {
        std::string meaning = RdText(output.Meaning);
        if (!output.Option.empty()) {
            const InputSpec* option = analysis.FindOption(output.Option);
            meaning += option != nullptr && IsFlag(*option)
                           ? " (only when " + Code(output.Option) + " is " + Code("TRUE") + ")"
                           : " (only with " + Code(output.Option) + ")";
        }
        text += "  \\item{" + Code(output.Column) + "}{" + Sentence(meaning) + "}\n";
    }
    text += "}\n";
    if (!analysis.ChartCaption.empty())
        text += Code("chart(result, file)") +
                " writes its chart as SVG: " + RdText(analysis.ChartCaption) + "\n";
    return text;
}

std::string ExamplesText(const Analysis& analysis) {
    const std::string calls = RdCode(ExampleCall(analysis)) + "\nresult\nas.data.frame(result)\n";
    return ExampleMayBeSlow(analysis) ? "\\donttest{\n" + calls + "}\n" : calls;
}

} // namespace

std::string RdText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '%' || c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    return out;
}

std::string RdCode(const std::string& source) {
    std::string out;
    for (const char c : source) {
        if (c == '\\' || c == '%')
            out += '\\';
        out += c;
    }
    return out;
}

std::string RdPage(const Analysis& analysis) {
    const std::string name = FunctionName(analysis);
    std::string body = "\\title{" + RdText(analysis.Title.empty() ? name : analysis.Title) + "}\n";
    body += "\\description{\n" + RdText(analysis.Summary) + "\n}\n";
    body += "\\usage{\n" + RdCode(UsageText(analysis)) + "\n}\n";
    body += "\\arguments{\n";
    for (const Argument& argument : Arguments(analysis))
        body += "  \\item{" + argument.Name + "}{" + ArgumentText(analysis, argument) + "}\n";
    body += "}\n";
    const std::string sections = SectionsText(analysis);
    const std::string variants = VariantsText(analysis);
    if (!sections.empty() || !variants.empty())
        body += "\\details{\n" + sections + (sections.empty() || variants.empty() ? "" : "\n") +
                variants + "}\n";
    body += "\\value{\n" + ValueText(analysis) + "}\n";
    body += "\\examples{\n" + ExamplesText(analysis) + "}\n";
    const bool ascii = std::all_of(body.begin(), body.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return "% Generated by veskarn-r-generate from the declaration of the analysis; edits are "
           "lost.\n\\name{" +
           name + "}\n\\alias{" + name + "}\n" + (ascii ? "" : "\\encoding{UTF-8}\n") + body;
}

} // namespace r_generate
