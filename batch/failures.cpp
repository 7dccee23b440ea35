// SPDX-License-Identifier: BSD-3-Clause
#include "batch/failures.h"

#include <new>

#include "distrib/errors.h"

namespace batch {

// Rethrows the stored exception to sort it by type, a row's failure into text or nullopt and the
// run's into text, so the pointer must not be null.
std::optional<std::string> RowFailureMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const distrib::Error& e) {
        return std::string(e.what());
    } catch (const std::bad_alloc&) {
        return std::string(kOutOfMemory);
    } catch (...) {
        return std::nullopt;
    }
}

std::string RunFailureMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        // This handler comes first because bad_alloc is itself a std::exception.
        return kOutOfMemory;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}

} // namespace batch
