// SPDX-License-Identifier: BSD-3-Clause
#include "r-generate/r_code.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "analyses/cell_text.h"
#include "analyses/variants.h"
#include "numerics/trim.h"

namespace r_generate {

namespace {

using analyses::Analysis;
using analyses::InputKind;
using analyses::InputSpec;

constexpr std::size_t kWidth = 80;

std::string RName(const std::string& name) {
    std::string text = name;
    std::replace(text.begin(), text.end(), '-', '_');
    return text;
}

// R's reserved words, which no argument may be named.
const std::set<std::string>& ReservedWords() {
    static const std::set<std::string> words = {
        "if",          "else",     "repeat",      "while",         "function", "for", "next",
        "break",       "TRUE",     "FALSE",       "NULL",          "Inf",      "NaN", "NA",
        "NA_integer_", "NA_real_", "NA_complex_", "NA_character_", "in"};
    return words;
}

// A syntactic R name: a letter, or a point not followed by a digit, then
// letters, digits, points and underscores; not a reserved word.
bool IsSyntacticName(const std::string& name) {
    if (name.empty() || ReservedWords().count(name) != 0 || name == "...")
        return false;
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (!letter(name[0]) && !(name[0] == '.' && !(name.size() > 1 && digit(name[1]))))
        return false;
    if (name.size() > 2 && name[0] == '.' && name[1] == '.' &&
        std::all_of(name.begin() + 2, name.end(), digit))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || digit(c) || c == '.' || c == '_'; });
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(';', start);
        parts.push_back(::numerics::Trim(text.substr(start, end - start)));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces)
        text += (text.empty() ? "" : ", ") + piece;
    return text;
}

// The texts the example call gives: every input's and option's example, the
// template's first row over them.
std::map<std::string, std::string> ExampleTextsOf(const Analysis& analysis) {
    std::map<std::string, std::string> texts;
    for (const InputSpec& spec : analysis.Inputs)
        texts[spec.Name] = spec.Example;
    for (const InputSpec& spec : analysis.Options)
        texts[spec.Name] = spec.Example;
    if (!analysis.ExampleRows.empty())
        for (const auto& [name, text] : analysis.ExampleRows.front().Texts)
            texts[name] = text;
    return texts;
}

// True when the input counts in the example: its variant uses it, and the
// flag it serves (if any) is on.
bool CountsInExample(const Analysis& analysis, const InputSpec& spec,
                     const analyses::ChoiceWords& words) {
    if (!analyses::IsUsed(analysis, spec, words))
        return false;
    if (spec.OnlyWith.empty())
        return true;
    const auto flag = words.find(spec.OnlyWith);
    return flag != words.end() && flag->second == "on";
}

} // namespace

std::string FunctionName(const Analysis& analysis) {
    return "vk_" + RName(analysis.Name);
}

std::string ClassName(const Analysis& analysis) {
    return "veskarn_" + RName(analysis.Name);
}

SampleInputs SampleInputsOf(const Analysis& analysis) {
    using analyses::SampleRole;
    SampleInputs sample;
    for (const InputSpec& spec : analysis.Inputs) {
        switch (spec.Role) {
        case SampleRole::PatientScores:
            sample.Case.push_back(&spec);
            break;
        case SampleRole::ControlMeans:
            sample.Means.push_back(&spec);
            break;
        case SampleRole::ControlSds:
            sample.Sds.push_back(&spec);
            break;
        case SampleRole::ControlCorrelations:
            sample.Correlations.push_back(&spec);
            break;
        case SampleRole::ControlCount:
            sample.Count = &spec;
            break;
        case SampleRole::None:
            break;
        }
    }
    if (sample.Gathered() && sample.Case.size() == 1 && sample.Case.front()->SizedBy.size() == 1) {
        const InputSpec* length = analysis.FindInput(sample.Case.front()->SizedBy.front());
        if (length != nullptr && length->Kind == InputKind::WholeNumber && length->Default.empty())
            sample.CaseLength = length;
    }
    return sample;
}

bool SampleInputs::FromScores(const InputSpec* spec) const {
    return Gathered() && (spec == Count || std::find(Correlations.begin(), Correlations.end(),
                                                     spec) != Correlations.end());
}

