// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An analysis form as a user drives it: opened from the worksheet's Analyses
// menu, its fields set one by one (a choice picked, a text field cleared and
// typed into), Compute clicked, and the report read in the results window.

#include <QString>

#include <initializer_list>
#include <utility>

#include "results/analysis_form.h"
#include "support_program.h"

// The form of that analysis, opened from its menu action; a test whose
// analysis has no form stops there.
results::AnalysisForm* OpenAnalysisForm(ProgramUnderTest& program, const char* analysis);

// A text field cleared and typed into; a choice set to the entry whose word
// is `text`.
void SetField(results::AnalysisForm* form, const char* name, const QString& text);
// The fields in the order given.
void SetFields(results::AnalysisForm* form,
               std::initializer_list<std::pair<const char*, const char*>> fields);

void ClickCompute(results::AnalysisForm* form);

// Each line is in the results window's report.
void ExpectReportHolds(ProgramUnderTest& program, std::initializer_list<const char*> lines);
