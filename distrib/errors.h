// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The exceptions of the core. Every failure leaves a routine as one of these
// and travels to the one place in each front end that shows its message.

#include <stdexcept>
#include <string>

namespace distrib {

// What every error of the core derives from: the statistics' argument and
// floating-point errors, and the input layer's I/O errors. Its message is the
// one the user reads, so a front end catches this one type and shows what().
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// An argument outside a routine's limits. Carries only its message.
class ArgumentError : public Error {
  public:
    explicit ArgumentError(const std::string& message) : Error(message) {}
};

// A floating-point failure (overflow, division by zero, an invalid operation
// such as the logarithm of a non-positive number). There are no hardware traps:
// the routine detects the condition and throws this.
class FloatingPointError : public Error {
  public:
    explicit FloatingPointError(const std::string& message) : Error(message) {}
};

} // namespace distrib
