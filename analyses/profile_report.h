// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the profile analysis's files share: the report's formats, the record
// of one Compute and the report section (profile_report.cpp).

#include <optional>
#include <string>
#include <vector>

#include "analyses/analysis.h"
#include "profile/base_rates.h"
#include "profile/profile_statistics.h"

namespace analyses {
namespace profile_internal {

// The report's formats, those of the two-test analysis: z and t with 3
// decimals, p with 5, percentages with 6; indices and F with 3.
constexpr int kZ = 3;
constexpr int kT = 3;
constexpr int kP = 5;
constexpr int kPercent = 6;
constexpr int kIndex = 3;

struct Computed {
    profile::ProfileInputs Inputs;
    std::vector<double> Z;
    std::optional<profile::SampleProfile> Sample;
    std::optional<profile::NormsProfile> Norms;
    std::optional<double> Cutoff;
    profile::AbnormalCounts Counts;
    profile::BaseRates Rates;
    // The tests' names (test_names, or "Test 1", "Test 2", ...).
    std::vector<std::string> TestNames;
};

// "5" as "5th", "1" as "1st": the cutoff percentile as the report and the
// chart name it.
std::string Ordinal(const std::string& text);

// The report's section for one Compute.
std::vector<std::string> Report(const Request& request, const Computed& x);

} // namespace profile_internal
} // namespace analyses
