// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The exceptions of the statistics. Every failure leaves a routine as one of
// these and travels to the one place in the program that shows its message.

#include <stdexcept>
#include <string>

namespace distrib {

// An argument outside a routine's limits. Carries only its message.
class ArgumentError : public std::runtime_error {
  public:
    explicit ArgumentError(const std::string& message) : std::runtime_error(message) {}
};

// A floating-point failure (overflow, division by zero, an invalid operation
// such as the logarithm of a non-positive number). There are no hardware traps:
// the routine detects the condition and throws this.
class FloatingPointError : public std::runtime_error {
  public:
    explicit FloatingPointError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace distrib
