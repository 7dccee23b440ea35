// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An analysis's help page in R's documentation format (Rd), from its
// declaration alone: its title and summary, the usage of its function, each
// argument with its caption, meaning, what it takes, its default and the
// variants that use it, the form's sections and the variants, the columns of
// its table, and an example.

#include <string>

#include "analyses/analysis.h"

namespace r_generate {

// Text for an Rd text section: the characters Rd gives a meaning (\ % { })
// escaped.
std::string RdText(const std::string& text);

// R source for an Rd section of R code (\usage, \examples, \code): the
// backslash and the percent sign escaped. Braces are left as they are: the
// source holds them only inside string literals, where Rd takes them as
// they are.
std::string RdCode(const std::string& source);

// The page for the analysis's function, ending with a line end.
std::string RdPage(const analyses::Analysis& analysis);

} // namespace r_generate
