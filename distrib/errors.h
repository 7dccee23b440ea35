// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The exceptions of the core. Every failure leaves a routine as one of these
// and travels to the one place in each front end that shows its message.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace distrib {

// What every error of the core derives from: the statistics' argument and
// floating-point errors, and the input layer's I/O errors. Its message is the
// one the user reads, so a front end catches this one type and shows what().
//
// what() writes a number's decimals after a point, as a machine's text (the
// batch command) takes it; Message(separator) writes them with the user's
// separator, for a window or the page.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    // `message` whose characters at `decimalPoints` are a number's point.
    Error(const std::string& message, std::vector<std::size_t> decimalPoints)
        : std::runtime_error(message), decimalPoints_(std::move(decimalPoints)) {}

    std::string Message(char separator) const {
        std::string text = what();
        for (const std::size_t at : decimalPoints_)
            text[at] = separator;
        return text;
    }

  private:
    std::vector<std::size_t> decimalPoints_;
};

// An argument outside a routine's limits: its message, whose numbers
// ArgumentError::WithNumber marks.
class ArgumentError : public Error {
  public:
    explicit ArgumentError(const std::string& message) : Error(message) {}
    ArgumentError(const std::string& message, std::vector<std::size_t> decimalPoints)
        : Error(message, std::move(decimalPoints)) {}
};

// A floating-point failure (overflow, division by zero, an invalid operation
// such as the logarithm of a non-positive number). There are no hardware traps:
// the routine detects the condition and throws this.
class FloatingPointError : public Error {
  public:
    explicit FloatingPointError(const std::string& message) : Error(message) {}
};

} // namespace distrib
