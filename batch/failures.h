// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The batch command's words for the errors it meets, in one place: those that
// fail one row, and those that end the run.

#include <exception>
#include <optional>
#include <string>

namespace batch {

// A row, or the run, that ran out of memory.
inline constexpr const char* kOutOfMemory = "Out of memory";

// The message a row fails with for the error its computation threw: the
// core's errors (distrib::Error) carry their own, and running out of memory
// is kOutOfMemory, like any failed row. Anything else has none: it ends the
// run.
std::optional<std::string> RowFailureMessage(const std::exception_ptr& error);

// The message the run ends with for an error none of the command's own
// checks expected: kOutOfMemory, or the exception's own text.
std::string RunFailureMessage(const std::exception_ptr& error);

} // namespace batch
