// SPDX-License-Identifier: BSD-3-Clause
#include "analyses/registry.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <stdexcept>

#include "analyses/covariates_analysis.h"
#include "analyses/dissociation_analysis.h"
#include "analyses/power_analysis.h"
#include "analyses/profile_analysis.h"
#include "analyses/regression_analysis.h"
#include "analyses/variants.h"
#include "distrib/errors.h"
#include "numerics/trim.h"

namespace analyses {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct Registry {
    std::deque<Analysis> added; // stable addresses
    std::vector<const Analysis*> all{&DissociationAnalysis(), &CovariatesAnalysis(),
                                     &RegressionAnalysis(), &ProfileAnalysis(), &PowerAnalysis()};
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

const InputValue& Request::Input(const std::string& name) const {
    static const InputValue missing{{}, {}, {}, true, {}};
    const auto found = Inputs.find(name);
    return found == Inputs.end() ? missing : found->second;
}

const InputValue& Request::Option(const std::string& name) const {
    static const InputValue missing{{}, {}, {}, true, {}};
    const auto found = Options.find(name);
    return found == Options.end() ? missing : found->second;
}

const InputSpec* Analysis::FindInput(const std::string& name) const {
    for (const InputSpec& input : Inputs)
        if (input.Name == name)
            return &input;
    return nullptr;
}

const InputSpec* Analysis::FindOption(const std::string& name) const {
    for (const InputSpec& option : Options)
        if (option.Name == name)
            return &option;
    return nullptr;
}

std::vector<std::string> MemberNames(const InputValue& names, const std::string& stem,
                                     std::size_t count) {
    if (!names.Missing && names.Texts.size() == count)
        return names.Texts;
    std::vector<std::string> numbered;
    for (std::size_t i = 0; i < count; ++i)
        numbered.push_back(stem + " " + std::to_string(i + 1));
    return numbered;
}

bool IsOn(const std::map<std::string, InputValue>& options, const std::string& name) {
    const auto found = options.find(name);
    return found != options.end() && found->second.Word == "on";
}

std::vector<const OutputSpec*> ColumnsFor(const Analysis& analysis,
                                          const std::map<std::string, InputValue>& options) {
    std::vector<const OutputSpec*> columns;
    for (const OutputSpec& output : analysis.Outputs)
        if (output.Option.empty() || IsOn(options, output.Option))
            columns.push_back(&output);
    return columns;
}

const std::vector<const Analysis*>& AllAnalyses() {
    return TheRegistry().all;
}

const Analysis* FindAnalysis(const std::string& name) {
    const std::string wanted = Lower(numerics::Trim(name));
    for (const Analysis* analysis : AllAnalyses())
        if (analysis->Name == wanted)
            return analysis;
    return nullptr;
}

void AddAnalysis(const Analysis& analysis) {
    if (analysis.Run == nullptr || FindAnalysis(analysis.Name) != nullptr)
        throw std::invalid_argument("an analysis needs a new name and a Run: " + analysis.Name);
    Registry& registry = TheRegistry();
    registry.added.push_back(analysis);
    registry.all.push_back(&registry.added.back());
}

Outcome Run(const Request& request) {
    const Analysis* analysis = FindAnalysis(request.Analysis);
    if (analysis == nullptr)
        throw distrib::ArgumentError("there is no analysis \"" + request.Analysis + "\"");
    Outcome outcome = analysis->Run(request);
    // A given input that the request's variant leaves out is named first, by
    // the one rule of every analysis, whichever front end asked.
    std::vector<std::string> warnings = UnusedInputWarnings(*analysis, request);
    warnings.insert(warnings.end(), outcome.Warnings.begin(), outcome.Warnings.end());
    outcome.Warnings = std::move(warnings);
    return outcome;
}

} // namespace analyses
