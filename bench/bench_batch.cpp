// SPDX-License-Identifier: BSD-3-Clause
// Rows per second of the batch command on a case series of 10,000 realistic
// patients: control samples of 10 to 200, scores within 4 SD of the means.

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>

#include "support_batch_rows.h"

namespace {

std::string RealisticSeries(int rows) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> sampleSize(10, 200);
    std::uniform_real_distribution<double> z(-4.0, 4.0);
    std::uniform_real_distribution<double> r(-0.2, 0.8);
    std::ostringstream csv;
    csv << "id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y,test\n";
    csv.setf(std::ios::fixed);
    csv.precision(2);
    for (int i = 0; i < rows; ++i) {
        const double meanX = 100, sdX = 15, meanY = 50, sdY = 10;
        csv << "p" << i << ',' << meanX << ',' << sdX << ',' << meanY << ',' << sdY << ','
            << r(random) << ',' << sampleSize(random) << ',' << meanX + z(random) * sdX << ','
            << meanY + z(random) * sdY << ',' << (i % 2 ? "udt" : "rsdt") << '\n';
    }
    return csv.str();
}

// Args: rows, jobs (0: one per core).
void BM_BatchRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    RunBatchRows(state, "", RealisticSeries(rows), rows);
}
BENCHMARK(BM_BatchRows)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
