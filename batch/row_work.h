// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One data row of the batch command on its way through: read and checked on
// the calling thread, computed on a worker, written on the calling thread in
// input order.

#include <array>
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "analysis/bayes_estimates.h"
#include "analysis/field_table.h"
#include "analysis/statistics.h"

namespace batch {

struct RowWork {
    std::size_t Line = 0;
    // A row refused before any computation: its column (may be empty) and message.
    bool Refused = false;
    std::string RefusedColumn;
    std::string RefusedMessage;

    analysis::AnalysisInputs Inputs; // the checked values; Inputs.Test is the row's test
    std::array<std::string, analysis::kFieldCount> Texts; // the eight cells as read
    std::string Id; // set for the table and the charts: the id cell, or the line number

    // What the computation left.
    analysis::AnalysisResults Results;
    bool HasBayes = false; // --bayes: Bayes holds the row's estimates
    analysis::BayesEstimates Bayes;
    std::vector<std::string> Warnings;
    std::string Error;        // the core's error, or running out of memory: the row fails
    std::exception_ptr Fault; // anything else ends the run when the row's turn comes
};

} // namespace batch
