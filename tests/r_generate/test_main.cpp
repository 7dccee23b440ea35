// SPDX-License-Identifier: BSD-3-Clause
// The tests' own analysis joins the program's before any test lists them:
// the generator must render it from its declaration alone.

#include <gtest/gtest.h>

#include "analyses/registry.h"
#include "sample_profile_analysis.h"

int main(int argc, char** argv) {
    analyses::AddAnalysis(analyses_test::SampleProfileAnalysis());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
