// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What veskarn_describe answers (web/module.cpp).

#include <nlohmann/json.hpp>

namespace web {

// { analyses: [every analysis's declaration: name, title, summary,
// headerOptional, inputs, options, outputs, templateCsv, descriptionText],
// defaultAnalysis, numericChars, maxInputLength, messages, notesMaxLength,
// reportSeparator, numberStartChars, fullStop, matrixFileGuidance }.
nlohmann::json DescribeJson();

} // namespace web
