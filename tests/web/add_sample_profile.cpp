// SPDX-License-Identifier: BSD-3-Clause
// Adds the tests' own analysis as the module is instantiated, before the
// page asks for the declarations: the module's entry points are unchanged.

#include "analyses/registry.h"
#include "sample_profile_analysis.h"

namespace {

[[maybe_unused]] const bool kAdded = [] {
    analyses::AddAnalysis(analyses_test::SampleProfileAnalysis());
    return true;
}();

} // namespace
