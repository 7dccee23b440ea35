// SPDX-License-Identifier: BSD-3-Clause
// The batch command with the tests' own analysis added, and nothing else
// changed: it must list, describe, template and run it from its declaration.

#include "analyses/registry.h"
#include "batch/command.h"
#include "sample_profile_analysis.h"

int main(int argc, char** argv) {
    analyses::AddAnalysis(analyses_test::SampleProfileAnalysis());
    return batch::RunCommand(argc, argv);
}
