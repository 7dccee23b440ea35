// SPDX-License-Identifier: BSD-3-Clause
// veskarn_describe's answer: every analysis's declaration as JSON, and what
// only the core knows of reading and checking (the characters a field takes,
// the longest text, the typing messages, the notes limit, the header rule of
// a CSV, the full-stop rule).

#include "web/describe_json.h"

#include <cmath>
#include <string>
#include <vector>

#include "analyses/description.h"
#include "analyses/registry.h"
#include "analyses/variants.h"
#include "batch/column_layout.h"
#include "dissociation/field_table.h"
#include "dissociation/report.h"
#include "dissociation/vocabulary.h"
#include "input/field_reading.h"
#include "input/matrix_file.h"

namespace web {

namespace {

using nlohmann::json;

const char* KindName(analyses::InputKind kind) {
    switch (kind) {
    case analyses::InputKind::Number:
        return "number";
    case analyses::InputKind::WholeNumber:
        return "whole-number";
    case analyses::InputKind::Correlation:
        return "correlation";
    case analyses::InputKind::Choice:
        return "choice";
    case analyses::InputKind::NumberList:
        return "number-list";
    case analyses::InputKind::CorrelationMatrix:
        return "correlation-matrix";
    case analyses::InputKind::TextList:
        return "text-list";
    }
    return "number";
}

// A limit, or null where there is none (JSON has no infinity).
json Limit(double value) {
    return std::isfinite(value) ? json(value) : json(nullptr);
}

json ConditionsJson(const analyses::InputSpec& spec) {
    json conditions = json::array();
    for (const analyses::Condition& condition : spec.UsedWhen)
        conditions.push_back({{"choice", condition.Choice}, {"words", condition.Words}});
    return conditions;
}

json InputJson(const analyses::InputSpec& spec) {
    return {{"name", spec.Name},
            {"caption", spec.Caption},
            {"kind", KindName(spec.Kind)},
            {"kindText", analyses::KindText(spec)},
            {"meaning", spec.Meaning},
            {"minimum", Limit(spec.Minimum)},
            {"maximum", Limit(spec.Maximum)},
            {"minimumIncluded", spec.MinimumIncluded},
            {"maximumIncluded", spec.MaximumIncluded},
            {"choices", spec.Choices},
            {"sizedBy", spec.SizedBy},
            {"default", spec.Default},
            {"formDefault", spec.FormDefault},
            {"required", spec.Required},
            {"example", spec.Example},
            {"fieldCheck", spec.FieldCheck},
            {"onlyWith", spec.OnlyWith},
            // The form model: where the input sits, when it is used, what a
            // choice shows, and which input names a list's members.
            {"section", spec.Section},
            {"usedWhen", ConditionsJson(spec)},
            {"choiceCaptions", spec.ChoiceCaptions},
            {"blankCaption", spec.BlankCaption},
            {"membersNamedBy", spec.MembersNamedBy}};
}

std::vector<std::string> VariantChoiceNames(const analyses::Analysis& analysis) {
    std::vector<std::string> names;
    for (const analyses::InputSpec* choice : analyses::VariantChoices(analysis))
        names.push_back(choice->Name);
    return names;
}

// Every variant with the inputs it uses, as analyses::UsedInputs decides.
json VariantsJson(const analyses::Analysis& analysis) {
    json variants = json::array();
    if (analyses::VariantChoices(analysis).empty())
        return variants;
    for (const analyses::ChoiceWords& words : analyses::Variants(analysis)) {
        json used = json::array();
        for (const analyses::InputSpec* input : analyses::UsedInputs(analysis, words))
            used.push_back(input->Name);
        variants.push_back({{"words", words}, {"inputs", used}});
    }
    return variants;
}

json AnalysisJson(const analyses::Analysis& analysis) {
    json inputs = json::array();
    for (const analyses::InputSpec& spec : analysis.Inputs)
        inputs.push_back(InputJson(spec));
    json options = json::array();
    for (const analyses::InputSpec& spec : analysis.Options)
        options.push_back(InputJson(spec));
    json outputs = json::array();
    for (const analyses::OutputSpec& output : analysis.Outputs)
        outputs.push_back(
            {{"column", output.Column}, {"meaning", output.Meaning}, {"option", output.Option}});
    json sections = json::array();
    for (const analyses::SectionSpec& section : analysis.Sections)
        sections.push_back({{"name", section.Name}, {"title", section.Title}});
    return {{"name", analysis.Name},
            {"title", analysis.Title},
            {"sections", sections},
            // The choices that select the inputs, in the order variants are named.
            {"variantChoices", VariantChoiceNames(analysis)},
            {"variants", VariantsJson(analysis)},
            {"summary", analysis.Summary},
            {"headerOptional", analysis.HeaderOptional},
            {"inputs", inputs},
            {"options", options},
            {"outputs", outputs},
            {"chartCaption", analysis.ChartCaption},
            // For the page's many-patients view: what the batch command's
            // --template and --describe print.
            {"templateCsv", analyses::TemplateCsv(analysis)},
            {"descriptionText", analyses::Description(analysis)}};
}

std::vector<std::string> WorksheetFieldNames() {
    std::vector<std::string> names;
    for (const dissociation::FieldSpec& field : dissociation::kFields)
        names.push_back(field.Column);
    return names;
}

} // namespace

json DescribeJson() {
    json analysesList = json::array();
    for (const analyses::Analysis* analysis : analyses::AllAnalyses())
        analysesList.push_back(AnalysisJson(*analysis));
    return {
        {"analyses", analysesList},
        {"defaultAnalysis", analyses::kDefaultAnalysis},
        // The table's last column, after the analysis's own.
        {"warningsColumn",
         {{"column", analyses::kWarningsColumn}, {"meaning", analyses::kWarningsMeaning}}},
        // The worksheet's fields in order, by the names of the inputs they are.
        {"worksheetFields", WorksheetFieldNames()},
        // The worksheet's key filter and length limit, with their refusals.
        {"numericChars", std::string(input::kNumericKeys)},
        {"maxInputLength", input::kMaxInputLength},
        {"messages",
         {{"numericOnly", input::kNumericOnlyMessage}, {"maxLength", input::kMaxLengthMessage}}},
        // The notes: at most this many characters, a line break counting as two.
        {"notesMaxLength", numerics::kNotesMaxLength},
        {"reportSeparator", numerics::kReportSeparator},
        // A CSV's first record is its header unless its first field, without
        // the blanks around it, starts with one of these.
        {"numberStartChars", batch::kNumberStartChars},
        // A message that does not end with this gets it added.
        {"fullStop", numerics::WithFullStop("")},
        // What a matrix file may hold, for the guidance beside a matrix's grid.
        {"matrixFileGuidance", input::kMatrixFileGuidance}};
}

} // namespace web