std::vector<Argument> Arguments(const Analysis& analysis) {
    std::vector<Argument> arguments;
    std::set<std::string> seen = {kThreadsArgument, kCaseArgument,       kControlsArgument,
                                  kSdArgument,      kSampleSizeArgument, kNaRmArgument};
    const SampleInputs sample = SampleInputsOf(analysis);
    const bool gathered = sample.Gathered();
    const auto has = [](const std::vector<const InputSpec*>& specs, const InputSpec& spec) {
        return std::find(specs.begin(), specs.end(), &spec) != specs.end();
    };
    const auto check = [&](const InputSpec& spec) {
        if (!IsSyntacticName(spec.Name) || !seen.insert(spec.Name).second)
            throw std::invalid_argument("the analysis " + analysis.Name + " has an input named \"" +
                                        spec.Name + "\", which R cannot take as an argument");
    };
    const auto add = [&](const InputSpec& spec, ArgumentKind kind, std::string name) {
        Argument argument;
        argument.Name = std::move(name);
        argument.Spec = &spec;
        argument.Kind = kind;
        if (!spec.Default.empty())
            argument.Default = ValueLiteral(spec, spec.Default);
        else if (!spec.Required)
            argument.Default = "NULL";
        // What the controls' own scores give, and the number of scores the
        // patient's list holds, may be left out.
        if (sample.FromScores(&spec) || (gathered && &spec == sample.CaseLength))
            argument.Default = "NULL";
        arguments.push_back(std::move(argument));
    };
    for (const InputSpec& spec : analysis.Inputs)
        check(spec);
    for (const InputSpec& spec : analysis.Options)
        check(spec);
    if (gathered) {
        arguments.push_back({kCaseArgument, "", nullptr, ArgumentKind::Case, sample.Case});
        arguments.push_back({kControlsArgument, "", nullptr, ArgumentKind::Controls, sample.Means});
        arguments.push_back({kSdArgument, "NULL", nullptr, ArgumentKind::Sd, sample.Sds});
        if (sample.Count != nullptr)
            add(*sample.Count, ArgumentKind::Input, kSampleSizeArgument);
    }
    for (const InputSpec& spec : analysis.Inputs) {
        if (&spec == sample.Count) {
            if (!gathered)
                add(spec, ArgumentKind::Input, kSampleSizeArgument);
            continue;
        }
        if (gathered &&
            (has(sample.Case, spec) || has(sample.Means, spec) || has(sample.Sds, spec)))
            continue;
        add(spec, ArgumentKind::Input, spec.Name);
    }
    for (const InputSpec& spec : analysis.Options)
        add(spec, ArgumentKind::Option, spec.Name);
    if (gathered)
        arguments.push_back({kNaRmArgument, "FALSE", nullptr, ArgumentKind::NaRm, {}});
    arguments.push_back({kThreadsArgument, kThreadsDefault, nullptr, ArgumentKind::Threads, {}});
    return arguments;
}

std::string NumberLiteral(const std::string& text, InputKind kind) {
    const std::string trimmed = ::numerics::Trim(text);
    // A count's digits stay as they are: 18446744073709551615 would come
    // back from a double as ...616.
    if (kind == InputKind::WholeNumber && !trimmed.empty() &&
        trimmed.find_first_not_of("0123456789") == std::string::npos) {
        const std::size_t first = trimmed.find_first_not_of('0');
        return first == std::string::npos ? "0" : trimmed.substr(first);
    }
    double value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto result = std::from_chars(trimmed.data(), end, value);
    if (trimmed.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        throw std::invalid_argument("\"" + text + "\" is not a number");
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", value == 0 ? 0.0 : value);
        return buffer;
    }
    return analyses::ShortestRoundTrip(value);
}

std::string StringLiteral(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A UTF-8 sequence as one \u escape, so that the package's R
            // code stays ASCII.
            const int length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
            unsigned long code = length == 1 ? c : c & (0x3f >> (length - 1));
            for (int k = 1; k < length && i + 1 < text.size(); ++k)
                code = (code << 6) | (static_cast<unsigned char>(text[++i]) & 0x3f);
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, code > 0xffff ? "\\U{%lx}" : "\\u{%lx}", code);
            out += buffer;
        }
    }
    return out + "\"";
}

bool IsFlag(const InputSpec& spec) {
    return spec.Kind == InputKind::Choice && spec.Choices == std::vector<std::string>{"off", "on"};
}

