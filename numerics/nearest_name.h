// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The name a user's column looks like a typing slip of, one rule for every
// front end that reads columns by name (the batch command, the R package's
// tables).

#include <cstddef>
#include <string>
#include <vector>

namespace numerics {

// The distance from `a` to `b` in edits (a character added, removed, changed,
// or two neighbours swapped).
std::size_t EditDistance(const std::string& a, const std::string& b);

// The name of `known` that `name` looks like a typing slip of, or "" when
// none is near enough to guess: one edit for names of three to five
// characters, two for longer ones; shorter names are never guessed (one
// letter from "k" is every other letter).
std::string NearestName(const std::string& name, const std::vector<std::string>& known);

} // namespace numerics
