// SPDX-License-Identifier: BSD-3-Clause
#include "analyses/variants.h"

#include <algorithm>
#include <cctype>

#include "numerics/trim.h"

namespace analyses {

namespace {

const InputSpec* FindChoice(const Analysis& analysis, const std::string& name) {
    const InputSpec* spec = analysis.FindInput(name);
    return spec != nullptr ? spec : analysis.FindOption(name);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The word a choice holds in `words`, or its default when absent.
std::string WordOf(const Analysis& analysis, const std::string& choice, const ChoiceWords& words) {
    const auto found = words.find(choice);
    if (found != words.end())
        return found->second;
    const InputSpec* spec = FindChoice(analysis, choice);
    return spec != nullptr ? spec->Default : std::string();
}

// The first condition of the input that `words` does not meet, or nullptr.
const Condition* FailedCondition(const Analysis& analysis, const InputSpec& input,
                                 const ChoiceWords& words) {
    for (const Condition& condition : input.UsedWhen) {
        const std::string word = WordOf(analysis, condition.Choice, words);
        if (std::find(condition.Words.begin(), condition.Words.end(), word) ==
            condition.Words.end())
            return &condition;
    }
    return nullptr;
}

} // namespace

ChoiceWords ChoiceWordsOf(const Analysis& analysis, const Request& request) {
    ChoiceWords words;
    for (const InputSpec& spec : analysis.Inputs)
        if (spec.Kind == InputKind::Choice)
            words[spec.Name] = request.Input(spec.Name).Word;
    for (const InputSpec& spec : analysis.Options)
        if (spec.Kind == InputKind::Choice)
            words[spec.Name] = request.Option(spec.Name).Word;
    return words;
}

ChoiceWords ChoiceWordsOf(const Analysis& analysis,
                          const std::map<std::string, std::string>& texts) {
    ChoiceWords words;
    const auto take = [&](const InputSpec& spec) {
        if (spec.Kind != InputKind::Choice)
            return;
        const auto found = texts.find(spec.Name);
        const std::string text =
            found == texts.end() ? std::string() : Lower(::numerics::Trim(found->second));
        words[spec.Name] = text.empty() ? spec.Default : text;
    };
    for (const InputSpec& spec : analysis.Inputs)
        take(spec);
    for (const InputSpec& spec : analysis.Options)
        take(spec);
    return words;
}

bool IsUsed(const Analysis& analysis, const InputSpec& input, const ChoiceWords& words) {
    return FailedCondition(analysis, input, words) == nullptr;
}

std::vector<const InputSpec*> UsedInputs(const Analysis& analysis, const ChoiceWords& words) {
    std::vector<const InputSpec*> used;
    for (const InputSpec& input : analysis.Inputs)
        if (IsUsed(analysis, input, words))
            used.push_back(&input);
    return used;
}

std::vector<const InputSpec*> VariantChoices(const Analysis& analysis) {
    std::vector<std::string> named;
    const auto collect = [&named](const std::vector<InputSpec>& specs) {
        for (const InputSpec& spec : specs)
            for (const Condition& condition : spec.UsedWhen)
                if (std::find(named.begin(), named.end(), condition.Choice) == named.end())
                    named.push_back(condition.Choice);
    };
    collect(analysis.Inputs);
    collect(analysis.Options);
    std::vector<const InputSpec*> choices;
    const auto take = [&](const std::vector<InputSpec>& specs) {
        for (const InputSpec& spec : specs)
            if (std::find(named.begin(), named.end(), spec.Name) != named.end())
                choices.push_back(&spec);
    };
    take(analysis.Inputs);
    take(analysis.Options);
    return choices;
}

std::vector<ChoiceWords> Variants(const Analysis& analysis) {
    std::vector<ChoiceWords> variants{ChoiceWords()};
    for (const InputSpec* choice : VariantChoices(analysis)) {
        std::vector<std::string> words = choice->Choices;
        if (!choice->Required && choice->Default.empty())
            words.insert(words.begin(), "");
        std::vector<ChoiceWords> more;
        for (const ChoiceWords& variant : variants)
            for (const std::string& word : words) {
                ChoiceWords next = variant;
                next[choice->Name] = word;
                more.push_back(std::move(next));
            }
        variants = std::move(more);
    }
    // A choice that the variant itself leaves out (power's way of giving the
    // effect, under the difference test) makes no variants of its own.
    std::vector<ChoiceWords> distinct;
    for (ChoiceWords& variant : variants) {
        const ChoiceWords all = variant;
        for (const InputSpec* choice : VariantChoices(analysis))
            if (!IsUsed(analysis, *choice, all))
                variant.erase(choice->Name);
        if (std::find(distinct.begin(), distinct.end(), variant) == distinct.end())
            distinct.push_back(std::move(variant));
    }
    return distinct;
}

std::string VariantText(const Analysis& analysis, const ChoiceWords& words) {
    std::string text;
    for (const InputSpec* choice : VariantChoices(analysis)) {
        // A choice the variant leaves out is not part of its name.
        if (!IsUsed(analysis, *choice, words))
            continue;
        const std::string word = WordOf(analysis, choice->Name, words);
        text += (text.empty() ? "" : ", ") + choice->Name + " " + (word.empty() ? "blank" : word);
    }
    return text;
}

std::vector<std::string> UnusedInputWarnings(const Analysis& analysis, const Request& request) {
    const ChoiceWords words = ChoiceWordsOf(analysis, request);
    // The groups in the order their first input is declared.
    std::vector<std::pair<std::string, std::string>> groups; // the reason, the names
    for (const InputSpec& input : analysis.Inputs) {
        // A default the row left blank was not given.
        const InputValue& value = request.Input(input.Name);
        if (value.Missing || (!input.Default.empty() && value.Text == input.Default))
            continue;
        const Condition* failed = FailedCondition(analysis, input, words);
        if (failed == nullptr)
            continue;
        const std::string word = WordOf(analysis, failed->Choice, words);
        const std::string reason =
            word.empty() ? "a blank " + failed->Choice : "the " + word + " " + failed->Choice;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&reason](const auto& g) { return g.first == reason; });
        if (group == groups.end())
            groups.emplace_back(reason, input.Name);
        else
            group->second += ", " + input.Name;
    }
    std::vector<std::string> warnings;
    for (const auto& [reason, names] : groups)
        warnings.push_back(reason + " does not use " + names + ": left out");
    return warnings;
}

} // namespace analyses