std::string ValueLiteral(const InputSpec& spec, const std::string& text) {
    try {
        switch (spec.Kind) {
        case InputKind::Number:
        case InputKind::WholeNumber:
        case InputKind::Correlation:
            return NumberLiteral(text, spec.Kind);
        case InputKind::Choice: {
            const std::string word = Lower(::numerics::Trim(text));
            if (IsFlag(spec)) {
                if (word != "off" && word != "on")
                    throw std::invalid_argument("\"" + text + "\" is neither off nor on");
                return word == "on" ? "TRUE" : "FALSE";
            }
            return StringLiteral(word);
        }
        case InputKind::NumberList:
        case InputKind::CorrelationMatrix: {
            std::vector<std::string> numbers;
            for (const std::string& part : Split(text))
                numbers.push_back(NumberLiteral(part, InputKind::Number));
            if (spec.Kind == InputKind::NumberList)
                return numbers.size() == 1 ? numbers.front() : "c(" + Joined(numbers) + ")";
            const auto k = static_cast<std::size_t>(
                std::llround(std::sqrt(static_cast<double>(numbers.size()))));
            if (k * k != numbers.size())
                throw std::invalid_argument("\"" + text + "\" is not a square matrix");
            return "matrix(c(" + Joined(numbers) + "), " + std::to_string(k) + ", " +
                   std::to_string(k) + ", byrow = TRUE)";
        }
        case InputKind::TextList: {
            std::vector<std::string> names;
            for (const std::string& part : Split(text))
                names.push_back(StringLiteral(part));
            return names.size() == 1 ? names.front() : "c(" + Joined(names) + ")";
        }
        }
    } catch (const std::invalid_argument& error) {
        throw std::invalid_argument("the input " + spec.Name + ": " + error.what());
    }
    return "NULL";
}

std::string JoinWrapped(const std::string& head, const std::vector<std::string>& pieces,
                        const std::string& tail, const std::string& indent) {
    std::string text;
    std::string line = head;
    bool lineHasPiece = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string piece = pieces[i] + (i + 1 < pieces.size() ? "," : tail);
        if (lineHasPiece && line.size() + 1 + piece.size() > kWidth) {
            text += line + "\n";
            line = indent;
            lineHasPiece = false;
        }
        line += (lineHasPiece ? " " : "") + piece;
        lineHasPiece = true;
    }
    if (pieces.empty())
        line += tail;
    return text + line;
}

namespace {

std::vector<std::string> Formals(const Analysis& analysis) {
    std::vector<std::string> formals;
    for (const Argument& argument : Arguments(analysis))
        formals.push_back(argument.Default.empty() ? argument.Name
                                                   : argument.Name + " = " + argument.Default);
    return formals;
}

// The size of a gathered input as R source: 1 for a number, the sum of its
// SizedBy for a list; NA for the only one (it takes the whole argument).
std::vector<std::string> PartSizes(const std::vector<const InputSpec*>& specs) {
    std::vector<std::string> pieces;
    for (const InputSpec* spec : specs) {
        std::string size;
        if (specs.size() == 1)
            size = "NA";
        else if (spec->SizedBy.empty())
            size = "1";
        else
            for (const std::string& by : spec->SizedBy)
                size += (size.empty() ? "" : " + ") + by;
        pieces.push_back(spec->Name + " = " + size);
    }
    return pieces;
}

} // namespace

std::string FunctionSource(const Analysis& analysis) {
    const std::string name = FunctionName(analysis);
    const SampleInputs sample = SampleInputsOf(analysis);
    const std::vector<Argument> arguments = Arguments(analysis);
    std::string text = JoinWrapped(name + " <- function(", Formals(analysis), ") {", "    ") + "\n";
    std::vector<std::string> inputs, options, renamed;
    for (const Argument& argument : arguments) {
        if (argument.Kind == ArgumentKind::Input) {
            // What veskarn_sample() gives is not given again.
            if (!sample.FromScores(argument.Spec))
                inputs.push_back(argument.Spec->Name + " = " + argument.Name);
            if (argument.Name != argument.Spec->Name)
                renamed.push_back(argument.Spec->Name + " = " + StringLiteral(argument.Name));
        } else if (argument.Kind == ArgumentKind::Option) {
            options.push_back(argument.Spec->Name + " = " + argument.Name);
        } else {
            for (const InputSpec* spec : argument.Gathers)
                renamed.push_back(spec->Name + " = " + StringLiteral(argument.Name));
        }
    }
    std::string inputsHead = "    inputs = list(";
    if (sample.Gathered()) {
        if (sample.CaseLength != nullptr)
            text += "  if (is.null(" + sample.CaseLength->Name + ")) " + sample.CaseLength->Name +
                    " <- length(" + kCaseArgument + ")\n";
        std::vector<std::string> correlations, shapes;
        for (const InputSpec* spec : sample.Correlations) {
            correlations.push_back(spec->Name + " = " + spec->Name);
            shapes.push_back(spec->Name + " = " +
                             (spec->Kind == InputKind::Correlation ? "FALSE" : "TRUE"));
        }
        text += std::string("  sample <- veskarn_sample(") + kCaseArgument + ", " +
                kControlsArgument + ", " + kSdArgument + ", " +
                (sample.Count != nullptr ? kSampleSizeArgument : "NULL") + ", " + kNaRmArgument +
                ",\n";
        text += JoinWrapped("    cases = list(", PartSizes(sample.Case), "),", "      ") + "\n";
        text += JoinWrapped("    means = list(", PartSizes(sample.Means), "),", "      ") + "\n";
        text += JoinWrapped("    sds = list(", PartSizes(sample.Sds), "),", "      ") + "\n";
        text += JoinWrapped("    correlations = list(", correlations, "),", "      ") + "\n";
        text += JoinWrapped("    correlation_matrix = c(", shapes, "),", "      ") + "\n";
        text +=
            "    count = " +
            (sample.Count != nullptr ? StringLiteral(sample.Count->Name) : std::string("NULL")) +
            ", analysis = " + StringLiteral(analysis.Name) + ")\n";
        inputsHead = "    inputs = c(sample, list(";
    }
    text += "  veskarn_compute(" + StringLiteral(analysis.Name) + ",\n";
    text += JoinWrapped(inputsHead, inputs, sample.Gathered() ? "))," : "),", "      ") + "\n";
    text += JoinWrapped("    options = list(", options, "),", "      ") + "\n";
    text += std::string("    threads = ") + kThreadsArgument;
    if (!renamed.empty())
        text += ",\n" + JoinWrapped("    arguments = c(", renamed, ")", "      ");
    text += ")\n";
    return text + "}\n";
}

