// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The chosen analysis's own settings, known from its declaration alone: its
// options, and the inputs with a default (whose default a run may set for
// the rows that leave them blank). The command line gives them as --NAME
// VALUE, the page by name; both are checked here, against the declaration.

#include <optional>
#include <string>

#include "analyses/analysis.h"
#include "analyses/request_reading.h"
#include "batch/batch_options.h"

namespace batch {

// The option, or else the input with a default, that `analysis` declares by
// `name` (without "--"); nullptr when it has neither.
const analyses::InputSpec* FindSetting(const analyses::Analysis& analysis, const std::string& name);

// A flag: a choice of "off" and "on", which the command line also takes
// alone, meaning on.
bool IsFlag(const analyses::InputSpec& declared);

// Puts `text` for the setting `name` of the analysis options.Analysis into
// options.AnalysisOptions (an option) or options.InputDefaults (an input with
// a default). Throws UsageError when the analysis declares no such setting:
// "profile has no option --prior; its options are --iterations and --seed",
// or "unknown option --NAME" when no analysis declares one of that name. The
// text is checked by CheckAnalysisSettings.
void SetAnalysisSetting(BatchOptions& options, const std::string& name, const std::string& text);

// The first setting whose text its declaration refuses (options in declared
// order, then the inputs' defaults), with the declaration's own refusal:
// Input names it, Index is -1 for an option and the input's place for an
// input's default. nullopt when every one is good, or when there is no
// analysis of that name (RunBatch says so).
std::optional<analyses::Refusal> CheckAnalysisSettings(const BatchOptions& options);

// The command line's words for that refusal, from the declaration: "--NAME
// takes a whole number from 1 to 10000000", "--prior takes calibrated or
// standard".
std::string SettingMessage(const analyses::Analysis& analysis, const analyses::Refusal& refusal);

} // namespace batch
