// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One data row of the batch command on its way through: read and checked on
// the calling thread, computed on a worker, written on the calling thread in
// input order.

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "analyses/analysis.h"

namespace batch {

struct RowWork {
    std::size_t Line = 0;
    // A row refused before any computation: its column (may be empty) and message.
    bool Refused = false;
    std::string RefusedColumn;
    std::string RefusedMessage;

    analyses::Request Request; // the checked values, as the declaration reads them
    std::string Id;            // set for the table and the charts: the id cell, or the line number
    // The id cell as the report names it (blanks trimmed, line breaks made
    // blanks); empty when the row has none.
    std::string Patient;
    std::string NotesWarning; // the report's notes could not hold the whole id

    // What the computation left.
    analyses::Outcome Outcome;
    std::vector<std::string> Warnings;
    std::string Error;        // the core's error, or running out of memory: the row fails
    std::exception_ptr Fault; // anything else ends the run when the row's turn comes
};

} // namespace batch