std::string UsageText(const Analysis& analysis) {
    return JoinWrapped(FunctionName(analysis) + "(", Formals(analysis), ")", "  ");
}

std::string ExampleCall(const Analysis& analysis) {
    const std::map<std::string, std::string> texts = ExampleTextsOf(analysis);
    const analyses::ChoiceWords words = analyses::ChoiceWordsOf(analysis, texts);
    std::vector<std::string> pieces;
    const auto given = [&](const InputSpec& spec) {
        return !::numerics::Trim(texts.at(spec.Name)).empty() &&
               CountsInExample(analysis, spec, words);
    };
    // The number of the patient's scores goes without saying.
    const InputSpec* caseLength = SampleInputsOf(analysis).CaseLength;
    for (const Argument& argument : Arguments(analysis)) {
        if (argument.Kind == ArgumentKind::Input || argument.Kind == ArgumentKind::Option) {
            const InputSpec& spec = *argument.Spec;
            if (!given(spec) || &spec == caseLength)
                continue;
            const std::string& text = texts.at(spec.Name);
            // An option is shown where the example sets it otherwise.
            if (argument.Kind == ArgumentKind::Option &&
                Lower(::numerics::Trim(text)) == Lower(spec.Default))
                continue;
            pieces.push_back(argument.Name + " = " + ValueLiteral(spec, text));
        } else if (!argument.Gathers.empty()) {
            // The gathered inputs' numbers in one vector, in order.
            std::vector<std::string> numbers;
            bool all = true;
            for (const InputSpec* spec : argument.Gathers) {
                if (!given(*spec)) {
                    all = false;
                    break;
                }
                for (const std::string& part : Split(texts.at(spec->Name)))
                    numbers.push_back(NumberLiteral(part, InputKind::Number));
            }
            if (all)
                pieces.push_back(
                    argument.Name + " = " +
                    (numbers.size() == 1 ? numbers.front() : "c(" + Joined(numbers) + ")"));
        }
    }
    return JoinWrapped("result <- " + FunctionName(analysis) + "(", pieces, ")", "  ");
}

bool ExampleMayBeSlow(const Analysis& analysis) {
    // Counts of draws or studies this large take seconds at their default.
    constexpr double kLargeCount = 100000;
    const std::map<std::string, std::string> texts = ExampleTextsOf(analysis);
    const analyses::ChoiceWords words = analyses::ChoiceWordsOf(analysis, texts);
    const auto slow = [&](const InputSpec& spec) {
        if (spec.Kind != InputKind::WholeNumber || !CountsInExample(analysis, spec, words))
            return false;
        const std::string& text = texts.at(spec.Name);
        const std::string count = ::numerics::Trim(text).empty() ? spec.Default : text;
        return !count.empty() && std::strtod(count.c_str(), nullptr) >= kLargeCount;
    };
    return std::any_of(analysis.Inputs.begin(), analysis.Inputs.end(), slow) ||
           std::any_of(analysis.Options.begin(), analysis.Options.end(), slow);
}

} // namespace r_generate
