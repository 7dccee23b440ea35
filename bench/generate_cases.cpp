// SPDX-License-Identifier: BSD-3-Clause
// Writes generated control samples and patients (the same generator as the
// search comparisons) as a CSV file for the batch command, for surveys that
// run the whole program on many inputs, e.g. bench/shift_survey.sh:
//
//   veskarn_generate_cases [COUNT] [realistic|extreme] [SEED] > cases.csv

#include <cstdio>
#include <cstdlib>
#include <string>

#include "generated_cases.h"

int main(int argc, char** argv) {
    using namespace dissociation;
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const bool extreme = argc > 2 && std::string(argv[2]) == "extreme";
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20261216;
    const auto inputs = testing::GenerateInputs(
        extreme ? testing::CaseKind::Extreme : testing::CaseKind::Realistic, count, seed);
    std::printf("id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y,test\n");
    int row = 0;
    for (const AnalysisInputs& in : inputs) {
        // Fixed notation: the worksheet's fields take no exponent.
        std::printf("%s%d,%.17f,%.17f,%.17f,%.17f,%.17f,%d,%.17f,%.17f,%s\n", extreme ? "x" : "r",
                    ++row, in.MeanX, in.SdX, in.MeanY, in.SdY, in.CorrelationXY,
                    static_cast<int>(in.SampleSize), in.CaseX, in.CaseY,
                    in.Test == DifferenceTest::Udt ? "udt" : "rsdt");
    }
    return 0;
}
