// SPDX-License-Identifier: BSD-3-Clause
#include "batch/analysis_settings.h"

#include <map>
#include <vector>

#include "analyses/description.h"
#include "analyses/registry.h"

namespace batch {

namespace {

// Every setting of the analysis, as the command line names them.
std::vector<std::string> SettingNames(const analyses::Analysis& analysis) {
    std::vector<std::string> names;
    for (const analyses::InputSpec& option : analysis.Options)
        names.push_back("--" + option.Name);
    for (const analyses::InputSpec& input : analysis.Inputs)
        if (!input.Default.empty() && analysis.FindOption(input.Name) == nullptr)
            names.push_back("--" + input.Name);
    return names;
}

std::string NoSuchSetting(const analyses::Analysis& analysis, const std::string& name) {
    bool anyAnalysis = false;
    for (const analyses::Analysis* other : analyses::AllAnalyses())
        anyAnalysis = anyAnalysis || FindSetting(*other, name) != nullptr;
    if (!anyAnalysis)
        return "unknown option --" + name;
    const std::vector<std::string> names = SettingNames(analysis);
    std::string message = analysis.Name + " has no option --" + name + "; ";
    if (names.empty())
        return message + "it has no options";
    if (names.size() == 1)
        return message + "its only option is " + names.front();
    message += "its options are ";
    for (std::size_t i = 0; i < names.size(); ++i)
        message += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return message;
}

} // namespace

const analyses::InputSpec* FindSetting(const analyses::Analysis& analysis,
                                       const std::string& name) {
    if (const analyses::InputSpec* option = analysis.FindOption(name))
        return option;
    const analyses::InputSpec* input = analysis.FindInput(name);
    return input != nullptr && !input->Default.empty() ? input : nullptr;
}

bool IsFlag(const analyses::InputSpec& declared) {
    return declared.Kind == analyses::InputKind::Choice &&
           declared.Choices == std::vector<std::string>{"off", "on"};
}

void SetAnalysisSetting(BatchOptions& options, const std::string& name, const std::string& text) {
    const analyses::Analysis* analysis = analyses::FindAnalysis(options.Analysis);
    if (analysis == nullptr)
        throw UsageError("there is no analysis \"" + options.Analysis +
                         "\" (--list-analyses lists them)");
    if (analysis->FindOption(name) != nullptr)
        options.AnalysisOptions[name] = text;
    else if (FindSetting(*analysis, name) != nullptr)
        options.InputDefaults[name] = text;
    else
        throw UsageError(NoSuchSetting(*analysis, name));
}

std::optional<analyses::Refusal> CheckAnalysisSettings(const BatchOptions& options) {
    const analyses::Analysis* analysis = analyses::FindAnalysis(options.Analysis);
    if (analysis == nullptr)
        return std::nullopt;
    std::map<std::string, analyses::InputValue> values;
    if (auto refused = analyses::ReadOptions(*analysis, options.AnalysisOptions, values))
        return refused;
    for (std::size_t i = 0; i < analysis->Inputs.size(); ++i) {
        const analyses::InputSpec& input = analysis->Inputs[i];
        const auto given = options.InputDefaults.find(input.Name);
        if (given == options.InputDefaults.end() || input.Default.empty())
            continue;
        // The default is read as the declaration reads an option: alone,
        // by the input's own kind and limits.
        analyses::Analysis alone;
        alone.Options = {input};
        if (auto refused = analyses::ReadOptions(alone, {*given}, values)) {
            refused->Index = static_cast<int>(i);
            return refused;
        }
    }
    return std::nullopt;
}

std::string SettingMessage(const analyses::Analysis& analysis, const analyses::Refusal& refusal) {
    const analyses::InputSpec* declared = FindSetting(analysis, refusal.Input);
    if (declared == nullptr)
        return refusal.Message;
    return "--" + declared->Name + " takes " + analyses::KindText(*declared);
}

} // namespace batch
