// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Which inputs a variant of an analysis uses: a choice input (regression's
// kind of equation, power's test and question) brings some inputs in and
// leaves others out, as each input's UsedWhen declares. Every front end
// decides by these functions, so a form hides, and the batch command warns
// of, the same inputs.

#include <map>
#include <string>
#include <vector>

#include "analyses/analysis.h"

namespace analyses {

// The words the choice inputs hold, by input name, in lower case; a blank
// choice without a default holds "".
using ChoiceWords = std::map<std::string, std::string>;

// The choice words of a request as read.
ChoiceWords ChoiceWordsOf(const Analysis& analysis, const Request& request);

// The choice words of texts by input name (a form's fields, a row's cells):
// trimmed and in lower case, a blank or absent one taking its default.
ChoiceWords ChoiceWordsOf(const Analysis& analysis,
                          const std::map<std::string, std::string>& texts);

// True when every condition of the input's UsedWhen holds for `words` (a
// choice absent from `words` holds its default, or "").
bool IsUsed(const Analysis& analysis, const InputSpec& input, const ChoiceWords& words);

// The inputs the variant uses, in declared order.
std::vector<const InputSpec*> UsedInputs(const Analysis& analysis, const ChoiceWords& words);

// The choice inputs whose words decide which inputs are used, in declared
// order (inputs, then options).
std::vector<const InputSpec*> VariantChoices(const Analysis& analysis);

// Every variant: each combination of the words of VariantChoices (a blank
// choice without a default among them as ""), the first choice slowest.
std::vector<ChoiceWords> Variants(const Analysis& analysis);

// The variant's choice words as people read them: "form equation",
// "test deficit, find auto" (a blank word as "blank").
std::string VariantText(const Analysis& analysis, const ChoiceWords& words);

// One warning for the inputs `request` gives that its variant does not use,
// grouped by the choice word that leaves them out: "the equation form does
// not use y_mean, corr: left out". An input holding its default's text is
// taken as not given. Empty when there are none.
std::vector<std::string> UnusedInputWarnings(const Analysis& analysis, const Request& request);

} // namespace analyses
